#!/usr/bin/env bash
# The folder run against its floor (piso: N processes of bare poppler
# extraction over the same folder), on the 1,000 statements of
# bench/pasta_lote.sh:
#
#   bench/medir_piso.sh [--carga] [K ...]     the ratio run/floor on K CPUs
#   bench/medir_piso.sh --windows [K ...]     the Windows build under Wine
#                                             against the Linux one
#   bench/medir_piso.sh --antes DIR [K ...]   this build against another
#                                             one's (DIR holds its
#                                             saldora-processar), before
#                                             and after a change
#
# K defaults to 1 2 4 8 and every CPU this shell may run on. Both commands
# run pinned with taskset to the same first K of those CPUs, in pairs (floor,
# run, floor, run ...), REPETICOES pairs (default 5) after one warm-up pair;
# printed are the median, least and greatest ratio of a pair and the median
# times. --carga runs K busy loops at the same priority on those CPUs beside
# both. SALDORA_BIN names the folder of saldora-processar and saldora-leitor
# (default: a Release build in build/bench); WINDOWS_BIN that of the Windows
# build's saldora-processar.exe (default build/windows/bin). The folder run's
# report of every PDF is compared between the runs: it must not change.
set -euo pipefail
raiz=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
repeticoes=${REPETICOES:-5}
carga=0
windows=0
antes=
case ${1:-} in
    --carga) carga=1; shift ;;
    --windows) windows=1; shift ;;
    --antes) antes=$2; shift 2 ;;
esac
mapfile -t meus < <(taskset -cp $$ | sed 's/.*: //' | tr ',' '\n' | awk -F- '
    NF == 1 {print $1} NF == 2 {for (i = $1; i <= $2; i++) print i}')
quantidades=("$@")
((${#quantidades[@]})) || quantidades=(1 2 4 8 "${#meus[@]}")

build="$raiz/build/bench"
if [[ -z ${SALDORA_BIN:-} ]]; then
    cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSALDORA_TESTS=OFF >/dev/null
    cmake --build "$build" --target saldora-processar saldora-leitor piso >/dev/null
fi
bin=${SALDORA_BIN:-$build/bin}
piso=${PISO:-$build/bin/piso}
pasta=$("$raiz/bench/pasta_lote.sh" 1000)
trabalho=$(mktemp -d "${TMPDIR:-/tmp}/saldora-piso-XXXXXX")
ocupados=()
parar_carga() {
    local p
    for p in "${ocupados[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${ocupados[@]}"; do wait "$p" 2>/dev/null || true; done
    ocupados=()
}
trap 'parar_carga; rm -rf "$trabalho"' EXIT

if ((windows)); then
    wbin=${WINDOWS_BIN:-$raiz/build/windows/bin}
    export WINEPREFIX=${WINEPREFIX:-$raiz/build/windows/wine}
    "$raiz/scripts/windows/wine-teste" "$WINEPREFIX" --preparar
    pasta_dos="Z:${pasta//\//\\}"
fi

# The wall time in seconds of a command; its standard output to file $1.
cronometrar() {
    local saida=$1 inicio fim
    shift
    inicio=$EPOCHREALTIME
    "$@" >"$saida" 2>/dev/null || true
    fim=$EPOCHREALTIME
    awk -v a="$inicio" -v b="$fim" 'BEGIN {printf "%.4f\n", b - a}'
}

mediana() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

if ((windows)); then
    printf '%4s %10s %10s %8s %8s %8s\n' K "Linux (s)" "Wine (s)" razão menor maior
elif [[ -n $antes ]]; then
    printf '%4s %10s %10s %8s %8s %8s\n' K "antes (s)" "depois (s)" razão menor maior
else
    printf '%4s %10s %10s %8s %8s %8s %s\n' K "piso (s)" "leitura (s)" razão menor maior \
        "$( ((carga)) && echo '(com carga)')"
fi
for k in "${quantidades[@]}"; do
    lista=$(IFS=,; echo "${meus[*]:0:$k}")
    if ((carga)); then
        for ((i = 0; i < k; i++)); do
            taskset -c "$lista" sh -c 'while :; do :; done' &
            ocupados+=($!)
        done
    fi
    if ((windows)); then
        a=(taskset -c "$lista" "$bin/saldora-processar" "$pasta")
        b=(taskset -c "$lista" "$raiz/scripts/windows/wine-teste" "$WINEPREFIX"
            "$wbin/saldora-processar.exe" "$pasta_dos")
    elif [[ -n $antes ]]; then
        a=(taskset -c "$lista" "$antes/saldora-processar" "$pasta")
        b=(taskset -c "$lista" "$bin/saldora-processar" "$pasta")
    else
        a=(taskset -c "$lista" "$piso" "$k" "$pasta")
        b=(taskset -c "$lista" "$bin/saldora-processar" "$pasta")
    fi
    ta=() tb=() razoes=()
    for ((r = 0; r <= repeticoes; r++)); do
        t1=$(cronometrar "$trabalho/a.txt" "${a[@]}")
        t2=$(cronometrar "$trabalho/b.txt" "${b[@]}")
        ((r == 0)) && continue
        ta+=("$t1") tb+=("$t2")
        razoes+=("$(awk -v x="$t2" -v y="$t1" 'BEGIN {printf "%.4f", x / y}')")
    done
    parar_carga
    # The run's report, the same every time (Wine's with its line ends, and
    # in the order of its own listing).
    relato="$trabalho/relato_$k.txt"
    tr -d '\r' <"$trabalho/b.txt" | sort >"$relato"
    if ((windows)) || [[ -n $antes ]]; then
        sort "$trabalho/a.txt" | cmp -s - "$relato" || echo "K=$k: relatos diferentes" >&2
    elif [[ -f $trabalho/relato.txt ]]; then
        cmp -s "$trabalho/relato.txt" "$relato" || echo "K=$k: relato diferente" >&2
    else
        cp "$relato" "$trabalho/relato.txt"
        [[ -n ${RELATO:-} ]] && cp "$relato" "$RELATO"
    fi
    printf '%4d %10.3f %10.3f %8.3f %8.3f %8.3f\n' "$k" \
        "$(printf '%s\n' "${ta[@]}" | mediana)" "$(printf '%s\n' "${tb[@]}" | mediana)" \
        "$(printf '%s\n' "${razoes[@]}" | mediana)" \
        "$(printf '%s\n' "${razoes[@]}" | sort -g | head -1)" \
        "$(printf '%s\n' "${razoes[@]}" | sort -g | tail -1)"
done
