# shellcheck shell=bash
# Helpers shared by the scripts that run a PostgreSQL server of their own
# (scripts/banco_local.sh and tests/support/pg_servidor.sh). Sourced, never
# run.

# The newest installed PostgreSQL's programs folder (empty when none is), or
# the folder SALDORA_PG_BIN names (tests put failing programs there).
pg_bin() {
    if [[ -n ${SALDORA_PG_BIN:-} ]]; then
        printf '%s\n' "$SALDORA_PG_BIN"
        return 0
    fi
    local pastas=(/usr/lib/postgresql/*/bin)
    [[ -d ${pastas[0]} ]] || return 0
    printf '%s\n' "${pastas[@]}" | sort -V | tail -n1
}

# Runs a command as the server's owner: the caller itself, or, as root, the
# `postgres` user (the server refuses to run as root).
como_dono() {
    if [[ $(id -u) -eq 0 ]]; then
        # From a folder postgres may enter, so its tools do not complain
        # about the caller's working directory (often under /root).
        (cd / && runuser -u postgres -- "$@")
    else
        "$@"
    fi
}

# A loopback TCP port that was free a moment ago (the kernel's choice).
porta_livre() {
    /usr/bin/python3 -c 'import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])'
}
