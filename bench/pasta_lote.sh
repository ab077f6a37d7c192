#!/usr/bin/env bash
# Prints the path of a folder of N generated statements (default 1000), made
# once and kept in the user's cache, outside the checkout:
#
#   bench/pasta_lote.sh [N]
#
# Mixed layouts, 1 to 30 pages each (gerar_lote.py), in a fixed order, one
# file in 40 a damaged one; each distinct PDF is made once and hard-linked
# in. A change to the generator makes the folder anew.
set -euo pipefail
raiz=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
python=${SALDORA_PYTHON:-/usr/bin/python3}
n=${1:-1000}
marca=$(cat "$raiz/bench/gerar_lote.py" "$raiz/bench/pasta_lote.sh" \
    "$raiz/tests/support/gerar_pdf.py" "$raiz"/tests/data/extratos/layout?.txt | sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/saldora/bench
pasta="$cache/lote_${n}_$marca"
if [[ ! -f $pasta/.pronta ]]; then
    rm -rf "$pasta"
    mkdir -p "$pasta/.modelos"
    "$python" "$raiz/bench/gerar_lote.py" "$pasta/.modelos" >&2
    bons=() ruins=()
    while IFS= read -r m; do
        if [[ $m == danificado* ]]; then ruins+=("$m"); else bons+=("$m"); fi
    done < <(cd "$pasta/.modelos" && ls -1 | sort)
    for ((i = 0; i < n; i++)); do
        if ((i % 40 == 39)); then
            m=${ruins[i % ${#ruins[@]}]}
        else
            m=${bons[(i * 7) % ${#bons[@]}]}
        fi
        ln "$pasta/.modelos/$m" "$pasta/$(printf 'extrato_%05d.pdf' "$i")"
    done
    touch "$pasta/.pronta"
fi
echo "$pasta"
