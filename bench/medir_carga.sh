#!/usr/bin/env bash
# Load run of the account operations against a throw-away local PostgreSQL
# that, like a small shared server, accepts 100 connections:
#   bench/medir_carga.sh BUILD_DIR [CLIENTES ...]
# One line per client count (default 200 and 400, started in the same
# instant), each on a fresh server; RODADAS (default 2) sessions per client. BUILD_DIR is a configured
# build tree; the bench target is built in it.
set -euo pipefail
raiz=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:?uso: $0 BUILD_DIR [CLIENTES ...]}
shift
clientes=("$@")
((${#clientes[@]})) || clientes=(200 400)
cmake --build "$build" --target saldora-bench-carga >/dev/null
pasta=$(mktemp -d)
trap '"$raiz/tests/support/pg_servidor.sh" parar "$pasta"; rm -rf "$pasta"' EXIT
for n in "${clientes[@]}"; do
    SALDORA_PG_MAX_CONEXOES=100 "$raiz/tests/support/pg_servidor.sh" iniciar "$pasta"
    "$build/bin/saldora-bench-carga" "$pasta/saldora.ini" "$n" "${RODADAS:-2}"
    "$raiz/tests/support/pg_servidor.sh" parar "$pasta"
done
