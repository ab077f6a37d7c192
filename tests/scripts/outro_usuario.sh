#!/usr/bin/env bash
# Runs a test script as the unprivileged user `nobody` when the suite runs
# as root (a run as another user already is one). Exit 77: skipped.
set -euo pipefail
if [[ $(id -u) -ne 0 ]]; then
    echo "pulado: o teste já roda como um usuário comum ($(id -un))"
    exit 77
fi
if ! id nobody >/dev/null 2>&1 || ! runuser -u nobody -- test -r "$1"; then
    echo "pulado: o usuário nobody não existe ou não lê $1"
    exit 77
fi
cd /
exec runuser -u nobody -- "$@"
