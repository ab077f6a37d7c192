#!/usr/bin/python3
"""Renders statement text into a real PDF, as a bank's system would print it.

Each text line becomes one drawn line (one drawString call) in DejaVu Sans, a
TrueType font embedded in the file, so accented letters are real glyphs with
real Unicode mappings. A form feed ("\\f") starts a new page; a page that is
full continues on the next one. Optional RC4/AES encryption with a user
password (the file cannot be opened without it) or an owner password only
(opens without a password, as many bank statements come).

    gerar_pdf.py SAIDA.pdf ENTRADA.txt [SAIDA2.pdf ENTRADA2.txt ...]
                 [--senha-usuario X] [--senha-dono Y]

ENTRADA.txt is read as UTF-8; "-" reads standard input. Several pairs make
several files in one run (the passwords apply to all of them).
"""

import argparse
import sys

from reportlab.lib.pagesizes import A4
from reportlab.lib import pdfencrypt
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

FONTE = "DejaVuSans"
ARQUIVO_FONTE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
TAMANHO = 9
ENTRELINHA = 11
MARGEM = 36

_fonte_registrada = False


def _registrar_fonte():
    global _fonte_registrada
    if not _fonte_registrada:
        pdfmetrics.registerFont(TTFont(FONTE, ARQUIVO_FONTE))
        _fonte_registrada = True


def paginas_do_texto(texto):
    """Splits the text into pages on form feeds, and each page into lines.

    A line feed that ends a page draws no extra empty line.
    """
    paginas = []
    for pagina in texto.split("\f"):
        linhas = pagina.split("\n")
        if len(linhas) > 1 and linhas[-1] == "":
            linhas.pop()
        paginas.append(linhas)
    return paginas


def gerar(saida, texto, senha_usuario=None, senha_dono=None):
    """Writes `texto` to the PDF file `saida`."""
    _registrar_fonte()
    cifra = None
    if senha_usuario is not None or senha_dono is not None:
        cifra = pdfencrypt.StandardEncryption(
            senha_usuario or "", ownerPassword=senha_dono or senha_usuario or ""
        )
    largura, altura = A4
    c = canvas.Canvas(saida, pagesize=A4, encrypt=cifra, invariant=1)
    c.setTitle("Extrato")
    topo = altura - MARGEM - TAMANHO
    for linhas in paginas_do_texto(texto):
        y = topo
        c.setFont(FONTE, TAMANHO)
        for linha in linhas:
            if y < MARGEM:
                c.showPage()
                c.setFont(FONTE, TAMANHO)
                y = topo
            if linha:
                c.drawString(MARGEM, y, linha)
            y -= ENTRELINHA
        c.showPage()
    c.save()


def main(argv):
    p = argparse.ArgumentParser(description="Gera um PDF de extrato a partir de um texto.")
    p.add_argument("arquivos", nargs="+", metavar="SAIDA.pdf ENTRADA.txt")
    p.add_argument("--senha-usuario")
    p.add_argument("--senha-dono")
    a = p.parse_args(argv)
    if len(a.arquivos) % 2:
        p.error("cada SAIDA.pdf precisa de um ENTRADA.txt")
    for saida, entrada in zip(a.arquivos[0::2], a.arquivos[1::2]):
        if entrada == "-":
            texto = sys.stdin.buffer.read().decode("utf-8")
        else:
            with open(entrada, encoding="utf-8", newline="") as f:
                texto = f.read()
        gerar(saida, texto, a.senha_usuario, a.senha_dono)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
