#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one of them for a while.
#
#   fuzz/rodar.sh ALVO SEGUNDOS [opções extras do libFuzzer...]
#
# ALVO is fuzz_extracao, fuzz_reconhecimento, fuzz_protocolo_leitor or
# fuzz_planilha_anterior. The
# seed corpus comes from the sample statements of tests/data/extratos: their
# texts for recognition (with today's prints of tests/data/extratos_atuais), PDFs made from them (plain, owner-password only and
# user-password) for the PDF text, a reader's answers carrying them for the
# reader protocol, the sheet and shared texts of a filled declaration for the
# earlier workbook. The growing corpus stays in build/fuzz/corpus-ALVO between runs; a
# crashing or hanging input lands in build/fuzz/artefatos-ALVO/.
set -euo pipefail
raiz=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
alvo=${1:?uso: fuzz/rodar.sh ALVO SEGUNDOS}
segundos=${2:?uso: fuzz/rodar.sh ALVO SEGUNDOS}
shift 2
python=${SALDORA_PYTHON:-/usr/bin/python3}
saida="$raiz/build/fuzz"

CC=clang CXX=clang++ cmake -S "$raiz" -B "$saida" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSALDORA_FUZZ=ON -DSALDORA_TESTS=OFF >/dev/null
cmake --build "$saida" --target "$alvo"

semente="$saida/semente-$alvo"
corpus="$saida/corpus-$alvo"
artefatos="$saida/artefatos-$alvo"
mkdir -p "$semente" "$corpus" "$artefatos"
extratos="$raiz/tests/data/extratos"
case "$alvo" in
    fuzz_extracao)
        if [[ -z $(ls -A "$semente") ]]; then
            pares=()
            for t in "$extratos"/*.txt; do
                pares+=("$semente/$(basename "$t" .txt).pdf" "$t")
            done
            "$python" "$raiz/tests/support/gerar_pdf.py" "${pares[@]}"
            "$python" "$raiz/tests/support/gerar_pdf.py" "$semente/dono.pdf" "$extratos/layout5.txt" \
                --senha-dono dono
            "$python" "$raiz/tests/support/gerar_pdf.py" "$semente/usuario.pdf" "$extratos/layout3.txt" \
                --senha-usuario u
            printf 'um\fdois\f\f' | "$python" "$raiz/tests/support/gerar_pdf.py" "$semente/paginas.pdf" -
            # Small seeds with uncompressed page content and a standard font,
            # so mutations reach the content parser rather than zlib.
            "$python" - "$semente" "$extratos" <<'PY'
import os, sys
from reportlab.pdfgen import canvas
semente, extratos = sys.argv[1], sys.argv[2]
for n in (1, 5, 6):
    with open(os.path.join(extratos, "layout%d.txt" % n), encoding="utf-8") as f:
        linhas = f.read().splitlines()[:12]
    c = canvas.Canvas(os.path.join(semente, "pequeno%d.pdf" % n), pageCompression=0, invariant=1)
    c.setFont("Helvetica", 9)
    for i, linha in enumerate(linhas):
        c.drawString(36, 800 - 11 * i, linha)
    c.showPage()
    c.save()
PY
        fi
        ;;
    fuzz_reconhecimento)
        cp -n "$extratos"/*.txt "$semente"/
        for t in "$raiz/tests/data/extratos_atuais"/*.txt; do
            cp -n "$t" "$semente/atual_$(basename "$t")"
        done
        ;;
    fuzz_protocolo_leitor)
        # A piece-size byte, then what a reader sends for one PDF or more:
        # each sample as an answer of 3 pages in 2 pieces, and a failure.
        "$python" - "$semente" "$extratos" <<'PY'
import glob, os, struct, sys
semente, extratos = sys.argv[1], sys.argv[2]
def quadro(tipo, carga=b""):
    return tipo + struct.pack("<I", len(carga)) + carga
for t in sorted(glob.glob(os.path.join(extratos, "*.txt"))):
    texto = open(t, "rb").read()
    meio = len(texto) // 2
    resposta = (quadro(b"A", struct.pack("<I", 3)) + quadro(b"P") * 3 + quadro(b"T", texto[:meio])
                + quadro(b"T", texto[meio:]) + quadro(b"F"))
    falha = quadro(b"E", "arquivo danificado ou não é um PDF".encode())
    nome = os.path.splitext(os.path.basename(t))[0]
    with open(os.path.join(semente, nome), "wb") as f:
        f.write(bytes([7]) + resposta + falha)
PY
        ;;
    fuzz_planilha_anterior)
        # The sheet part, a NUL and the shared texts of a declaration that
        # openpyxl filled as the accountant would.
        "$python" - "$semente" <<'PY'
import io, os, sys, zipfile
import openpyxl
semente = sys.argv[1]
wb = openpyxl.Workbook()
ws = wb.active
cab = ["Cód. Conta Contábil", "Descrição da Conta Contábil", "Conta Bancária Associada",
       "Saldo Contábil - R$", "Saldo no Extrato Bancário - R$", "Diferença - R$", "Observação"]
for i, t in enumerate(cab):
    ws.cell(row=5, column=i + 1, value=t)
ws["A6"], ws["C6"], ws["D6"], ws["F6"] = "1.1.1", "CEF - CONTA CORRENTE - 1", 12.5, "=D6-1"
ws["C7"], ws["G7"] = "BB - CONTA CORRENTE - 2", "nota & <texto>"
dados = io.BytesIO()
wb.save(dados)
with zipfile.ZipFile(dados) as z:
    folha = z.read("xl/worksheets/sheet1.xml")
    textos = z.read("xl/sharedStrings.xml") if "xl/sharedStrings.xml" in z.namelist() else b""
with open(os.path.join(semente, "declaracao"), "wb") as f:
    f.write(folha + b"\0" + textos)
PY
        ;;
    *)
        echo "alvo desconhecido: $alvo" >&2
        exit 2
        ;;
esac

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
# With -jobs, libFuzzer writes its fuzz-N.log files into the working folder.
cd "$saida"
exec "$saida/bin/$alvo" "$corpus" "$semente" -max_total_time="$segundos" -timeout=10 \
    -rss_limit_mb=4096 -artifact_prefix="$artefatos/" -print_final_stats=1 "$@"
