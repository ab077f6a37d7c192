#!/usr/bin/python3
"""Renders statement text into a real PDF, as a bank's system would print it.

Each text line becomes one drawn line (one drawString call) in DejaVu Sans, a
TrueType font embedded in the file, so accented letters are real glyphs with
real Unicode mappings. A form feed ("\\f") starts a new page; a page that is
full continues on the next one. Optional RC4/AES encryption with a user
password (the file cannot be opened without it) or an owner password only
(opens without a password, as many bank statements come).

    gerar_pdf.py SAIDA.pdf ENTRADA.txt [SAIDA2.pdf ENTRADA2.txt ...]
                 [--senha-usuario X] [--senha-dono Y] [--forma imagem|sem-mapa]

Two other forms stand for statements that carry no readable text, written
object by object as the producers that make them do: "imagem", a scan (each
page one grey image, no text at all), and "sem-mapa", the text drawn in a
font with no map to characters (a Type 3 font whose codes are given out in
order of first use, 1, 2, 3..., glyph names that name no character, no
ToUnicode map), so a reader gets control codes and stray punctuation.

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


def pdf_de_objetos(objetos):
    """The bytes of a PDF whose objects 1, 2... are `objetos`; 1 is the catalog."""
    saida = bytearray(b"%PDF-1.4\n")
    posicoes = []
    for n, corpo in enumerate(objetos, start=1):
        posicoes.append(len(saida))
        saida += b"%d 0 obj\n" % n + corpo + b"\nendobj\n"
    xref = len(saida)
    saida += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objetos) + 1)
    for p in posicoes:
        saida += b"%010d 00000 n \n" % p
    saida += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objetos) + 1,
        xref,
    )
    return bytes(saida)


def _fluxo(dados, dicionario=b""):
    return b"<< %s /Length %d >>\nstream\n" % (dicionario, len(dados)) + dados + b"\nendstream"


def _paginas(objetos, conteudos, recursos):
    """Objects 1 (catalog) and 2 (pages) and one page per content stream."""
    primeira = len(objetos) + 1
    kids = b" ".join(b"%d 0 R" % (primeira + 2 * i) for i in range(len(conteudos)))
    objetos[0] = b"<< /Type /Catalog /Pages 2 0 R >>"
    objetos[1] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (kids, len(conteudos))
    for i, conteudo in enumerate(conteudos):
        objetos.append(
            b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources %s "
            b"/Contents %d 0 R >>" % (recursos, primeira + 2 * i + 1)
        )
        objetos.append(_fluxo(conteudo))
    return objetos


def gerar_imagem(saida, texto):
    """A scan: one grey 8x8 image filling each page, no text."""
    imagem = _fluxo(
        bytes(range(0, 256, 4)),
        b"/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceGray "
        b"/BitsPerComponent 8",
    )
    conteudos = [b"q 523 0 0 770 36 36 cm /Im1 Do Q" for _ in paginas_do_texto(texto)]
    objetos = _paginas([b"", b"", imagem], conteudos, b"<< /XObject << /Im1 3 0 R >> >>")
    with open(saida, "wb") as f:
        f.write(pdf_de_objetos(objetos))


def gerar_sem_mapa(saida, texto):
    """The text in a Type 3 font without a map to characters (see above)."""
    codigos = {}
    for ch in texto:
        if ch not in "\n\f" and ch not in codigos:
            codigos[ch] = len(codigos) + 1
    if len(codigos) > 255:
        raise ValueError("texto com caracteres demais para uma fonte de um byte")
    n = len(codigos)
    # Object 3 lists the glyphs, 4 is the font, the glyphs themselves follow.
    procs = b" ".join(b"/g%d %d 0 R" % (c, 4 + c) for c in range(1, n + 1))
    diferencas = b" ".join(b"%d /g%d" % (c, c) for c in range(1, n + 1))
    larguras = b" ".join(b"500" for _ in range(n))
    fonte = (
        b"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 500 500] "
        b"/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs 3 0 R "
        b"/Encoding << /Type /Encoding /Differences [%s] >> "
        b"/FirstChar 1 /LastChar %d /Widths [%s] >>" % (diferencas, max(n, 1), larguras)
    )
    objetos = [b"", b"", b"<< %s >>" % procs, fonte]
    objetos += [_fluxo(b"500 0 d0 50 0 400 450 re f") for _ in range(n)]
    conteudos = []
    for linhas in paginas_do_texto(texto):
        partes = [b"BT /F1 9 Tf 36 800 Td 11 TL"]
        for linha in linhas:
            codigo = bytes(codigos[ch] for ch in linha)
            escapado = codigo.replace(b"\\", b"\\\\").replace(b"(", b"\\(").replace(b")", b"\\)")
            partes.append(b"(" + escapado + b") '")
        partes.append(b"ET")
        conteudos.append(b" ".join(partes))
    objetos = _paginas(objetos, conteudos, b"<< /Font << /F1 4 0 R >> >>")
    with open(saida, "wb") as f:
        f.write(pdf_de_objetos(objetos))


def main(argv):
    p = argparse.ArgumentParser(description="Gera um PDF de extrato a partir de um texto.")
    p.add_argument("arquivos", nargs="+", metavar="SAIDA.pdf ENTRADA.txt")
    p.add_argument("--senha-usuario")
    p.add_argument("--senha-dono")
    p.add_argument("--forma", choices=["texto", "imagem", "sem-mapa"], default="texto")
    a = p.parse_args(argv)
    if len(a.arquivos) % 2:
        p.error("cada SAIDA.pdf precisa de um ENTRADA.txt")
    for saida, entrada in zip(a.arquivos[0::2], a.arquivos[1::2]):
        if entrada == "-":
            texto = sys.stdin.buffer.read().decode("utf-8")
        else:
            with open(entrada, encoding="utf-8", newline="") as f:
                texto = f.read()
        if a.forma == "imagem":
            gerar_imagem(saida, texto)
        elif a.forma == "sem-mapa":
            gerar_sem_mapa(saida, texto)
        else:
            gerar(saida, texto, a.senha_usuario, a.senha_dono)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
