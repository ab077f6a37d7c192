#!/usr/bin/env bash
# The embedded local PostgreSQL server that Saldora uses when no settings file
# exists yet. Installed as /usr/lib/saldora/banco-local; the launcher
# /usr/bin/saldora and scripts/run both go through `abrir`.
#
#   banco_local.sh abrir INI PROGRAMA [ARG...]
#       creates the cluster and INI when INI does not exist (when only INI
#       was lost, writes a new one for the cluster, with a new password for
#       the role and the data kept); when INI points
#       at the cluster, starts the server unless it runs, runs PROGRAMA
#       holding a use lock for its whole life, and stops the server after it
#       when no other program holds one; otherwise just runs PROGRAMA
#   banco_local.sh criar INI    creates the cluster (once): the role
#                               `saldora` with a random password, the database
#                               `valida_user` with the table `usuario` (one
#                               row per login name), and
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
# home, mode 0700) instead. Whoever runs as postgres may plant links, FIFOs
# or other folders in there, so root never opens, creates or changes a name
# inside it itself: everything in it is read and written as postgres, and
# what root opens itself (the locks, the log of initdb) lives in a folder
# only root can write, /var/lib/saldora.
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
#
# A failure is told on standard error and, in a graphical session, in a box
# of the program's look (saldora-aviso beside this script, or the program
# SALDORA_AVISO names): opened from the menu, nobody reads standard error.
set -euo pipefail
aqui=$(dirname -- "$(readlink -f -- "${BASH_SOURCE[0]}")")
# shellcheck source=scripts/pg_comum.sh
source "$aqui/pg_comum.sh"

avisar() {
    echo "$1" >&2
    local caixa=${SALDORA_AVISO:-$aqui/saldora-aviso}
    if [[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} && -x $caixa ]]; then
        "$caixa" "$1" 8>&- 9>&- || true
    fi
}

bin=$(pg_bin)
[[ -n $bin ]] || {
    avisar "O PostgreSQL não está instalado. Instale o pacote postgresql e abra o Saldora de novo."
    exit 1
}

if [[ -n ${SALDORA_BANCO_LOCAL:-} ]]; then
    base=$SALDORA_BANCO_LOCAL  # another place, e.g. to try the script out
elif [[ $(id -u) -eq 0 ]]; then
    base=/var/lib/postgresql/saldora
else
    base=${XDG_DATA_HOME:-$HOME/.local/share}/saldora
fi
# The caller's own folder, for the files it opens itself.
if [[ $(id -u) -eq 0 ]]; then
    proprio=${SALDORA_BANCO_LOCAL_ROOT:-/var/lib/saldora}
else
    proprio=$base
fi
dados=$base/dados
sockets=$base/sockets

# Runs a command as the server's owner without the launcher's lock
# descriptors, which no process of that account may hold.
dono() { como_dono "$@" 8>&- 9>&-; }
# The same for a command that reads the caller's standard input.
dono_entrada() { como_dono_entrada "$@" 8>&- 9>&-; }

# Makes the caller's own folder; as root, refuses one that is a link or that
# anyone but root could change.
preparar_proprio() {
    local dono_modo
    mkdir -p -- "$proprio"
    if [[ $(id -u) -eq 0 ]]; then
        dono_modo=$(stat -c '%u %a' -- "$proprio")
        if [[ -L $proprio || ! -d $proprio || ${dono_modo% *} != 0 ]] ||
            (((8#${dono_modo#* } & 8#022) != 0)); then
            echo "A pasta $proprio não é uma pasta só do root; o banco local não foi usado." >&2
            exit 1
        fi
    fi
    chmod 700 -- "$proprio"
}

# The port in the cluster's settings (it names the socket file).
porta() {
    dono sed -n "s/^port = \([0-9]*\)$/\1/p" "$dados/postgresql.auto.conf" 2>/dev/null || true
}

rodando() { dono "$bin/pg_ctl" -D "$dados" status >/dev/null 2>&1; }

# The use and start locks must not leak into the server, which would then
# hold them for ever. Returns non-zero when it did not start.
iniciar_servidor() {
    dono "$bin/pg_ctl" -D "$dados" -l "$base/servidor.log" -w -t 60 start >/dev/null
}

# Starts the server or tells the user it could not, and ends.
iniciar_ou_avisar() {
    iniciar_servidor || {
        avisar "O banco de dados local do Saldora não pôde ser ligado. Reinicie o computador e abra o Saldora de novo; se o problema continuar, o registro do servidor está em $base/servidor.log."
        exit 1
    }
}

parar_servidor() {
    if rodando; then
        dono "$bin/pg_ctl" -D "$dados" -m fast -w stop >/dev/null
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
    superusuario=$(dono id -un)
    dono_entrada tee "$dados/pg_hba.conf" >/dev/null <<HBA
# Written by Saldora's banco-local: socket only.
local all $superusuario peer
local valida_user saldora scram-sha-256
HBA
}

# A text value as the server's settings files take it: in single quotes,
# with a backslash or a single quote doubled.
conf_texto() {
    local valor=${1//\\/\\\\}
    printf "'%s'" "${valor//\'/\'\'}"
}

# Settings that make the server reachable through its private socket only.
# unix_socket_directories is a list: its one folder goes in double quotes (a
# double quote doubled), so that no comma in the path splits it.
conf_socket() {
    cat <<CONF
listen_addresses = ''
port = $1
unix_socket_directories = $(conf_texto "\"${sockets//\"/\"\"}\"")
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

# pg_ctl hands the data folder to a shell inside double quotes, and libpq
# reads a comma in a host as a list of hosts: a cluster whose path holds one
# of those characters or a control character could never be used.
caminho_aceito() {
    if [[ $base != /* || $base == *[,\"\$\`\\]* || $base == *[[:cntrl:]]* ]]; then
        echo "O banco local não pode ficar em $base: o caminho precisa começar com /" \
            "e não pode ter vírgula, aspas, \$, \`, \\ nem caracteres de controle." >&2
        echo "Escolha outra pasta com XDG_DATA_HOME." >&2
        exit 1
    fi
}

# Undoes a creation that failed half way: the server stopped, the cluster and
# its sockets removed, no INI, so that the next start makes it afresh instead
# of finding one without its settings file.
desfazer_criacao() {
    dono "$bin/pg_ctl" -D "$dados" -m immediate -w stop >/dev/null 2>&1 || true
    dono rm -rf -- "$dados" "$sockets"
    avisar "Não foi possível criar o banco de dados local do Saldora, e nada dele ficou no computador. Abra o Saldora de novo para tentar outra vez."
}

nova_senha() { od -An -tx1 -N24 /dev/urandom | tr -d ' \n'; }

criar() {
    local ini=$1 senha superusuario p=5432
    if dono test -f "$dados/PG_VERSION"; then
        echo "Já existe um banco local em $dados; ele não foi recriado." >&2
        echo "Sem $ini, a próxima abertura do Saldora escreve um novo para ele." >&2
        exit 1
    fi
    caminho_aceito
    preparar_proprio
    trap desfazer_criacao EXIT
    dono mkdir -p -- "$base"
    dono chmod 700 -- "$base"
    dono mkdir -p -m 700 -- "$sockets"
    superusuario=$(dono id -un)
    dono "$bin/initdb" -D "$dados" -U "$superusuario" -E UTF8 --locale=C.UTF-8 \
        --auth-local=peer --auth-host=reject >"$proprio/initdb.log" 2>&1 ||
        { cat "$proprio/initdb.log" >&2; exit 1; }
    conf_socket "$p" | dono_entrada tee -a "$dados/postgresql.auto.conf" >/dev/null
    escrever_pg_hba
    iniciar_servidor

    senha=$(nova_senha)
    # printf is a shell builtin: the password reaches psql through a pipe.
    printf '%s\n' \
        "create role saldora login password '$senha';" \
        "create database valida_user owner saldora;" \
        '\connect valida_user' \
        'set role saldora;' \
        'create table usuario (id_usuario serial primary key, nome text, usuario text unique, senha text);' |
        dono_entrada "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$sockets" -p "$p" \
            -U "$superusuario" -d postgres -f - >/dev/null

    escrever_ini "$ini" "$p" "$senha"
    trap - EXIT
    # Left stopped: whoever needs it starts it (and so knows to stop it).
    parar_servidor
}

# INI is gone but the cluster remains, and the role's password lived only in
# INI. The server's owner logs in by peer on the socket, gives the role a new
# random password and writes a new INI; the data stay as they were.
recuperar() {
    local ini=$1 senha superusuario p ligado=""
    echo "Escrevendo um novo $ini para o banco de dados local em $dados" >&2
    preparar_proprio
    exec 8>>"$proprio/arranque.lock"
    flock -x 8
    if ! rodando; then
        migrar "$ini"
        iniciar_ou_avisar
        ligado=1
    fi
    p=$(porta)
    superusuario=$(dono id -un)
    senha=$(nova_senha)
    printf '%s\n' "alter role saldora password '$senha';" |
        dono_entrada "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$sockets" -p "$p" \
            -U "$superusuario" -d postgres -f - >/dev/null || {
        [[ -z $ligado ]] || parar_servidor
        avisar "O arquivo de configuração do Saldora foi apagado e não pôde ser refeito para o banco de dados local em $base. Para começar do zero, apague essa pasta e abra o Saldora de novo."
        exit 1
    }
    escrever_ini "$ini" "$p" "$senha"
    [[ -z $ligado ]] || parar_servidor
    flock -u 8
}

# The earlier form: INI names 127.0.0.1 (or localhost) and the cluster's port.
aponta_tcp() {
    local ini=$1 host
    [[ -f $ini ]] || return 1
    host=$(ler_chave "$ini" host)
    [[ $host == 127.0.0.1 || $host == localhost ]] && [[ $(ler_chave "$ini" porta_bd) == "$(porta)" ]]
}

aponta() {
    local ini=$1 p
    [[ -f $ini ]] && dono test -f "$dados/PG_VERSION" || return 1
    aponta_tcp "$ini" && return 0
    p=$(ler_chave "$ini" porta_bd)
    [[ $(ler_chave "$ini" host) == "$sockets" && ${p:-5432} == "$(porta)" ]]
}

# Moves a stopped cluster of the earlier version to the socket-only form and
# rewrites INI for it, keeping the port number, the password and the data.
migrar() {
    local ini=$1 p senha temp
    dono grep -q "^listen_addresses = ''$" "$dados/postgresql.auto.conf" && ! aponta_tcp "$ini" &&
        return 0
    p=$(porta)
    temp=$(dono mktemp "$dados/auto.conf.XXXXXX")
    dono grep -v -E '^(listen_addresses|port|unix_socket_directories|unix_socket_permissions) = ' \
        "$dados/postgresql.auto.conf" | dono_entrada tee "$temp" >/dev/null || true
    conf_socket "$p" | dono_entrada tee -a "$temp" >/dev/null
    dono mv -f "$temp" "$dados/postgresql.auto.conf"
    escrever_pg_hba
    dono chmod 700 "$sockets"
    if aponta_tcp "$ini"; then
        senha=$(ler_chave "$ini" senha)
        escrever_ini "$ini" "$p" "$senha"
    fi
}

# Runs the program under the use count (see the top of this file).
abrir() {
    local ini=$1 filho status=0
    shift
    if [[ ! -e $ini ]] && dono test -f "$dados/PG_VERSION"; then
        recuperar "$ini"
    elif [[ ! -e $ini ]]; then
        echo "Criando o banco de dados local do Saldora e $ini" >&2
        criar "$ini"
    fi
    if ! aponta "$ini"; then
        exec "$@"
    fi
    preparar_proprio
    exec 9>>"$proprio/uso.lock" 8>>"$proprio/arranque.lock"
    flock -s 9
    flock -x 8
    if ! rodando; then
        migrar "$ini"
        iniciar_ou_avisar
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
