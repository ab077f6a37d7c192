#!/usr/bin/env bash
# The embedded local PostgreSQL server that Saldora uses when no settings file
# exists yet. Installed as /usr/lib/saldora/banco-local; the launcher
# /usr/bin/saldora and scripts/run both go through `abrir`.
#
#   banco_local.sh abrir INI PROGRAMA [ARG...]
#       creates the cluster and INI when INI does not exist; when INI points
#       at the cluster, starts the server unless it runs, runs PROGRAMA
#       holding a use lock for its whole life, and stops the server after it
#       when no other program holds one; otherwise just runs PROGRAMA
#   banco_local.sh criar INI    creates the cluster (once): the role
#                               `saldora` with a random password, the database
#                               `valida_user` with the table `usuario`, and
#                               INI (mode 0600) pointing at it; left stopped
#   banco_local.sh aponta INI   exit status 0 when INI points at the cluster
#   banco_local.sh estado       prints "rodando" or "parado"
#
# The cluster lives in ~/.local/share/saldora/ ($XDG_DATA_HOME/saldora), a
# folder only its owner can enter. The server listens on no TCP port at all:
# its Unix socket is in that folder, INI's `host` names the socket folder and
# `porta_bd` the socket file. The role `saldora` logs in there with
# scram-sha-256; its password never appears on a command line or in a
# child's environment (the SQL that sets it goes through standard input).
# As root, the server must run as the `postgres` user, which cannot enter
# /root, so the cluster lives in /var/lib/postgresql/saldora (postgres' own
# home, mode 0700) instead.
#
# Use count: every running program holds a shared flock on uso.lock, taken
# by its launcher and inherited by the program, so it lasts as long as either
# lives. Starting and stopping happen under the exclusive lock arranque.lock;
# a launcher whose program ended stops the server only when it can turn its
# shared lock into an exclusive one, i.e. when nobody else holds it. A
# launcher killed outright leaves the server running until the next one that
# ends as the last holder.
#
# A cluster made by the earlier version listened on 127.0.0.1 with its INI
# naming that address: it is moved to the socket-only form (same port number,
# password and data) the next time it is started, and INI is rewritten.
set -euo pipefail
aqui=$(dirname -- "$(readlink -f -- "${BASH_SOURCE[0]}")")
# shellcheck source=scripts/pg_comum.sh
source "$aqui/pg_comum.sh"

bin=$(pg_bin)
[[ -n $bin ]] || { echo "PostgreSQL não está instalado." >&2; exit 1; }

if [[ -n ${SALDORA_BANCO_LOCAL:-} ]]; then
    base=$SALDORA_BANCO_LOCAL  # another place, e.g. to try the script out
elif [[ $(id -u) -eq 0 ]]; then
    base=/var/lib/postgresql/saldora
else
    base=${XDG_DATA_HOME:-$HOME/.local/share}/saldora
fi
dados=$base/dados
sockets=$base/sockets

# The port in the cluster's settings (it names the socket file).
porta() { sed -n "s/^port = \([0-9]*\)$/\1/p" "$dados/postgresql.auto.conf" 2>/dev/null || true; }

rodando() { como_dono "$bin/pg_ctl" -D "$dados" status >/dev/null 2>&1; }

# The use and start locks must not leak into the server, which would then
# hold them for ever.
iniciar_servidor() {
    como_dono "$bin/pg_ctl" -D "$dados" -l "$base/servidor.log" -w -t 60 start \
        >/dev/null 8>&- 9>&- ||
        { echo "O servidor PostgreSQL local não iniciou; veja $base/servidor.log" >&2; exit 1; }
}

parar_servidor() {
    if rodando; then
        como_dono "$bin/pg_ctl" -D "$dados" -m fast -w stop >/dev/null
    fi
}

# One INI value as the settings reader takes it: the last line of the key,
# without the double quotes and with \\ and \" unescaped.
ler_chave() {
    local ini=$1 chave=$2 valor
    valor=$(sed -n "s/^$chave=//p" "$ini" | tail -n1)
    if [[ $valor == \"*\" ]]; then
        valor=${valor:1:${#valor}-2}
        valor=${valor//\\\"/\"}
        valor=${valor//\\\\/\\}
    fi
    printf '%s' "$valor"
}

# The socket folder as an INI value, in double quotes (the path may hold
# spaces or commas).
host_ini() {
    local valor=${sockets//\\/\\\\}
    printf '"%s"' "${valor//\"/\\\"}"
}

# Only the server's owner, by peer, and the role saldora, by password, on the
# socket; no TCP line at all.
escrever_pg_hba() {
    local superusuario
    superusuario=$(como_dono id -un)
    como_dono tee "$dados/pg_hba.conf" >/dev/null <<HBA
# Written by Saldora's banco-local: socket only.
local all $superusuario peer
local valida_user saldora scram-sha-256
HBA
}

# Settings that make the server reachable through its private socket only.
conf_socket() {
    cat <<CONF
listen_addresses = ''
port = $1
unix_socket_directories = '$sockets'
unix_socket_permissions = 0700
CONF
}

escrever_ini() {
    local ini=$1 p=$2 senha=$3 temp
    mkdir -p -- "$(dirname -- "$ini")"
    temp=$(umask 077 && mktemp "$ini.XXXXXX")
    cat >"$temp" <<INI
host=$(host_ini)
porta_bd=$p
banco=valida_user
usuario=saldora
senha=$senha
INI
    mv -f -- "$temp" "$ini"
}

criar() {
    local ini=$1 senha superusuario p=5432
    if [[ -f $dados/PG_VERSION ]]; then
        echo "Já existe um banco local em $dados; ele não foi recriado." >&2
        echo "Para usá-lo, restaure $ini ou apague $base." >&2
        exit 1
    fi
    mkdir -p -- "$base"
    chmod 700 "$base"
    [[ $(id -u) -ne 0 ]] || chown postgres: "$base"
    como_dono mkdir -p -m 700 "$sockets"
    superusuario=$(como_dono id -un)
    como_dono "$bin/initdb" -D "$dados" -U "$superusuario" -E UTF8 --locale=C.UTF-8 \
        --auth-local=peer --auth-host=reject >"$base/initdb.log" 2>&1 ||
        { cat "$base/initdb.log" >&2; exit 1; }
    conf_socket "$p" | como_dono tee -a "$dados/postgresql.auto.conf" >/dev/null
    escrever_pg_hba
    iniciar_servidor

    senha=$(od -An -tx1 -N24 /dev/urandom | tr -d ' \n')
    # printf is a shell builtin: the password reaches psql through a pipe.
    printf '%s\n' \
        "create role saldora login password '$senha';" \
        "create database valida_user owner saldora;" \
        '\connect valida_user' \
        'set role saldora;' \
        'create table usuario (id_usuario serial primary key, nome text, usuario text unique, senha text);' |
        como_dono "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$sockets" -p "$p" \
            -U "$superusuario" -d postgres -f - >/dev/null

    escrever_ini "$ini" "$p" "$senha"
    # Left stopped: whoever needs it starts it (and so knows to stop it).
    parar_servidor
}

# The earlier form: INI names 127.0.0.1 (or localhost) and the cluster's port.
aponta_tcp() {
    local ini=$1 host
    host=$(ler_chave "$ini" host)
    [[ $host == 127.0.0.1 || $host == localhost ]] && [[ $(ler_chave "$ini" porta_bd) == "$(porta)" ]]
}

aponta() {
    local ini=$1 p
    [[ -f $dados/PG_VERSION && -f $ini ]] || return 1
    aponta_tcp "$ini" && return 0
    p=$(ler_chave "$ini" porta_bd)
    [[ $(ler_chave "$ini" host) == "$sockets" && ${p:-5432} == "$(porta)" ]]
}

# Moves a stopped cluster of the earlier version to the socket-only form and
# rewrites INI for it, keeping the port number, the password and the data.
migrar() {
    local ini=$1 p senha temp
    grep -q "^listen_addresses = ''$" "$dados/postgresql.auto.conf" && ! aponta_tcp "$ini" &&
        return 0
    p=$(porta)
    temp=$(como_dono mktemp "$dados/auto.conf.XXXXXX")
    grep -v -E '^(listen_addresses|port|unix_socket_directories|unix_socket_permissions) = ' \
        "$dados/postgresql.auto.conf" | como_dono tee "$temp" >/dev/null || true
    conf_socket "$p" | como_dono tee -a "$temp" >/dev/null
    como_dono mv -f "$temp" "$dados/postgresql.auto.conf"
    escrever_pg_hba
    como_dono chmod 700 "$sockets"
    if aponta_tcp "$ini"; then
        senha=$(ler_chave "$ini" senha)
        escrever_ini "$ini" "$p" "$senha"
    fi
}

# Runs the program under the use count (see the top of this file).
abrir() {
    local ini=$1 filho status=0
    shift
    if [[ ! -e $ini ]]; then
        echo "Criando o banco de dados local do Saldora e $ini" >&2
        criar "$ini"
    fi
    if ! aponta "$ini"; then
        exec "$@"
    fi
    exec 9>>"$base/uso.lock" 8>>"$base/arranque.lock"
    flock -s 9
    flock -x 8
    if ! rodando; then
        migrar "$ini"
        iniciar_servidor
    fi
    flock -u 8

    "$@" 8>&- &
    filho=$!
    trap 'kill -TERM "$filho" 2>/dev/null || true' TERM INT HUP
    while :; do
        wait "$filho" && status=0 || status=$?
        kill -0 "$filho" 2>/dev/null || break
    done
    trap - TERM INT HUP

    flock -x 8
    if flock -x -n 9; then
        parar_servidor
    fi
    exec 8>&- 9>&-
    return "$status"
}

uso() {
    echo "uso: $0 abrir INI PROGRAMA [ARG...] | criar INI | aponta INI | estado" >&2
    exit 2
}
case ${1:-} in
    abrir) [[ $# -ge 3 ]] || uso; shift; abrir "$@" ;;
    criar) [[ $# -eq 2 ]] || uso; criar "$2" ;;
    aponta) [[ $# -eq 2 ]] || uso; aponta "$2" ;;
    estado) [[ $# -eq 1 ]] || uso; if rodando; then echo rodando; else echo parado; fi ;;
    *) uso ;;
esac
