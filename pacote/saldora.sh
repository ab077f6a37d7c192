#!/bin/sh
# /usr/bin/saldora: opens the desktop program through the embedded local
# database's launcher, which creates the per-user database on the first run
# (when no settings file exists) and keeps its server running while the
# program does. The program and the launcher sit in ../lib/saldora.
pasta=$(dirname -- "$(readlink -f -- "$0")")/../lib/saldora
exec "$pasta/banco-local" abrir "${XDG_CONFIG_HOME:-$HOME/.config}/Saldora/saldora.ini" \
    "$pasta/saldora"
