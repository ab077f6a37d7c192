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
# `postgres` user (the server refuses to run as root). As postgres, the
# command starts in a session of its own with no controlling terminal, so
# that no process of that account (which may ptrace it) can push keystrokes
# into root's terminal; and it holds no descriptor of root's: its standard
# input is /dev/null, its output reaches the caller's through pipes copied by
# root, and every other descriptor is closed. como_dono_entrada hands it the
# caller's standard input the same way, through a pipe.
como_dono() { _como_dono "" "$@"; }
como_dono_entrada() { _como_dono 1 "$@"; }

_como_dono() {
    local entrada=$1
    shift
    # (No bare `return` after the command: in an EXIT trap it would give
    # the status from before the trap.)
    if [[ $(id -u) -ne 0 ]]; then
        "$@"
    else
        _como_root "$entrada" "$@"
    fi
}

_como_root() {
    local entrada=$1
    shift
    (
        set -o pipefail
        # From a folder postgres may enter, so its tools do not complain
        # about the caller's working directory (often under /root).
        cd /
        _fechar_herdados
        if [[ -n $entrada ]]; then
            cat | _como_postgres "$@"
        else
            _como_postgres "$@" </dev/null
        fi
    )
}

# Closes every descriptor of the (sub)shell but the standard three.
_fechar_herdados() {
    local fd
    for fd in /proc/"$BASHPID"/fd/*; do
        fd=${fd##*/}
        if ((fd > 2)); then
            eval "exec $fd>&-"
        fi
    done
}

# setsid -w: a new session, with the command's exit status. Standard error
# and standard output each go through a pipe to the caller's.
_como_postgres() {
    { setsid -w runuser -u postgres -- "$@" 2>&1 1>&3 3>&- | cat >&2; } 3>&1 | cat
}

# A loopback TCP port that was free a moment ago (the kernel's choice).
porta_livre() {
    /usr/bin/python3 -c 'import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])'
}
