#!/bin/sh
# verifica_endurecimento.sh SONDA EXECUTAVEL...: checks that each executable
# was built hardened: position-independent (ELF type DYN), full RELRO (a
# GNU_RELRO segment and immediate binding) and the stack protector
# (__stack_chk_fail); and that SONDA, built with the same options around a
# call libc can check, calls the checked form (__*_chk: _FORTIFY_SOURCE).
set -u
falhas=0
falta() {
    echo "$1: $2" >&2
    falhas=$((falhas + 1))
}
sonda=$1
shift
nm -D "$sonda" | grep -Eq ' __[a-z0-9_]+printf_chk(@|$)' || falta "$sonda" "sem _FORTIFY_SOURCE"
for exe in "$sonda" "$@"; do
    readelf -hW "$exe" | grep -Eq 'Type:[[:space:]]+DYN' || falta "$exe" "não é PIE"
    readelf -lW "$exe" | grep -q 'GNU_RELRO' || falta "$exe" "sem GNU_RELRO"
    readelf -dW "$exe" | grep -Eq '\(BIND_NOW\)|Flags:.* NOW' || falta "$exe" "sem BIND_NOW"
    nm -D "$exe" | grep -Eq ' __stack_chk_fail(@|$)' || falta "$exe" "sem proteção de pilha"
done
[ "$falhas" -eq 0 ]
