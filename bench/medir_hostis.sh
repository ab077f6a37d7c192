#!/usr/bin/env bash
# Measures what hostile files named ".pdf" cost the PDF reading: a 2 GiB
# sparse file and a link to /proc/self/pagemap (no stated size, endless
# content), which is left out as a link without being opened. Prints the peak resident memory and the time of reading each one
# alone with extrair_pasta. The address space is capped at 6 GiB so that a
# reader that takes such a file whole fails instead of filling the machine.
#
#   bench/medir_hostis.sh
set -euo pipefail
raiz=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[[ -x /usr/bin/time ]] || { echo "falta /usr/bin/time (pacote Debian time)" >&2; exit 1; }

build="$raiz/build/bench"
cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSALDORA_TESTS=OFF >/dev/null
cmake --build "$build" --target extrair_pasta >/dev/null
extrair="$build/bin/extrair_pasta"

trabalho=$(mktemp -d "${TMPDIR:-/tmp}/saldora-bench-XXXXXX")
trap 'rm -rf "$trabalho"' EXIT
mkdir "$trabalho/esparso" "$trabalho/pagemap"
printf '%%PDF-1.4\n' >"$trabalho/esparso/x.pdf"
truncate -s 2G "$trabalho/esparso/x.pdf"
ln -s /proc/self/pagemap "$trabalho/pagemap/x.pdf"

printf '%-10s %14s %10s %s\n' arquivo "memória (KiB)" "tempo (s)" resultado
for caso in esparso pagemap; do
    medida="$trabalho/$caso.time"
    if (ulimit -v 6291456 && /usr/bin/time -f '%M %e' -o "$medida" \
        "$extrair" "$trabalho/$caso" >"$trabalho/$caso.out" 2>&1); then
        resultado=$(tr '\n' ' ' <"$trabalho/$caso.out")
    else
        resultado="falhou: $(tail -n 1 "$trabalho/$caso.out")"
    fi
    read -r memoria tempo < <(tail -n 1 "$medida")
    printf '%-10s %14s %10s %s\n' "$caso" "$memoria" "$tempo" "$resultado"
done
