#!/usr/bin/env bash
# What the Debian package holds, its control data, and the verdict of lintian,
# appstreamcli and desktop-file-validate on it.
#
#   conteudo_test.sh PASTA     PASTA holds saldora_*.deb
set -euo pipefail
pasta=${1:?uso: $0 PASTA}
debs=("$pasta"/saldora_*.deb)
deb=${debs[0]}
[[ -f $deb ]] || { echo "nenhum saldora_*.deb em $pasta" >&2; exit 1; }
t=$(mktemp -d)
trap 'rm -rf -- "$t"' EXIT
falhas=0
falhar() {
    echo "FALHOU: $*" >&2
    falhas=$((falhas + 1))
}

dpkg-deb --contents "$deb" | awk '{ sub(/^\./, "", $6); l = $1 " " $6
    if ($7 != "") l = l " " $7 " " $8
    print l }' >"$t/conteudo"
for exigido in \
    "-rwxr-xr-x /usr/bin/saldora" \
    "lrwxrwxrwx /usr/bin/saldora-processar -> ../lib/saldora/saldora-processar" \
    "-rwxr-xr-x /usr/lib/saldora/saldora" \
    "-rwxr-xr-x /usr/lib/saldora/saldora-processar" \
    "-rwxr-xr-x /usr/lib/saldora/saldora-leitor" \
    "-rw-r--r-- /usr/lib/saldora/ocr/saldora-ocr.so" \
    "-rwxr-xr-x /usr/lib/saldora/saldora-aviso" \
    "-rwxr-xr-x /usr/lib/saldora/banco-local" \
    "-rw-r--r-- /usr/lib/saldora/pg_comum.sh" \
    "-rw-r--r-- /usr/lib/saldora/saldora_qt_pt_BR.qm" \
    "-rw-r--r-- /usr/share/applications/saldora.desktop" \
    "-rw-r--r-- /usr/share/icons/hicolor/scalable/apps/saldora.svg" \
    "-rw-r--r-- /usr/share/icons/hicolor/256x256/apps/saldora.png" \
    "-rw-r--r-- /usr/share/metainfo/br.saldora.Saldora.metainfo.xml" \
    "-rw-r--r-- /usr/share/doc/saldora/README.md" \
    "-rw-r--r-- /usr/share/doc/saldora/copyright" \
    "-rw-r--r-- /usr/share/doc/saldora/changelog.gz" \
    "-rw-r--r-- /usr/share/man/man1/saldora.1.gz" \
    "-rw-r--r-- /usr/share/man/man1/saldora-processar.1.gz"; do
    grep -qxF -- "$exigido" "$t/conteudo" || falhar "o pacote não tem: $exigido"
done
! grep -q ' /usr/local' "$t/conteudo" || falhar "arquivos em /usr/local"

depende=$(dpkg-deb --field "$deb" Depends)
for d in postgresql fonts-roboto qt6-translations-l10n locales libpq5 libqt6widgets6 \
    libpoppler-cpp0v5 libxlsxwriter4 libsodium23 libtesseract5 tesseract-ocr-por tesseract-ocr-osd; do
    [[ ", $depende," == *", $d"[\ ,]* ]] || falhar "Depends sem $d: $depende"
done
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./postinst >"$t/postinst" || falhar "sem postinst"
grep -q 'locale-gen' "$t/postinst" || falhar "o postinst não gera o locale"

dpkg-deb -x "$deb" "$t/raiz"
file "$t/raiz/usr/lib/saldora/saldora" | grep -q 'ELF.*stripped' || falhar "programa não é ELF"
file "$t/raiz/usr/lib/saldora/saldora" | grep -q 'not stripped' && falhar "programa com símbolos"
appstreamcli validate --no-net "$t/raiz/usr/share/metainfo/br.saldora.Saldora.metainfo.xml" ||
    falhar "appstreamcli validate"
desktop-file-validate "$t/raiz/usr/share/applications/saldora.desktop" || falhar "desktop-file-validate"
grep -qx 'Categories=Office;Finance;' "$t/raiz/usr/share/applications/saldora.desktop" ||
    falhar "o atalho não está em Office;Finance;"

# lintian's errors fail the test; its warnings are listed.
lintian --allow-root "$deb" >"$t/lintian" 2>&1 || true
cat "$t/lintian"
! grep -q '^E: ' "$t/lintian" || falhar "lintian encontrou erros"

((falhas == 0)) || exit 1
echo "pacote: conteúdo, dependências, lintian, appstream e atalho conferidos"
