#!/usr/bin/env bash
# Makes the installer test's code-signing certificate: a CA of its own and a
# code-signing certificate it issued, as a PKCS#12 file with a password, the
# way a public body's IT hands its build a certificate. Kept in PASTA once
# made, so that the signed installer built from it is kept as well.
#
# Usage: certificado_teste.sh PASTA   (writes ca.pem, assinatura.pfx, senha)
set -euo pipefail
pasta=$1
[[ -s $pasta/assinatura.pfx && -s $pasta/ca.pem && -s $pasta/senha ]] && exit 0
mkdir -p "$pasta"
pasta=$(cd "$pasta" && pwd)
chmod 700 "$pasta"
obra=$(mktemp -d)
trap 'rm -rf "$obra"' EXIT
cd "$obra"
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 3650 \
    -subj "/CN=Saldora teste CA" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout assinatura.key -out assinatura.csr \
    -subj "/CN=Saldora teste/O=Órgão de teste" -utf8 2>/dev/null
printf '%s\n' "basicConstraints=CA:FALSE" "keyUsage=critical,digitalSignature" \
    "extendedKeyUsage=codeSigning" >extensoes.cnf
openssl x509 -req -in assinatura.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 3650 \
    -extfile extensoes.cnf -out assinatura.pem 2>/dev/null
# A password with a space and a quote, as a human chooses one.
printf '%s' "senha d'assinatura $RANDOM" >senha
openssl pkcs12 -export -inkey assinatura.key -in assinatura.pem -certfile ca.pem \
    -passout file:senha -out assinatura.pfx
cp ca.pem assinatura.pfx senha "$pasta/"
