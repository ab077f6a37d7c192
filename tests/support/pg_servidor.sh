#!/usr/bin/env bash
# Starts and stops the private PostgreSQL server of a test run.
#
#   pg_servidor.sh iniciar DIR   creates a cluster in a fresh temporary folder,
#                                starts it on 127.0.0.1 at a free port and
#                                writes DIR/saldora.ini (mode 0600) for it
#   pg_servidor.sh parar DIR     stops that server and removes its folder
#
# The cluster has the role `saldora` (random password, CREATEDB) and the
# database `valida_user`, owned by it, with the table `usuario`. TCP logins use
# scram-sha-256 over TLS, with a certificate for 127.0.0.1 signed by an
# authority made for the run (its certificate, ca.crt in the temporary folder,
# is the settings file's certificado_ca); the unix socket lives in the
# temporary folder only. As root,
# the server runs as the `postgres` user. It accepts 200 connections, or
# $SALDORA_PG_MAX_CONEXOES. Nothing outside the temporary folder and DIR is
# touched.
set -euo pipefail
# shellcheck source=scripts/pg_comum.sh
source "$(dirname -- "$(readlink -f -- "${BASH_SOURCE[0]}")")/../../scripts/pg_comum.sh"
bin=$(pg_bin)

uso() {
    echo "uso: $0 iniciar|parar DIR" >&2
    exit 2
}

parar() {
    local dir=$1 temp
    [[ -f $dir/pg_temporario ]] || return 0
    temp=$(<"$dir/pg_temporario")
    if [[ $temp == /tmp/saldora-pg.* && -d $temp ]]; then
        if [[ -f $temp/dados/postmaster.pid ]]; then
            como_dono "$bin/pg_ctl" -D "$temp/dados" -m immediate -w stop >/dev/null 2>&1 || true
        fi
        rm -rf -- "$temp"
    fi
    rm -f -- "$dir/pg_temporario" "$dir/saldora.ini"
}

# The run's authority and the server's certificate for 127.0.0.1, made by
# the server's owner (who must own the key).
certificados() {
    local temp=$1
    como_dono openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
        -days 2 -subj "/CN=Autoridade de teste do Saldora" \
        -keyout "$temp/ca.key" -out "$temp/ca.crt" 2>/dev/null
    como_dono openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
        -subj "/CN=127.0.0.1" -keyout "$temp/servidor.key" -out "$temp/servidor.csr" 2>/dev/null
    printf 'subjectAltName = IP:127.0.0.1\n' | como_dono_entrada tee "$temp/extensoes" >/dev/null
    como_dono openssl x509 -req -in "$temp/servidor.csr" -CA "$temp/ca.crt" -CAkey "$temp/ca.key" \
        -CAcreateserial -days 2 -extfile "$temp/extensoes" -out "$temp/servidor.crt" 2>/dev/null
    como_dono chmod 600 "$temp/servidor.key"
    como_dono chmod 644 "$temp/ca.crt"
}

iniciar() {
    local dir=$1 temp senha porta tentativa
    mkdir -p -- "$dir"
    # A server left behind by an interrupted run goes first.
    parar "$dir"

    temp=$(mktemp -d /tmp/saldora-pg.XXXXXXXX)
    echo "$temp" >"$dir/pg_temporario"
    [[ $(id -u) -ne 0 ]] || chown postgres: "$temp"

    senha=$(od -An -tx1 -N18 /dev/urandom | tr -d ' \n')
    como_dono "$bin/initdb" -D "$temp/dados" -U postgres -E UTF8 --locale=C \
        --auth-local=trust --auth-host=scram-sha-256 >"$temp/initdb.log" 2>&1 ||
        { cat "$temp/initdb.log" >&2; exit 1; }

    certificados "$temp"

    for tentativa in 1 2 3 4 5; do
        porta=$(porta_livre)
        como_dono_entrada tee "$temp/dados/postgresql.auto.conf" >/dev/null <<EOF
listen_addresses = '127.0.0.1'
port = $porta
unix_socket_directories = '$temp'
fsync = off
synchronous_commit = off
full_page_writes = off
ssl = on
ssl_cert_file = '$temp/servidor.crt'
ssl_key_file = '$temp/servidor.key'
max_connections = ${SALDORA_PG_MAX_CONEXOES:-200}
EOF
        if como_dono "$bin/pg_ctl" -D "$temp/dados" -l "$temp/servidor.log" -w -t 60 start \
            >/dev/null 2>&1; then
            break
        fi
        # The port was taken between the probe and the start: try another.
        if ((tentativa == 5)); then
            cat "$temp/servidor.log" >&2 || true
            echo "pg_servidor.sh: o servidor não iniciou" >&2
            exit 1
        fi
    done

    # Through a pipe, so the password is on no command line.
    printf '%s\n' "create role saldora login createdb password '$senha';" \
        "create database valida_user owner saldora;" |
        como_dono_entrada "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$temp" -p "$porta" -U postgres \
            -d postgres -f - >/dev/null
    como_dono "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$temp" -p "$porta" -U saldora -d valida_user \
        -c "create table usuario (id_usuario serial primary key, nome text, usuario text, senha text)"

    (
        umask 077
        cat >"$dir/saldora.ini" <<EOF
host=127.0.0.1
porta_bd=$porta
banco=valida_user
usuario=saldora
senha=$senha
certificado_ca="$temp/ca.crt"
EOF
    )
    chmod 600 "$dir/saldora.ini"
}

[[ $# -eq 2 ]] || uso
case $1 in
    iniciar) iniciar "$2" ;;
    parar) parar "$2" ;;
    *) uso ;;
esac
