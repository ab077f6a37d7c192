#!/usr/bin/env bash
# The embedded local PostgreSQL server that scripts/run sets up when no
# settings file exists yet.
#
#   banco_local.sh criar INI    creates the cluster (once), the role
#                               `saldora` with a random password, the database
#                               `valida_user` with the table `usuario`, and
#                               writes INI (mode 0600) pointing at it
#   banco_local.sh iniciar      starts the cluster unless it is running;
#                               prints "iniciado" when this call started it
#   banco_local.sh parar        stops the cluster
#   banco_local.sh aponta INI   exit status 0 when INI points at the cluster
#
# The cluster lives in ~/.local/share/saldora/ ($XDG_DATA_HOME/saldora), and
# listens on 127.0.0.1 only, at the port chosen when it was created; its unix
# socket stays in its own private folder. As root, the server must run as
# the `postgres` user, which cannot enter /root, so the cluster lives in
# /var/lib/postgresql/saldora (postgres' own home, mode 0700) instead.
set -euo pipefail

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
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

como_dono() {
    if [[ $(id -u) -eq 0 ]]; then
        # From a folder postgres may enter, so its tools do not complain
        # about the caller's working directory (often under /root).
        (cd / && runuser -u postgres -- "$@")
    else
        "$@"
    fi
}

# A loopback port on which nothing answers now, from the dynamic range.
porta_livre() {
    local p
    while :; do
        p=$((49152 + RANDOM % 16000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
            echo "$p"
            return
        fi
    done
}

porta() { sed -n "s/^port = \([0-9]*\)$/\1/p" "$dados/postgresql.auto.conf" 2>/dev/null || true; }

rodando() { como_dono "$bin/pg_ctl" -D "$dados" status >/dev/null 2>&1; }

iniciar() {
    if rodando; then
        return 0
    fi
    como_dono "$bin/pg_ctl" -D "$dados" -l "$base/servidor.log" -w -t 60 start >/dev/null ||
        { echo "O servidor PostgreSQL local não iniciou; veja $base/servidor.log" >&2; exit 1; }
    echo iniciado
}

parar() {
    if rodando; then
        como_dono "$bin/pg_ctl" -D "$dados" -m fast -w stop >/dev/null
    fi
}

psql_local() {
    local usuario=$1 banco=$2
    shift 2
    como_dono "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$sockets" -p "$(porta)" \
        -U "$usuario" -d "$banco" "$@"
}

criar() {
    local ini=$1 senha p superusuario tentativa
    if [[ -f $dados/PG_VERSION ]]; then
        echo "Já existe um banco local em $dados; ele não foi recriado." >&2
        echo "Para usá-lo, restaure $ini ou apague $base." >&2
        exit 1
    fi
    mkdir -p -- "$base"
    chmod 700 "$base"
    [[ $(id -u) -ne 0 ]] || chown postgres: "$base"
    como_dono mkdir -p "$sockets"
    superusuario=$(como_dono id -un)
    como_dono "$bin/initdb" -D "$dados" -U "$superusuario" -E UTF8 --locale=C.UTF-8 \
        --auth-local=peer --auth-host=scram-sha-256 >"$base/initdb.log" 2>&1 ||
        { cat "$base/initdb.log" >&2; exit 1; }
    cp -- "$dados/postgresql.auto.conf" "$base/auto.conf.inicial"
    for tentativa in 1 2 3 4 5; do
        p=$(porta_livre)
        como_dono tee "$dados/postgresql.auto.conf" >/dev/null <"$base/auto.conf.inicial"
        como_dono tee -a "$dados/postgresql.auto.conf" >/dev/null <<CONF
listen_addresses = '127.0.0.1'
port = $p
unix_socket_directories = '$sockets'
CONF
        # Another program may take the port between the probe and the start.
        if como_dono "$bin/pg_ctl" -D "$dados" -l "$base/servidor.log" -w -t 60 start \
            >/dev/null 2>&1; then
            break
        fi
        if ((tentativa == 5)); then
            echo "O servidor PostgreSQL local não iniciou; veja $base/servidor.log" >&2
            exit 1
        fi
    done
    rm -f -- "$base/auto.conf.inicial"
    senha=$(od -An -tx1 -N24 /dev/urandom | tr -d ' \n')
    psql_local "$superusuario" postgres \
        -c "create role saldora login password '$senha'" \
        -c "create database valida_user owner saldora"
    PGPASSWORD=$senha "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$p" -U saldora \
        -d valida_user \
        -c "create table usuario (id_usuario serial primary key, nome text, usuario text, senha text)"

    mkdir -p -- "$(dirname -- "$ini")"
    (
        umask 077
        cat >"$ini" <<INI
host=127.0.0.1
porta_bd=$p
banco=valida_user
usuario=saldora
senha=$senha
INI
    )
    chmod 600 "$ini"
    # Left stopped: whoever needs it starts it (and so knows to stop it).
    parar
}

# The settings point at the cluster when they name loopback and its port.
aponta() {
    local ini=$1 host p
    [[ -f $dados/PG_VERSION ]] || return 1
    host=$(sed -n 's/^host=//p' "$ini" | tail -n1)
    p=$(sed -n 's/^porta_bd=//p' "$ini" | tail -n1)
    [[ $host == 127.0.0.1 || $host == localhost ]] && [[ ${p:-5432} == "$(porta)" ]]
}

uso() {
    echo "uso: $0 criar INI | iniciar | parar | aponta INI" >&2
    exit 2
}
case ${1:-}:$# in
    criar:2) criar "$2" ;;
    iniciar:1) iniciar ;;
    parar:1) parar ;;
    aponta:2) aponta "$2" ;;
    *) uso ;;
esac
