#!/usr/bin/env bash
# The tests that run something as another user, run from a folder of mode
# 0700 (as a clone under /root is): one of each kind, from a copy of the
# checkout's scripts and of the built programs placed under such a folder.
# Each must pass, not be skipped: the other user reaches what it needs
# through the copies the tests make, never through the checkout's folders.
#
#   pasta_fechada_test.sh TESTES_LEITURA_PASTA TESTES_PLANILHA TESTES_SUBSTITUICAO
#
# The reader (saldora-leitor) is taken from beside the first program. Runs as
# root only (exit 77 otherwise: no other user can be played).
set -euo pipefail
if [[ $(id -u) -ne 0 ]] || ! id nobody >/dev/null 2>&1; then
    echo "pulado: só roda como root, com o usuário nobody"
    exit 77
fi
raiz=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
fechada=$(mktemp -d)
trap 'rm -rf -- "$fechada"' EXIT
chmod 700 "$fechada"
clone=$fechada/saldora
mkdir -p "$clone/tests" "$clone/build/bin"
cp -a -- "$raiz/scripts" "$clone/scripts"
cp -a -- "$raiz/tests/scripts" "$clone/tests/scripts"
bin=$(dirname -- "$1")
cp -a -- "$1" "$2" "$3" "$bin/saldora-leitor" "$clone/build/bin/"
unset TMPDIR

falhar() {
    echo "FALHOU: $*" >&2
    exit 1
}

# One gtest test from the copy: it must run and pass.
gtest() {
    local saida
    saida=$("$clone/build/bin/$1" --gtest_filter="$2" 2>&1) || falhar "$2: $saida"
    grep -q '^\[  PASSED  \] 1 test' <<<"$saida" || falhar "$2 não passou: $saida"
    echo "$2: passou" >&2
}

# A program of the build tree run by the other user.
gtest "$(basename -- "$1")" LeituraPasta.PastaSomenteLeituraMostraErro
# The test process itself going on as the other user.
gtest "$(basename -- "$2")" Planilha.PastaSomenteLeituraDaOErroDoSistema
gtest "$(basename -- "$3")" SubstituicaoArquivo.PlanilhaDeOutroUsuarioEmPastaComStickyBit
# A script of the checkout run by the other user.
status=0
"$clone/tests/scripts/outro_usuario.sh" "$clone/tests/scripts/banco_local_test.sh" >/dev/null 2>&1 ||
    status=$?
[[ $status -eq 0 ]] || falhar "banco_local_test.sh como nobody saiu com $status"
echo "banco_local_test.sh como nobody: passou" >&2
echo "pasta_fechada: todos os casos passaram" >&2
