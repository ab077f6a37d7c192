#!/usr/bin/env bash
# Pages per second of OCR: a folder of scanned statements (each print of
# tests/data/extratos_atuais through tests/support/gerar_pdf.py --forma
# digitalizada, COPIAS copies of each, default 4), read by saldora-processar
# pinned with taskset to the first K CPUs this shell may run on:
#
#   bench/medir_ocr.sh [K ...]        K defaults to 1 4 8
#
# REPETICOES runs for each K (default 3) after one warm-up; printed are the
# folder's image pages, the median wall time and the pages per second. The
# run's report must be the same for every K (the OCR is deterministic).
# SALDORA_BIN names the folder of saldora-processar, saldora-leitor and
# saldora-ocr (default: a Release build in build/bench).
set -euo pipefail
raiz=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
python=${SALDORA_PYTHON:-/usr/bin/python3}
repeticoes=${REPETICOES:-3}
copias=${COPIAS:-4}
mapfile -t meus < <(taskset -cp $$ | sed 's/.*: //' | tr ',' '\n' | awk -F- '
    NF == 1 {print $1} NF == 2 {for (i = $1; i <= $2; i++) print i}')
quantidades=("$@")
((${#quantidades[@]})) || quantidades=(1 4 8)

build="$raiz/build/bench"
if [[ -z ${SALDORA_BIN:-} ]]; then
    cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSALDORA_TESTS=OFF >/dev/null
    cmake --build "$build" --target saldora-processar saldora-leitor saldora-ocr >/dev/null
fi
bin=${SALDORA_BIN:-$build/bin}
trabalho=$(mktemp -d "${TMPDIR:-/tmp}/saldora-ocr-XXXXXX")
trap 'rm -rf "$trabalho"' EXIT
pasta="$trabalho/pasta"
mkdir -p "$pasta"
argumentos=()
for texto in "$raiz"/tests/data/extratos_atuais/*.txt; do
    argumentos+=("$pasta/$(basename "$texto" .txt).pdf" "$texto")
done
"$python" "$raiz/tests/support/gerar_pdf.py" "${argumentos[@]}" --forma digitalizada
for pdf in "$pasta"/*.pdf; do
    for ((c = 2; c <= copias; c++)); do
        ln "$pdf" "${pdf%.pdf}_$c.pdf"
    done
done
paginas=0
for pdf in "$pasta"/*.pdf; do
    paginas=$((paginas + $(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')))
done

mediana() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

printf '%4s %8s %10s %12s\n' K páginas "tempo (s)" "páginas/s"
for k in "${quantidades[@]}"; do
    lista=$(IFS=,; echo "${meus[*]:0:$k}")
    tempos=()
    for ((r = 0; r <= repeticoes; r++)); do
        inicio=$EPOCHREALTIME
        taskset -c "$lista" "$bin/saldora-processar" "$pasta" >"$trabalho/relato.txt" 2>/dev/null || true
        fim=$EPOCHREALTIME
        ((r == 0)) && continue
        tempos+=("$(awk -v a="$inicio" -v b="$fim" 'BEGIN {printf "%.4f", b - a}')")
    done
    sort "$trabalho/relato.txt" >"$trabalho/relato_$k.txt"
    if [[ -f $trabalho/relato_primeiro.txt ]]; then
        cmp -s "$trabalho/relato_primeiro.txt" "$trabalho/relato_$k.txt" ||
            echo "K=$k: relato diferente" >&2
    else
        cp "$trabalho/relato_$k.txt" "$trabalho/relato_primeiro.txt"
    fi
    t=$(printf '%s\n' "${tempos[@]}" | mediana)
    printf '%4d %8d %10.3f %12.2f\n' "$k" "$paginas" "$t" "$(awk -v p="$paginas" -v t="$t" 'BEGIN {print p / t}')"
done
