#!/usr/bin/env bash
# Measures how long a login takes against a throw-away local PostgreSQL:
#   bench/medir_login.sh BUILD_DIR [REPETICOES]
# BUILD_DIR is a configured build tree; the bench target is built in it.
set -euo pipefail
raiz=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:?uso: $0 BUILD_DIR [REPETICOES]}
cmake --build "$build" --target saldora-bench-login >/dev/null
pasta=$(mktemp -d)
trap '"$raiz/tests/support/pg_servidor.sh" parar "$pasta"; rm -rf "$pasta"' EXIT
"$raiz/tests/support/pg_servidor.sh" iniciar "$pasta"
"$build/bin/saldora-bench-login" "$pasta/saldora.ini" "${2:-20}"
