#!/usr/bin/env bash
# The Debian package on a fresh Debian 12: a minbase root made by debootstrap
# gets the package with `apt-get install ./saldora_*.deb` (its dependencies
# from the machine's own Debian sources), and then, inside it:
#   - saldora-processar on a folder of statement PDFs (a scanned one among
#     them, read by the OCR) writes the workbook,
#     the same as the build's own command writes on this machine;
#   - the menu entry's command, run under Xvfb by an ordinary user with no
#     settings file, creates the local database and opens the login window
#     "Saldora"; once the window is closed, the local server is stopped;
#   - `dpkg -r saldora` removes the package's files and leaves the user's.
#
#   sistema_novo_test.sh PASTA
#
# PASTA is the package's build folder: it holds saldora_*.deb and the build's
# saldora-processar; the test leaves login.png there. The
# pristine root and the downloaded packages are kept in ~/.cache/saldora
# (SALDORA_CACHE) so that a later run skips debootstrap and the downloads.
# Exit 77 (skipped) where debootstrap cannot run: not root, no debootstrap,
# no private mounts, or no Debian 12 source in the apt configuration.
set -euo pipefail
aqui=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
raiz=$(cd "$aqui/../.." && pwd)
pasta=$(cd "${1:?uso: $0 PASTA}" && pwd)

pular() {
    echo "pulado: $*"
    exit 77
}

if [[ -z ${SALDORA_SISTEMA_NOVO_DENTRO:-} ]]; then
    [[ $(id -u) -eq 0 ]] || pular "debootstrap e chroot precisam de root"
    command -v debootstrap >/dev/null || pular "debootstrap não está instalado"
    unshare -m --propagation private true 2>/dev/null || pular "sem montagens privadas (unshare -m)"
    "$aqui/fontes_apt.py" espelho >/dev/null 2>&1 || pular "nenhuma fonte do Debian 12 no apt"
    # Everything mounted below goes away with this private mount namespace.
    SALDORA_SISTEMA_NOVO_DENTRO=1 exec unshare -m --propagation private "$0" "$@"
fi

inicio=$SECONDS
passo() { echo "== [$((SECONDS - inicio)) s] $*" >&2; }
falhar() {
    echo "FALHOU: $*" >&2
    exit 1
}

debs=("$pasta"/saldora_*.deb)
deb=${debs[0]}
[[ -f $deb ]] || falhar "nenhum saldora_*.deb em $pasta"
processar_local=$(find "$pasta" -name saldora-processar -type f -perm -u+x | head -n1)
[[ -n $processar_local ]] || falhar "saldora-processar não está em $pasta"

cache=${SALDORA_CACHE:-${SALDORA_CASA_ORIGINAL:-$HOME}/.cache/saldora}
mkdir -p "$cache/debian12-apt/partial" "$cache/debian12-listas/partial"
base_tar=$cache/debian12-minbase.tar

# The pristine root, made once.
if [[ ! -f $base_tar ]]; then
    passo "debootstrap de um Debian 12 minbase (só na primeira vez)"
    novo=$(mktemp -d /var/tmp/saldora-debootstrap.XXXXXXXX)
    debootstrap --variant=minbase --cache-dir="$cache/debian12-apt" bookworm "$novo/raiz" \
        "$("$aqui/fontes_apt.py" espelho)" >"$novo/debootstrap.log" 2>&1 ||
        { tail -n 30 "$novo/debootstrap.log" >&2; rm -rf -- "$novo"; falhar "debootstrap falhou"; }
    tar -C "$novo/raiz" -cf "$novo/base.tar" .
    mv -f "$novo/base.tar" "$base_tar"
    rm -rf -- "$novo"
fi

trabalho=$(mktemp -d /var/tmp/saldora-sistema-novo.XXXXXXXX)
r=$trabalho/raiz
xvfb=""
limpar() {
    local pid
    [[ -z $xvfb ]] || kill "$xvfb" 2>/dev/null || true
    # A local server left by a failed run, found by its pid file.
    for pid in "$r"/home/*/.local/share/saldora/dados/postmaster.pid; do
        if [[ -f $pid ]]; then kill -INT "$(head -n1 "$pid")" 2>/dev/null || true; fi
    done
    sleep 0.5
    umount -R "$r/proc" "$r/dev" "$r/tmp/.X11-unix" "$r/var/cache/apt/archives" \
        "$r/var/lib/apt/lists" 2>/dev/null || true
    rm -rf --one-file-system -- "$trabalho"
}
trap limpar EXIT

passo "raiz nova em $r"
mkdir "$r"
tar -C "$r" -xf "$base_tar"
"$aqui/fontes_apt.py" lista >"$r/etc/apt/sources.list"
cp /etc/resolv.conf "$r/etc/resolv.conf"
# Services are not started inside the root (PostgreSQL's own cluster).
printf '#!/bin/sh\nexit 101\n' >"$r/usr/sbin/policy-rc.d"
chmod 755 "$r/usr/sbin/policy-rc.d"
mount -t proc proc "$r/proc"
mount --rbind /dev "$r/dev"
mkdir -p "$r/tmp/.X11-unix"
mount --bind "$cache/debian12-apt" "$r/var/cache/apt/archives"
mount --bind "$cache/debian12-listas" "$r/var/lib/apt/lists"
# Keep the downloaded packages for the next run.
echo 'Binary::apt::APT::Keep-Downloaded-Packages "true";' >"$r/etc/apt/apt.conf.d/90manter"

dentro() { chroot "$r" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    DEBIAN_FRONTEND=noninteractive "$@"; }

passo "apt-get install ./$(basename -- "$deb")"
cp -- "$deb" "$r/tmp/"
dentro apt-get -qq update
dentro apt-get install -y -qq --no-install-recommends "./tmp/$(basename -- "$deb")" \
    >"$trabalho/apt.log" 2>&1 || { tail -n 40 "$trabalho/apt.log" >&2; falhar "apt-get install"; }
dentro locale -a | grep -qi '^pt_BR\.utf-\?8$' || falhar "o pacote não gerou o locale pt_BR.UTF-8"

passo "saldora-processar numa pasta de extratos"
extratos=$trabalho/extratos
mkdir -p "$extratos"
pares=()
while IFS=$'\t' read -r arquivo _ _; do
    [[ $arquivo == arquivo ]] || pares+=("$extratos/${arquivo%.txt}.pdf" "$raiz/tests/data/extratos/$arquivo")
done <"$raiz/tests/data/extratos/esperado.tsv"
/usr/bin/python3 "$raiz/tests/support/gerar_pdf.py" "${pares[@]}"
# A scanned statement, read by the OCR and its data from the package's
# dependencies.
/usr/bin/python3 "$raiz/tests/support/gerar_pdf.py" "$extratos/digitalizado.pdf" \
    "$raiz/tests/data/extratos_atuais/banrisul_2026.txt" --forma digitalizada
mkdir -p "$r/home/extratos"
cp "$extratos"/*.pdf "$r/home/extratos/"
dentro env LANG=C.UTF-8 saldora-processar /home/extratos >"$trabalho/processar.txt" ||
    { cat "$trabalho/processar.txt" >&2; falhar "saldora-processar saiu com erro"; }
LANG=C.UTF-8 "$processar_local" "$extratos" >"$trabalho/processar_local.txt"
/usr/bin/python3 "$raiz/tests/support/ler_planilha.py" "$r/home/extratos/conciliação.xlsx" \
    >"$trabalho/instalado.json"
/usr/bin/python3 "$raiz/tests/support/ler_planilha.py" "$extratos/conciliação.xlsx" \
    >"$trabalho/local.json"
cmp -s "$trabalho/instalado.json" "$trabalho/local.json" ||
    { diff "$trabalho/local.json" "$trabalho/instalado.json" | head -n 20 >&2
      falhar "a planilha do programa instalado difere da do programa compilado"; }
/usr/bin/python3 - "$r/home/extratos/conciliação.xlsx" "$raiz/tests/data/extratos/esperado.tsv" <<'PY'
import csv, sys, openpyxl
folha = openpyxl.load_workbook(sys.argv[1]).active
linhas = {(folha.cell(l, 3).value, folha.cell(l, 5).value) for l in range(1, folha.max_row + 1)}
with open(sys.argv[2], encoding="utf-8") as f:
    esperado = {(e["coluna_C"], e["coluna_E"]) for e in csv.DictReader(f, delimiter="\t")}
esperado.add(("BANRISUL - CONTA CORRENTE - 0697/06.128928.0-6", "1.620,21"))
falta = esperado - linhas
if falta:
    sys.exit(f"linhas que faltam na planilha: {sorted(falta)}")
PY

passo "o programa de janelas pelo menu, como um usuário comum, sem configuração"
dentro useradd -m -s /bin/bash contador
comando=$(sed -n 's/^Exec=//p' "$r/usr/share/applications/saldora.desktop")
[[ -n $comando ]] || falhar "o atalho do menu não tem Exec"
tela_fd=$trabalho/tela
Xvfb -displayfd 3 -nolisten tcp -ac -screen 0 1280x800x24 3>"$tela_fd" >"$trabalho/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [[ -s $tela_fd ]] && break; sleep 0.1; done
tela=:$(head -n1 "$tela_fd")
mount --bind /tmp/.X11-unix "$r/tmp/.X11-unix"
como_contador() { chroot --userspec=contador:contador "$r" /usr/bin/env -i HOME=/home/contador \
    USER=contador LOGNAME=contador PATH=/usr/local/bin:/usr/bin:/bin LANG=pt_BR.UTF-8 \
    DISPLAY="$tela" "$@"; }
# The menu runs Exec through no shell; its one word here is the command.
como_contador sh -c "cd && exec $comando" >"$trabalho/programa.log" 2>&1 &
programa=$!
janela=""
for _ in $(seq 600); do
    janela=$(DISPLAY=$tela xwininfo -root -tree 2>/dev/null | awk '/"Saldora"/ {print $1; exit}')
    [[ -n $janela ]] && DISPLAY=$tela xwininfo -id "$janela" | grep -q 'IsViewable' && break
    janela=""
    kill -0 "$programa" 2>/dev/null || { cat "$trabalho/programa.log" >&2; falhar "o programa saiu"; }
    sleep 0.1
done
[[ -n $janela ]] || { cat "$trabalho/programa.log" >&2; falhar "nenhuma janela \"Saldora\" visível"; }
sleep 1
DISPLAY=$tela import -window root "$pasta/login.png"
echo "captura da janela de login: $pasta/login.png" >&2
casa=$r/home/contador
[[ -f $casa/.config/Saldora/saldora.ini && -f $casa/.local/share/saldora/dados/PG_VERSION ]] ||
    falhar "o banco local ou o arquivo de configuração não foram criados"
[[ $(stat -c %a "$casa/.config/Saldora/saldora.ini") == 600 ]] || falhar "configuração aberta a outros"
[[ $(como_contador /usr/lib/saldora/banco-local estado) == rodando ]] ||
    falhar "o servidor local não está ligado com o programa aberto"

passo "fechar a janela"
DISPLAY=$tela /usr/bin/python3 "$raiz/tests/support/fechar_janela.py" "$janela"
for _ in $(seq 300); do kill -0 "$programa" 2>/dev/null || break; sleep 0.1; done
! kill -0 "$programa" 2>/dev/null || falhar "o programa não fechou com a janela"
wait "$programa" || { cat "$trabalho/programa.log" >&2; falhar "o programa saiu com erro"; }
[[ $(como_contador /usr/lib/saldora/banco-local estado) == parado ]] ||
    falhar "o servidor local continua ligado depois de fechar o programa"

passo "dpkg -r saldora"
dentro dpkg -r saldora >/dev/null
for f in /usr/bin/saldora /usr/bin/saldora-processar /usr/lib/saldora \
    /usr/share/applications/saldora.desktop /usr/share/metainfo/br.saldora.Saldora.metainfo.xml; do
    [[ ! -e $r$f && ! -L $r$f ]] || falhar "$f ficou depois de dpkg -r"
done
[[ -f $casa/.config/Saldora/saldora.ini && -f $casa/.local/share/saldora/dados/PG_VERSION ]] ||
    falhar "dpkg -r apagou os dados do usuário"
passo "sistema novo: tudo certo"
