#!/usr/bin/env bash
# Measures what hostile files named ".pdf" cost the PDF reading. First a 2 GiB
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

# The reading budget and the text caps: the folder run (memoria_pasta, with
# the readers the machine allows) on each file of bench/gerar_hostis.py alone,
# and on eight copies of the text-heavy one. Prints the wall time, the peak
# resident memory of the program and of its largest reader, and what became
# of the PDFs. A run still going after LIMITE seconds (default 900) is
# stopped and shown as such. SALDORA_BENCH_BUILD names another build folder
# (one already built, an older version's say) to measure instead.
limite=${LIMITE:-900}
if [[ -n ${SALDORA_BENCH_BUILD:-} ]]; then
    memoria="$SALDORA_BENCH_BUILD/bin/memoria_pasta"
else
    cmake --build "$build" --target memoria_pasta saldora-leitor >/dev/null
    memoria="$build/bin/memoria_pasta"
fi
/usr/bin/python3 "$raiz/bench/gerar_hostis.py" "$trabalho/orcamento"
printf '\n%-18s %10s %13s %13s %s\n' caso "tempo (s)" "programa (MiB)" "leitor (MiB)" resultado
for caso in compartilhadas arvore_reusada sobrepostas texto_pesado_x8 extrato_300; do
    pasta="$trabalho/caso_$caso"
    mkdir "$pasta"
    if [[ $caso == *_x8 ]]; then
        for i in 1 2 3 4 5 6 7 8; do ln "$trabalho/orcamento/${caso%_x8}.pdf" "$pasta/copia_$i.pdf"; done
    else
        ln "$trabalho/orcamento/$caso.pdf" "$pasta/$caso.pdf"
    fi
    inicio=$EPOCHREALTIME
    if timeout "$limite" "$memoria" "$pasta" >"$trabalho/$caso.out" 2>/dev/null; then :; fi
    fim=$EPOCHREALTIME
    if [[ ! -s $trabalho/$caso.out ]]; then
        printf '%-18s %10s %13s %13s %s\n' "$caso" "> $limite" - - "parado"
        continue
    fi
    read -r proprio leitor <"$trabalho/$caso.out"
    resultado=$(tail -n +2 "$trabalho/$caso.out" | sed 's/^[^:]*: //' | sort | uniq -c |
        awk '{n = $1; $1 = ""; printf "%s%d×%s", sep, n, $0; sep = ";"}')
    awk -v a="$inicio" -v b="$fim" -v c="$caso" -v p="$proprio" -v l="$leitor" \
        -v r="${resultado:-lido}" 'BEGIN {
        printf "%-18s %10.1f %13.1f %13.1f %s\n", c, b - a, p / 1024, l / 1024, r
    }'
done
