#!/usr/bin/env bash
# The embedded local database run by root against what the postgres account
# plants in its own folder (whoever runs as postgres owns it): a link in place
# of the cluster's folder, links where the launcher's logs and locks used to
# be, and a FIFO that is swapped for a link to a root-only file while the
# launcher reads the server's settings. Root must follow none of them: a
# root-only folder and file stay as they were, nothing of root's appears in
# the postgres folder and the secret reaches no file postgres can read. Runs
# as root only (exit 77 otherwise); nothing outside a temporary folder is
# touched.
set -euo pipefail
if [[ $(id -u) -ne 0 ]] || ! id postgres >/dev/null 2>&1; then
    echo "pulado: só roda como root, com o usuário postgres"
    exit 77
fi
raiz=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bl=$raiz/scripts/banco_local.sh
# shellcheck source=scripts/pg_comum.sh
source "$raiz/scripts/pg_comum.sh"
bin=$(pg_bin)

t=$(mktemp -d /tmp/saldora-banco-local-root.XXXXXXXX)
chmod 755 "$t"
export HOME=$t/casa
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME"
pg=$t/pg  # as /var/lib/postgresql
mkdir "$pg"
chown postgres: "$pg"
export SALDORA_BANCO_LOCAL=$pg/saldora SALDORA_BANCO_LOCAL_ROOT=$t/root
base=$SALDORA_BANCO_LOCAL
ini=$HOME/.config/Saldora/saldora.ini

# What the attacker aims at: a folder and a file only root may touch.
alvo=$t/alvo
segredo=segredo-$(od -An -tx1 -N12 /dev/urandom | tr -d ' \n')
mkdir -m 700 "$alvo"
(umask 077 && echo "$segredo" >"$alvo/segredo")

trocador=
limpar() {
    [[ -z $trocador ]] || kill "$trocador" 2>/dev/null || true
    [[ ! -f $base/dados/postmaster.pid ]] ||
        como_dono "$bin/pg_ctl" -D "$base/dados" -m immediate -w stop >/dev/null 2>&1 || true
    [[ -n ${MANTER:-} ]] || rm -rf -- "$t"
}
trap limpar EXIT

falhar() {
    echo "FALHOU: $*" >&2
    exit 1
}

como_postgres() { (cd / && runuser -u postgres -- "$@"); }

# The launcher, bounded: a FIFO it opens by mistake must fail the test, not
# hang it.
lancar() { timeout 120 "$bl" "$@" 2>>"$t/lancador.err"; }

conferir() {
    [[ $(stat -c '%U:%G %a' "$alvo") == "root:root 700" ]] ||
        falhar "$1: a pasta do root ficou $(stat -c '%U:%G %a' "$alvo")"
    [[ $(ls -A "$alvo") == segredo ]] || falhar "$1: surgiu na pasta do root: $(ls -A "$alvo")"
    [[ $(stat -c '%U:%G %a' "$alvo/segredo") == "root:root 600" &&
        $(cat "$alvo/segredo") == "$segredo" ]] || falhar "$1: o arquivo do root foi mudado"
    [[ -z $(find "$pg" -user root) ]] ||
        falhar "$1: o root criou na pasta do postgres: $(find "$pg" -user root)"
    ! grep -rqF "$segredo" "$pg" || falhar "$1: o segredo do root foi copiado para a pasta do postgres"
}

echo "== a pasta do banco trocada por um link para uma pasta do root" >&2
como_postgres ln -s "$alvo" "$base"
if lancar abrir "$ini" true; then
    falhar "o banco local foi criado através do link"
fi
conferir "pasta trocada"
como_postgres rm "$base"

echo "== links no lugar dos registros e das travas do lançador" >&2
como_postgres mkdir -m 700 "$base"
for nome in initdb.log uso.lock arranque.lock; do
    como_postgres ln -s "$alvo/${nome/initdb.log/segredo}" "$base/$nome"
done
lancar abrir "$ini" true || falhar "o banco local não abriu: $(cat "$t/lancador.err")"
conferir "links plantados"
[[ -f $t/root/uso.lock && $(stat -c %U "$t/root") == root ]] ||
    falhar "as travas não estão na pasta do root"

echo "== um FIFO trocado por um link enquanto o lançador lê as configurações" >&2
conf=$base/dados/postgresql.auto.conf
como_postgres cp "$conf" "$pg/conf.copia"
como_postgres rm "$conf"
como_postgres mkfifo "$conf"
# The first reader gets the real settings; every later one the link.
# shellcheck disable=SC2016  # the inner shell expands its own arguments
runuser -u postgres -- timeout 150 bash -c \
    'cat "$1" >"$2" && ln -s "$3" "$2.novo" && mv -fT "$2.novo" "$2"' _ \
    "$pg/conf.copia" "$conf" "$alvo/segredo" &
trocador=$!
status=0
lancar abrir "$ini" true || status=$?
[[ $status -ne 124 ]] || falhar "o lançador ficou preso no FIFO"
conferir "FIFO trocado"

echo "banco_local_root: todos os casos passaram" >&2
