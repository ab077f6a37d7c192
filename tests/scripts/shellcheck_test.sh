#!/usr/bin/env bash
# Runs shellcheck over every shell script of the project: the files of scripts/,
# pacote/ and tests/ that are bash or sh by name or by their first line.
set -euo pipefail
raiz=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
arquivos=()
while IFS= read -r -d '' f; do
    if [[ $f == *.sh ]] || head -n1 -- "$f" | grep -qE '^#!.*\b(ba)?sh\b'; then
        arquivos+=("$f")
    fi
done < <(find "$raiz/scripts" "$raiz/pacote" "$raiz/tests" -type f ! -name '*.py' -print0)
((${#arquivos[@]})) || { echo "nenhum script encontrado" >&2; exit 1; }
cd "$raiz"
shellcheck -x -P SCRIPTDIR "${arquivos[@]}"
echo "shellcheck: ${#arquivos[@]} scripts sem avisos"
