#!/usr/bin/env bash
# Measures the folder run.
#
#   bench/medir.sh [N ...]          bulk folders of N statements (default 100
#                                   and 1000)
#   bench/medir.sh --hostil PASTA   every file under PASTA (qpdf's test PDFs
#                                   and fuzz inputs, say) as a PDF of one folder
#
# Bulk folders hold mixed layouts, 1 to 30 pages each, one file in 40 a
# damaged one; each distinct PDF is made once and hard-linked in. For each N:
# bare one-thread text extraction in one process (extrair_pasta, pinned to
# one CPU), the folder run pinned with taskset to 1, 2, 4 and 8 CPUs (the run
# starts one reader per CPU it may use), the speed-up over bare extraction,
# and the peak resident memory of the program's own process and of its
# largest reader. Times are the best of REPETICOES runs (default 3); CPUS
# lists the CPUs to pin to (default 0-7).
#
# The hostile folder is timed once, with the readers the machine allows, and
# the run's reasons for the files it left out are counted.
set -euo pipefail
raiz=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
python=${SALDORA_PYTHON:-/usr/bin/python3}
repeticoes=${REPETICOES:-3}
hostil=""
if [[ ${1:-} == --hostil ]]; then
    hostil=$(cd "${2:?uso: bench/medir.sh --hostil PASTA}" && pwd)
    shift 2
fi
tamanhos=("$@")
((${#tamanhos[@]})) || tamanhos=(100 1000)
IFS=, read -r -a cpus <<<"${CPUS:-0,1,2,3,4,5,6,7}"
[[ -x /usr/bin/time ]] || { echo "falta /usr/bin/time (pacote Debian time)" >&2; exit 1; }

build="$raiz/build/bench"
cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSALDORA_TESTS=OFF >/dev/null
cmake --build "$build" --target saldora-processar saldora-leitor extrair_pasta \
    memoria_pasta >/dev/null
processar="$build/bin/saldora-processar"
extrair="$build/bin/extrair_pasta"
memoria="$build/bin/memoria_pasta"

trabalho=$(mktemp -d "${TMPDIR:-/tmp}/saldora-bench-XXXXXX")
trap 'rm -rf "$trabalho"' EXIT

if [[ -n $hostil ]]; then
    pasta="$trabalho/hostil"
    mkdir "$pasta"
    i=0
    while IFS= read -r -d '' arquivo; do
        cp "$arquivo" "$pasta/$(printf 'hostil_%05d.pdf' "$i")"
        i=$((i + 1))
    done < <(find "$hostil" -type f -print0 | sort -z)
    inicio=$EPOCHREALTIME
    "$processar" "$pasta" >"$trabalho/saida.txt" 2>/dev/null || true
    fim=$EPOCHREALTIME
    awk -v a="$inicio" -v b="$fim" -v n="$i" 'BEGIN {printf "%d arquivos em %.2f s\n", n, b - a}'
    tail -n 1 "$trabalho/saida.txt"
    for motivo in "tempo de leitura esgotado" "o leitor de PDF falhou"; do
        printf '%6d  %s\n' "$(grep -c -F "ignorado: $motivo" "$trabalho/saida.txt" || true)" "$motivo"
    done
    exit 0
fi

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

# The first $1 CPUs of $cpus, for taskset.
primeiras() {
    local IFS=,
    echo "${cpus[*]:0:$1}"
}

printf '%6s %8s %9s %8s %8s %8s %8s %6s %6s %6s %6s %10s %10s\n' N paginas "extr. (s)" \
    "K=1 (s)" "K=2 (s)" "K=4 (s)" "K=8 (s)" x1 x2 x4 x8 "RSS (MiB)" "leitor"
for n in "${tamanhos[@]}"; do
    pasta="$trabalho/lote_$n"
    montar_pasta "$pasta" "$n"
    "$processar" "$pasta" >/dev/null || { echo "a execução em $pasta falhou" >&2; exit 1; }
    read -r t_extr _ < <(melhor taskset -c "$(primeiras 1)" "$extrair" "$pasta")
    tempos=()
    for k in 1 2 4 8; do
        read -r t _ < <(melhor taskset -c "$(primeiras "$k")" "$processar" "$pasta")
        tempos+=("$t")
    done
    read -r rss_proprio rss_leitor < <("$memoria" "$pasta")
    awk -v n="$n" -v p="$paginas" -v te="$t_extr" -v t1="${tempos[0]}" -v t2="${tempos[1]}" \
        -v t4="${tempos[2]}" -v t8="${tempos[3]}" -v rp="$rss_proprio" -v rl="$rss_leitor" 'BEGIN {
        printf "%6d %8d %9.3f %8.3f %8.3f %8.3f %8.3f %6.2f %6.2f %6.2f %6.2f %10.1f %10.1f\n",
            n, p, te, t1, t2, t4, t8, te / t1, te / t2, te / t4, te / t8, rp / 1024, rl / 1024
    }'
done
