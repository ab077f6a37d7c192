#!/usr/bin/env bash
# Runs a test script of tests/scripts as the unprivileged user `nobody` when
# the suite runs as root (a run as another user already is one). Nobody
# gets a copy of the checkout's scripts/ and tests/scripts/ in a folder of
# mode 0755 made here and removed at the end, so the test works wherever the
# checkout is (under /root, or a folder of mode 0700). Exit 77: skipped, with
# the reason.
set -euo pipefail
if [[ $(id -u) -ne 0 ]]; then
    echo "pulado: o teste já roda como um usuário comum ($(id -un))"
    exit 77
fi
if ! id nobody >/dev/null 2>&1; then
    echo "pulado: o usuário nobody não existe"
    exit 77
fi
script=$(readlink -f -- "$1")
shift
raiz=$(cd "$(dirname -- "$script")/../.." && pwd)
copia=$(mktemp -d /tmp/saldora-outro-usuario.XXXXXXXX)
trap 'rm -rf -- "$copia"' EXIT
chmod 755 "$copia"
mkdir -p "$copia/tests"
cp -a -- "$raiz/scripts" "$copia/scripts"
cp -a -- "$raiz/tests/scripts" "$copia/tests/scripts"
chmod -R a+rX "$copia"
alvo=$copia/tests/scripts/$(basename -- "$script")
if ! runuser -u nobody -- test -x "$alvo"; then
    echo "pulado: o usuário nobody não chega a $copia (o /tmp não lhe é acessível)"
    exit 77
fi
cd /
runuser -u nobody -- "$alvo" "$@"
