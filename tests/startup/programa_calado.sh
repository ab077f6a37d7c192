#!/bin/sh
# programa_calado.sh SALDORA: the program prints nothing to a console, not
# even the messages Qt gives when it cannot start: no XDG_RUNTIME_DIR and a
# display platform that does not exist, which Qt reports and then aborts on.
saida=$(env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=plataforma-inexistente "$1" 2>&1 </dev/null)
codigo=$?
if [ "$codigo" -eq 0 ]; then
    echo "o programa abriu numa plataforma que não existe" >&2
    exit 1
fi
if [ -n "$saida" ]; then
    printf 'o programa escreveu no console:\n%s\n' "$saida" >&2
    exit 1
fi
