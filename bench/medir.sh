#!/usr/bin/env bash
# Measures the folder run on bulk folders of N statements (mixed layouts, 1 to
# 30 pages each, a few damaged) for N = 10, 100, 1000 (or the N given):
# files per second, peak resident memory, and the ratio of the folder run's
# time to bare PDF text extraction of the same files in one process.
#
#   bench/medir.sh [N ...]
#
# Each distinct PDF is made once and hard-linked into the folders. Times are
# the best of REPETICOES runs (default 3).
set -euo pipefail
raiz=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
python=${SALDORA_PYTHON:-/usr/bin/python3}
repeticoes=${REPETICOES:-3}
tamanhos=("$@")
((${#tamanhos[@]})) || tamanhos=(10 100 1000)
[[ -x /usr/bin/time ]] || { echo "falta /usr/bin/time (pacote Debian time)" >&2; exit 1; }

build="$raiz/build/bench"
cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSALDORA_TESTS=OFF >/dev/null
cmake --build "$build" --target saldora-processar saldora-leitor extrair_pasta >/dev/null
processar="$build/bin/saldora-processar"
extrair="$build/bin/extrair_pasta"

trabalho=$(mktemp -d "${TMPDIR:-/tmp}/saldora-bench-XXXXXX")
trap 'rm -rf "$trabalho"' EXIT
"$python" "$raiz/bench/gerar_lote.py" "$trabalho/modelos"
mapfile -t modelos < <(cd "$trabalho/modelos" && ls -1 | sort)

# Fills folder $1 with $2 statements: modelos chosen in a fixed mixed order,
# one file in 40 a damaged one. Leaves the page count of the good ones in
# $paginas.
montar_pasta() {
    local pasta=$1 n=$2 i m
    local bons=() ruins=()
    for m in "${modelos[@]}"; do
        if [[ $m == danificado* ]]; then ruins+=("$m"); else bons+=("$m"); fi
    done
    mkdir -p "$pasta"
    paginas=0
    for ((i = 0; i < n; i++)); do
        if ((i % 40 == 39)); then
            m=${ruins[i % ${#ruins[@]}]}
        else
            m=${bons[(i * 7) % ${#bons[@]}]}
            [[ $m =~ _p([0-9]+)\.pdf$ ]] && paginas=$((paginas + 10#${BASH_REMATCH[1]}))
        fi
        ln "$trabalho/modelos/$m" "$pasta/$(printf 'extrato_%05d.pdf' "$i")"
    done
}

# Runs a command under /usr/bin/time -v; prints its wall time in seconds
# (microsecond clock) and its peak RSS in kB.
medir() {
    local rel="$trabalho/time.txt" inicio fim rss
    inicio=$EPOCHREALTIME
    /usr/bin/time -v -o "$rel" "$@" >/dev/null 2>&1 || true
    fim=$EPOCHREALTIME
    rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$rel")
    awk -v a="$inicio" -v b="$fim" -v r="$rss" 'BEGIN {printf "%.6f %d\n", b - a, r}'
}

# Best time and highest peak memory over the repetitions.
melhor() {
    local melhor_t="" maior_rss=0 t rss r
    for ((r = 0; r < repeticoes; r++)); do
        read -r t rss < <(medir "$@")
        if [[ -z $melhor_t ]] || awk -v a="$t" -v b="$melhor_t" 'BEGIN {exit !(a < b)}'; then
            melhor_t=$t
        fi
        ((rss > maior_rss)) && maior_rss=$rss
    done
    echo "$melhor_t $maior_rss"
}

printf '%6s %8s %12s %12s %10s %12s %8s\n' N paginas "arquivos/s" "s (pasta)" "RSS (MiB)" "s (extracao)" razao
for n in "${tamanhos[@]}"; do
    pasta="$trabalho/lote_$n"
    montar_pasta "$pasta" "$n"
    "$processar" "$pasta" >/dev/null || { echo "a execução em $pasta falhou" >&2; exit 1; }
    read -r t_pasta rss < <(melhor "$processar" "$pasta")
    read -r t_extr _ < <(melhor "$extrair" "$pasta")
    awk -v n="$n" -v p="$paginas" -v tp="$t_pasta" -v rss="$rss" -v te="$t_extr" 'BEGIN {
        printf "%6d %8d %12.1f %12.3f %10.1f %12.3f %8.2f\n", n, p, n / tp, tp, rss / 1024, te, tp / te
    }'
done
