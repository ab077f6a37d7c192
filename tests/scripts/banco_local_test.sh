#!/usr/bin/env bash
# The embedded local database (scripts/banco_local.sh) as its users meet it:
# the first start creates a socket-only cluster with a private folder and
# never shows the role's password on a command line or in an environment;
# programs started together share one server, which stops with the last of
# them, also after a launcher was killed outright; a cluster of the earlier
# TCP form is moved to the socket on its next start with its data and
# password; a lost settings file is written anew for the cluster, with its
# data. The home holds a quote and a space, as real ones do; a creation that
# fails half way leaves nothing behind and can be made again, failures are
# told in a box, and a path the server's tools cannot take is refused before
# anything is made. Runs as whoever calls it (the suite calls it as root and
# as an unprivileged user); nothing outside a temporary folder is touched.
set -euo pipefail
raiz=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bl=$raiz/scripts/banco_local.sh
# shellcheck source=scripts/pg_comum.sh
source "$raiz/scripts/pg_comum.sh"
bin=$(pg_bin)

t=$(mktemp -d /tmp/saldora-banco-local.XXXXXXXX)
chmod 755 "$t"  # as root, the server's owner (postgres) works in here
export HOME="$t/casa d'avila"
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME"
if [[ $(id -u) -eq 0 ]]; then
    # As /var/lib/postgresql: the cluster sits in a folder postgres owns, and
    # root's own files in another one.
    pg=$t/pg
    mkdir "$pg"
    chown postgres: "$pg"
    export SALDORA_BANCO_LOCAL="$pg/d'avila" SALDORA_BANCO_LOCAL_ROOT=$t/root
    base=$SALDORA_BANCO_LOCAL
else
    pg=$t
    base=$HOME/.local/share/saldora  # the default place
fi
ini=$HOME/.config/Saldora/saldora.ini

vigia=
limpar() {
    local d
    [[ -z $vigia ]] || kill "$vigia" 2>/dev/null || true
    for d in "$base/dados" "$t/antigo/dados" "$pg/metade/dados" "$pg/falho/dados"; do
        [[ ! -f $d/postmaster.pid ]] ||
            como_dono "$bin/pg_ctl" -D "$d" -m immediate -w stop >/dev/null 2>&1 || true
    done
    [[ -n ${MANTER:-} ]] || rm -rf -- "$t"
}
trap limpar EXIT

falhar() {
    echo "FALHOU: $*" >&2
    exit 1
}

valor() { sed -n "s/^$2=\"\?\([^\"]*\)\"\?$/\1/p" "$1" | tail -n1; }

estado() { "$bl" estado; }

# The program the launcher runs: connects with the settings it was given and
# records what it saw in $t/NOME.ok; with "esperar", first waits for
# $t/NOME.fim.
cat >"$t/sonda.sh" <<'SONDA'
#!/usr/bin/env bash
set -euo pipefail
ini=$1 nome=$2 modo=${3:-}
t=$(dirname -- "$0")
valor() { sed -n "s/^$2=\"\?\([^\"]*\)\"\?$/\1/p" "$1" | tail -n1; }
# The password goes through a password file, so that the watcher of the first
# start finds it nowhere but in the program under test.
(umask 077 && echo "*:*:*:saldora:$(valor "$ini" senha)" >"$t/$nome.pgpass")
consultar() {
    PGPASSFILE=$t/$nome.pgpass psql -X -qAt -h "$(valor "$ini" host)" \
        -p "$(valor "$ini" porta_bd)" -U saldora -d valida_user -c "$1"
}
if [[ $modo == esperar ]]; then
    touch "$t/$nome.rodando"
    while [[ ! -e $t/$nome.fim ]]; do sleep 0.05; done
fi
{
    echo "listen=[$(consultar 'show listen_addresses')]"
    echo "linhas=$(consultar 'select count(*) from usuario')"
    echo "unicos=$(consultar "select string_agg(pg_get_constraintdef(oid), ';') from pg_constraint where conrelid = 'usuario'::regclass and contype = 'u'")"
    echo "*:*:*:saldora:errada" >"$t/$nome.pgpass"
    if PGPASSFILE=$t/$nome.pgpass psql -X -qAt -h "$(valor "$ini" host)" -p "$(valor "$ini" porta_bd)" \
        -U saldora -d valida_user -c 'select 1' >/dev/null 2>&1; then
        echo "senha_errada=aceita"
    fi
} >"$t/$nome.tmp"
mv "$t/$nome.tmp" "$t/$nome.ok"
SONDA
chmod +x "$t/sonda.sh"

esperar_arquivo() {
    local i
    for ((i = 0; i < 600; i++)); do
        [[ -e $1 ]] && return 0
        sleep 0.1
    done
    falhar "$1 não apareceu"
}

conferir_sonda() {
    local ok=$t/$1.ok
    [[ -f $ok ]] || falhar "o programa $1 não chegou ao banco"
    grep -qx 'listen=\[\]' "$ok" || falhar "$1: o servidor escuta em TCP: $(cat "$ok")"
    grep -qx "linhas=${2:-0}" "$ok" || falhar "$1: tabela usuario: $(cat "$ok")"
    ! grep -q senha_errada "$ok" || falhar "$1: uma senha errada entrou"
}

echo "== primeira abertura: cria o banco local, sem a senha à vista" >&2
# Every command line and environment on the machine, as fast as they can be
# read, while the first start runs.
/usr/bin/python3 - "$t/vistos" "$t/vigia.fim" <<'VIGIA' &
import os, sys
vistos, fim = sys.argv[1], sys.argv[2]
achados = set()
while not os.path.exists(fim):
    for pid in os.listdir("/proc"):
        if pid.isdigit():
            for parte in ("cmdline", "environ"):
                try:
                    with open(f"/proc/{pid}/{parte}", "rb") as f:
                        achados.add(f.read())
                except OSError:
                    pass
with open(vistos, "wb") as f:
    f.write(b"\n".join(achados))
VIGIA
vigia=$!
sleep 0.3
"$bl" abrir "$ini" "$t/sonda.sh" "$ini" primeira
touch "$t/vigia.fim"
wait "$vigia"
vigia=
conferir_sonda primeira
grep -qx 'unicos=UNIQUE (usuario)' "$t/primeira.ok" ||
    falhar "a tabela criada não tem usuario único: $(cat "$t/primeira.ok")"
senha=$(valor "$ini" senha)
[[ ${#senha} -ge 32 ]] || falhar "senha curta no arquivo de configuração: $senha"
! grep -qaF "$senha" "$t/vistos" || falhar "a senha apareceu numa linha de comando ou ambiente"
[[ $(stat -c %a "$ini") == 600 ]] || falhar "arquivo de configuração com modo $(stat -c %a "$ini")"
[[ $(stat -c %a "$base") == 700 && $(stat -c %a "$base/sockets") == 700 ]] ||
    falhar "pasta do banco ou dos sockets aberta a outros"
[[ $(valor "$ini" host) == "$base/sockets" ]] || falhar "host=$(valor "$ini" host)"
! grep -q '^host' "$base/dados/pg_hba.conf" || falhar "pg_hba.conf aceita TCP"
[[ $(estado) == parado ]] || falhar "o servidor ficou ligado depois do programa"

echo "== dois programas: o servidor fica até o último sair" >&2
"$bl" abrir "$ini" "$t/sonda.sh" "$ini" a esperar &
lancador_a=$!
esperar_arquivo "$t/a.rodando"
"$bl" abrir "$ini" "$t/sonda.sh" "$ini" b esperar &
lancador_b=$!
esperar_arquivo "$t/b.rodando"
touch "$t/a.fim"
wait "$lancador_a"
[[ $(estado) == rodando ]] || falhar "o primeiro a sair parou o servidor do segundo"
touch "$t/b.fim"
wait "$lancador_b"
conferir_sonda a
conferir_sonda b
[[ $(estado) == parado ]] || falhar "o último a sair não parou o servidor"

echo "== dois programas abertos juntos" >&2
"$bl" abrir "$ini" "$t/sonda.sh" "$ini" c &
lancador_c=$!
"$bl" abrir "$ini" "$t/sonda.sh" "$ini" d &
lancador_d=$!
wait "$lancador_c" || falhar "o programa c não abriu"
wait "$lancador_d" || falhar "o programa d não abriu"
conferir_sonda c
conferir_sonda d
[[ $(estado) == parado ]] || falhar "o servidor ficou ligado depois de c e d"

echo "== um lançador morto com SIGKILL" >&2
"$bl" abrir "$ini" "$t/sonda.sh" "$ini" e esperar &
lancador_e=$!
esperar_arquivo "$t/e.rodando"
kill -KILL "$lancador_e"
wait "$lancador_e" 2>/dev/null || true
"$bl" abrir "$ini" "$t/sonda.sh" "$ini" f
conferir_sonda f
[[ $(estado) == rodando ]] || falhar "o servidor parou sob o programa cujo lançador morreu"
touch "$t/e.fim"
esperar_arquivo "$t/e.ok"
conferir_sonda e
sleep 0.2  # the orphaned program exits right after writing its record
"$bl" abrir "$ini" "$t/sonda.sh" "$ini" g
conferir_sonda g
[[ $(estado) == parado ]] || falhar "o servidor deixado pelo lançador morto continua ligado"

echo "== uma criação que falha não deixa um banco pela metade" >&2
touch "$t/arquivo"  # the settings file's folder cannot be made
if SALDORA_BANCO_LOCAL=$pg/metade "$bl" abrir "$t/arquivo/saldora.ini" true 2>"$t/metade.err"; then
    falhar "a criação com a pasta do arquivo de configuração impossível deu certo"
fi
[[ ! -e $pg/metade/dados ]] || falhar "a criação que falhou deixou o banco pela metade"
rm "$t/arquivo"
SALDORA_BANCO_LOCAL=$pg/metade "$bl" abrir "$t/arquivo/saldora.ini" \
    "$t/sonda.sh" "$t/arquivo/saldora.ini" metade 2>/dev/null
conferir_sonda metade

echo "== caminhos que o PostgreSQL não aceita são recusados antes de criar algo" >&2
# shellcheck disable=SC2016  # the names are meant literally
for nome in 'a,b' 'a$(b)' 'a"b' 'a\b' $'a\nb'; do
    if SALDORA_BANCO_LOCAL=$pg/$nome "$bl" abrir "$t/recusado.ini" true 2>"$t/recusado.err"; then
        falhar "o caminho $nome foi aceito"
    fi
    grep -q "não pode ficar em" "$t/recusado.err" || falhar "$nome: $(cat "$t/recusado.err")"
    [[ ! -e $pg/$nome && ! -e $t/recusado.ini ]] || falhar "$nome: algo foi criado"
done

echo "== o arquivo de configuração apagado: um novo, com os dados do banco" >&2
porta_base=$(valor "$ini" porta_bd)
como_dono "$bin/pg_ctl" -D "$base/dados" -l "$base/manual.log" -w start >/dev/null
como_dono "$bin/psql" -X -q -h "$base/sockets" -p "$porta_base" -d valida_user \
    -c "insert into usuario (nome, usuario, senha) values ('Ana', 'ana', 'x')" >/dev/null
como_dono "$bin/pg_ctl" -D "$base/dados" -m fast -w stop >/dev/null
rm -- "$ini"
"$bl" abrir "$ini" "$t/sonda.sh" "$ini" recuperada
conferir_sonda recuperada 1
[[ $(valor "$ini" senha) != "$senha" && $(stat -c %a "$ini") == 600 ]] ||
    falhar "arquivo refeito: modo $(stat -c %a "$ini"), mesma senha?"
[[ $(estado) == parado ]] || falhar "o servidor ficou ligado depois de refazer o arquivo"

# Programs folders of PostgreSQL with one program replaced by `corpo`.
programas_com() {
    local pasta=$t/$1 programa=$2 corpo=$3 p
    mkdir -p "$pasta"
    for p in "$bin"/*; do ln -sf "$p" "$pasta/"; done
    rm -f -- "$pasta/$programa"
    printf '#!/bin/sh\n%s\n' "$corpo" >"$pasta/$programa"
    chmod 755 "$pasta/$programa"
}
# The box program: records its text.
cat >"$t/caixa.sh" <<'CAIXA'
#!/usr/bin/env bash
printf '%s\n' "$1" >>"$(dirname -- "$0")/caixas"
CAIXA
chmod +x "$t/caixa.sh"
com_caixa() { DISPLAY=:99 SALDORA_AVISO=$t/caixa.sh "$@"; }

echo "== o servidor que não liga: uma caixa diz o que fazer" >&2
programas_com sem-partida pg_ctl "case \" \$* \" in *' start '*) exit 1 ;; esac; exec $bin/pg_ctl \"\$@\""
! com_caixa env SALDORA_PG_BIN="$t/sem-partida" "$bl" abrir "$ini" true 2>/dev/null ||
    falhar "a abertura sem servidor não falhou"
grep -q "^O banco de dados local do Saldora não pôde ser ligado. " "$t/caixas" ||
    falhar "caixas: $(cat "$t/caixas" 2>/dev/null)"

echo "== uma criação que falha no meio não deixa nada e pode ser refeita" >&2
export SALDORA_BANCO_LOCAL=$pg/falho
programas_com psql-falho psql "exit 3"
rm -f -- "$t/caixas"
! com_caixa env SALDORA_PG_BIN="$t/psql-falho" "$bl" abrir "$t/falho.ini" true 2>/dev/null ||
    falhar "a criação com o psql falhando não falhou"
[[ ! -e $pg/falho/dados && ! -e $pg/falho/sockets && ! -e $t/falho.ini ]] ||
    falhar "a criação que falhou deixou: $(ls -A "$pg/falho") $(ls "$t"/falho.ini* 2>/dev/null)"
! pgrep -f -- "-D $pg/falho/dados" >/dev/null || falhar "o servidor da criação que falhou continua"
grep -q "^Não foi possível criar o banco de dados local do Saldora" "$t/caixas" ||
    falhar "caixas: $(cat "$t/caixas" 2>/dev/null)"
"$bl" abrir "$t/falho.ini" "$t/sonda.sh" "$t/falho.ini" refeita
conferir_sonda refeita

echo "== um banco da versão anterior (TCP em 127.0.0.1) é migrado" >&2
export SALDORA_BANCO_LOCAL=$t/antigo SALDORA_BANCO_LOCAL_ROOT=$t/root-antigo
antigo=$t/antigo.ini
mkdir -m 700 "$t/antigo"
[[ $(id -u) -ne 0 ]] || chown postgres: "$t/antigo"
como_dono mkdir "$t/antigo/sockets"
como_dono "$bin/initdb" -D "$t/antigo/dados" -U "$(como_dono id -un)" -E UTF8 \
    --locale=C.UTF-8 --auth-local=peer --auth-host=scram-sha-256 >/dev/null
porta=$(porta_livre)
como_dono_entrada tee -a "$t/antigo/dados/postgresql.auto.conf" >/dev/null <<CONF
listen_addresses = '127.0.0.1'
port = $porta
unix_socket_directories = '$t/antigo/sockets'
CONF
como_dono "$bin/pg_ctl" -D "$t/antigo/dados" -l "$t/antigo/servidor.log" -w start >/dev/null
senha_antiga=$(od -An -tx1 -N24 /dev/urandom | tr -d ' \n')
printf '%s\n' "create role saldora login password '$senha_antiga';" \
    "create database valida_user owner saldora;" '\connect valida_user' 'set role saldora;' \
    "create table usuario (id_usuario serial primary key, nome text, usuario text, senha text);" \
    "insert into usuario (nome, usuario, senha) values ('Ana', 'ana', 'x');" |
    como_dono_entrada "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$t/antigo/sockets" -p "$porta" \
        -d postgres -f - >/dev/null
como_dono "$bin/pg_ctl" -D "$t/antigo/dados" -m fast -w stop >/dev/null
printf 'host=127.0.0.1\nporta_bd=%s\nbanco=valida_user\nusuario=saldora\nsenha=%s\n' \
    "$porta" "$senha_antiga" >"$antigo"
chmod 600 "$antigo"

"$bl" aponta "$antigo" || falhar "o arquivo antigo não foi reconhecido como do banco local"
cat >"$t/tcp.sh" <<'TCP'
#!/usr/bin/env bash
if (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; then touch "$2"; fi
TCP
chmod +x "$t/tcp.sh"
# shellcheck disable=SC2016  # the inner shell expands its own arguments
"$bl" abrir "$antigo" bash -c '"$1" "$2" "$3" && "$4" "$5" migrado' _ \
    "$t/tcp.sh" "$porta" "$t/tcp.aberto" "$t/sonda.sh" "$antigo"
conferir_sonda migrado 1
[[ ! -e $t/tcp.aberto ]] || falhar "o banco migrado ainda escuta em 127.0.0.1:$porta"
[[ $(valor "$antigo" host) == "$t/antigo/sockets" && $(valor "$antigo" senha) == "$senha_antiga" &&
    $(valor "$antigo" porta_bd) == "$porta" ]] || falhar "arquivo migrado: $(cat "$antigo")"
[[ $(stat -c %a "$antigo") == 600 ]] || falhar "arquivo migrado com modo $(stat -c %a "$antigo")"
[[ $("$bl" estado) == parado ]] || falhar "o banco migrado ficou ligado"

echo "banco_local: todos os casos passaram ($(id -un))" >&2
