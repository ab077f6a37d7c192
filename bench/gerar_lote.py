#!/usr/bin/python3
"""Makes the distinct statement PDFs of the bulk benchmark.

    gerar_lote.py PASTA_MODELOS

For each of the six sample statements and each page count of PAGINAS, one PDF
whose first page is the statement and whose further pages are transaction
lines that match no marker; plus two damaged files. medir.sh links copies of
these into folders of N files.
"""

import os
import sys

raiz = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(raiz, "tests", "support"))
import gerar_pdf  # noqa: E402

PAGINAS = (1, 2, 5, 10, 20, 30)
LINHAS_POR_PAGINA = 60


def pagina_de_lancamentos(n):
    linhas = []
    for i in range(LINHAS_POR_PAGINA):
        dia = 1 + (n + i) % 28
        linhas.append(
            "%02d/12/2025  %06d     LANCAMENTO DIVERSO %04d            %d.%03d,%02d D    %d.%03d,%02d"
            % (dia, n * 100 + i, i, 1 + i % 9, (n * 37 + i) % 1000, i % 100,
               10 + n % 90, (i * 13) % 1000, (n + i) % 100)
        )
    return "\n".join(linhas) + "\n"


def main(pasta):
    os.makedirs(pasta, exist_ok=True)
    extratos = os.path.join(raiz, "tests", "data", "extratos")
    for layout in range(1, 7):
        with open(os.path.join(extratos, "layout%d.txt" % layout), encoding="utf-8") as f:
            texto = f.read()
        for paginas in PAGINAS:
            extra = "".join("\f" + pagina_de_lancamentos(p) for p in range(1, paginas))
            gerar_pdf.gerar(os.path.join(pasta, "l%d_p%02d.pdf" % (layout, paginas)), texto + extra)
    com_paginas = os.path.join(pasta, "l1_p05.pdf")
    with open(com_paginas, "rb") as f:
        bom = f.read()
    with open(os.path.join(pasta, "danificado_truncado.pdf"), "wb") as f:
        f.write(bom[: len(bom) // 3])
    with open(os.path.join(pasta, "danificado_lixo.pdf"), "wb") as f:
        f.write(b"%PDF-1.4\n" + bytes((i * 7919) % 251 for i in range(20000)))


if __name__ == "__main__":
    main(sys.argv[1])
