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
                 [--forma imagem|sem-mapa|digitalizada|sem-mapa-desenhada]
                 [--giro GRAUS] [--deitada] [--borrar-desde-linha N] [--jpx]
                 [--paginas-de-texto K]

Two other forms stand for statements that carry no readable text, written
object by object as the producers that make them do: "imagem", a scan (each
page one grey image, no text at all), and "sem-mapa", the text drawn in a
font with no map to characters (a Type 3 font whose codes are given out in
order of first use, 1, 2, 3..., glyph names that name no character, no
ToUnicode map), so a reader gets control codes and stray punctuation.

Two more stand for real prints that carry their text only as pictures:
"digitalizada", the statement printed as usual, drawn by poppler (pdftoppm)
in grey at 300 dpi, turned by GRAUS (0.7 by default, as a sheet lies on a
scanner), speckled with noise, optionally turned on its side (--deitada) or
blurred from its line N down (--borrar-desde-linha, counted from 0 on the
first page scanned), and wrapped as one JPEG image per page (JPEG 2000 with
--jpx, as some scanners write), its first K pages left as text
(--paginas-de-texto, a cover letter before the scan); and
"sem-mapa-desenhada", the text drawn in a Type 3 font without a map whose
glyphs are bitmaps of DejaVu Sans (as documents re-rendered by a document
system come), legible to the eye and to OCR but not to a text extractor.

ENTRADA.txt is read as UTF-8; "-" reads standard input. Several pairs make
several files in one run (the passwords apply to all of them).
"""

import argparse
import glob
import io
import os
import random
import subprocess
import sys
import tempfile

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


def _desenhar_linhas(c, linhas):
    """Draws one page's lines on canvas `c`, going on to new pages when full."""
    topo = A4[1] - MARGEM - TAMANHO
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


def gerar(saida, texto, senha_usuario=None, senha_dono=None):
    """Writes `texto` to the PDF file `saida`."""
    _registrar_fonte()
    cifra = None
    if senha_usuario is not None or senha_dono is not None:
        cifra = pdfencrypt.StandardEncryption(
            senha_usuario or "", ownerPassword=senha_dono or senha_usuario or ""
        )
    c = canvas.Canvas(saida, pagesize=A4, encrypt=cifra, invariant=1)
    c.setTitle("Extrato")
    for linhas in paginas_do_texto(texto):
        _desenhar_linhas(c, linhas)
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


def _codigos_sem_mapa(texto):
    """Each character's code in a font without a map: 1, 2, 3... in order of first use."""
    codigos = {}
    for ch in texto:
        if ch not in "\n\f" and ch not in codigos:
            codigos[ch] = len(codigos) + 1
    if len(codigos) > 255:
        raise ValueError("texto com caracteres demais para uma fonte de um byte")
    return codigos


def _diferencas(n):
    """The encoding of codes 1 to n as glyph names that name no character."""
    return b" ".join(b"%d /g%d" % (c, c) for c in range(1, n + 1))


def _gravar_type3(saida, texto, codigos, fonte, glifos, abertura, linha_feita):
    """Writes `texto` drawn in the Type 3 font `fonte` (object 4) whose glyphs
    (objects 5...) are `glifos`; each page's text opens with `abertura` and
    each line ends with the operator `linha_feita`."""
    # Object 3 lists the glyphs, 4 is the font, the glyphs themselves follow.
    procs = b" ".join(b"/g%d %d 0 R" % (c, 4 + c) for c in range(1, len(codigos) + 1))
    objetos = [b"", b"", b"<< %s >>" % procs, fonte] + glifos
    conteudos = []
    for linhas in paginas_do_texto(texto):
        partes = [abertura]
        for linha in linhas:
            codigo = bytes(codigos[ch] for ch in linha)
            escapado = codigo.replace(b"\\", b"\\\\").replace(b"(", b"\\(").replace(b")", b"\\)")
            partes.append(b"(" + escapado + b") " + linha_feita)
        partes.append(b"ET")
        conteudos.append(b" ".join(partes))
    objetos = _paginas(objetos, conteudos, b"<< /Font << /F1 4 0 R >> >>")
    with open(saida, "wb") as f:
        f.write(pdf_de_objetos(objetos))


def gerar_sem_mapa(saida, texto):
    """The text in a Type 3 font without a map to characters (see above)."""
    codigos = _codigos_sem_mapa(texto)
    n = len(codigos)
    larguras = b" ".join(b"500" for _ in range(n))
    fonte = (
        b"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 500 500] "
        b"/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs 3 0 R "
        b"/Encoding << /Type /Encoding /Differences [%s] >> "
        b"/FirstChar 1 /LastChar %d /Widths [%s] >>" % (_diferencas(n), max(n, 1), larguras)
    )
    glifos = [_fluxo(b"500 0 d0 50 0 400 450 re f") for _ in range(n)]
    _gravar_type3(saida, texto, codigos, fonte, glifos, b"BT /F1 9 Tf 36 800 Td 11 TL", b"'")


DPI_DIGITALIZADA = 300


def _pdf_jpx(imagens):
    """A PDF of one page per (width, height, JPEG 2000 data) scanned image."""
    objetos = [b"<< /Type /Catalog /Pages 2 0 R >>", b""]
    paginas = []
    for largura, altura, dados in imagens:
        n = len(objetos) + 1
        paginas.append(b"%d 0 R" % n)
        w, h = largura * 72 / DPI_DIGITALIZADA, altura * 72 / DPI_DIGITALIZADA
        objetos.append(
            b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %.2f %.2f] "
            b"/Resources << /XObject << /Im1 %d 0 R >> >> /Contents %d 0 R >>" % (w, h, n + 2, n + 1)
        )
        objetos.append(_fluxo(b"q %.2f 0 0 %.2f 0 0 cm /Im1 Do Q" % (w, h)))
        objetos.append(
            _fluxo(dados, b"/Type /XObject /Subtype /Image /Width %d /Height %d "
                          b"/Filter /JPXDecode" % (largura, altura))
        )
    objetos[1] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (b" ".join(paginas), len(imagens))
    return pdf_de_objetos(objetos)


def gerar_digitalizada(saida, texto, giro=0.7, deitada=False, borrar_desde=None, de_texto=0,
                       jpx=False, limpa=False):
    """A scan of the printed statement (see above), one image per page."""
    from PIL import Image, ImageFilter
    from reportlab.lib.utils import ImageReader

    sorte = random.Random(20260103)
    paginas = texto.split("\f")
    capa, texto = paginas[:de_texto], "\f".join(paginas[de_texto:])
    if jpx and capa:
        raise ValueError("--jpx não tem páginas de texto")
    imagens_jpx = []
    with tempfile.TemporaryDirectory() as pasta:
        impresso = os.path.join(pasta, "impresso.pdf")
        gerar(impresso, texto)
        subprocess.run(
            ["pdftoppm", "-gray", "-r", str(DPI_DIGITALIZADA), impresso,
             os.path.join(pasta, "p")],
            check=True,
        )
        arquivos = sorted(glob.glob(os.path.join(pasta, "p*.pgm")))
        c = canvas.Canvas(saida, invariant=1)
        _registrar_fonte()
        for pagina_de_texto in capa:
            c.setPageSize(A4)
            _desenhar_linhas(c, paginas_do_texto(pagina_de_texto)[0])
        for n, arquivo in enumerate(arquivos):
            pagina = Image.open(arquivo).convert("L")
            if borrar_desde is not None and n == 0:
                topo = int((MARGEM + ENTRELINHA * borrar_desde) * DPI_DIGITALIZADA / 72)
                faixa = pagina.crop((0, topo, pagina.width, pagina.height))
                pagina.paste(faixa.filter(ImageFilter.GaussianBlur(9)), (0, topo))
            pagina = pagina.rotate(giro, resample=Image.BICUBIC, fillcolor=255)
            pixels = pagina.load()
            for _ in range(0 if limpa else pagina.width * pagina.height // 800):
                x = sorte.randrange(pagina.width)
                y = sorte.randrange(pagina.height)
                pixels[x, y] = sorte.choice((120, 160, 200))
            if deitada:
                pagina = pagina.rotate(90, expand=True)
            if jpx:
                dados = io.BytesIO()
                pagina.save(dados, "JPEG2000", quality_mode="rates", quality_layers=[20])
                imagens_jpx.append((pagina.width, pagina.height, dados.getvalue()))
                continue
            jpeg = io.BytesIO()
            if limpa:
                pagina.save(jpeg, "PNG")
            else:
                pagina.save(jpeg, "JPEG", quality=85)
            jpeg.seek(0)
            largura = pagina.width * 72 / DPI_DIGITALIZADA
            altura = pagina.height * 72 / DPI_DIGITALIZADA
            c.setPageSize((largura, altura))
            c.drawImage(ImageReader(jpeg), 0, 0, largura, altura)
            c.showPage()
        if jpx:
            with open(saida, "wb") as f:
                f.write(_pdf_jpx(imagens_jpx))
        else:
            c.save()


def gerar_sem_mapa_desenhada(saida, texto):
    """The text in a Type 3 font of DejaVu Sans bitmaps without a map."""
    from PIL import Image, ImageDraw, ImageFont

    fonte = ImageFont.truetype(ARQUIVO_FONTE, 100)  # 100 pixels an em
    codigos = _codigos_sem_mapa(texto)
    larguras = []
    glifos = []
    for ch in sorted(codigos, key=codigos.get):
        avanco = round(fonte.getlength(ch))
        larguras.append(b"%d" % avanco)
        esq, cima, dir_, baixo = fonte.getbbox(ch, anchor="ls")
        if dir_ <= esq or baixo <= cima:
            glifos.append(_fluxo(b"%d 0 0 0 0 0 d1" % avanco))
            continue
        w, h = dir_ - esq, baixo - cima
        desenho = Image.new("L", (w, h), 0)
        ImageDraw.Draw(desenho).text((-esq, -cima), ch, font=fonte, fill=255, anchor="ls")
        bits = desenho.point(lambda v: 255 if v >= 128 else 0).convert("1").tobytes()
        # An image mask in the glyph's box, its ink the 1 bits.
        glifos.append(
            _fluxo(
                b"%d 0 %d %d %d %d d1 q %d 0 0 %d %d %d cm BI /W %d /H %d /BPC 1 /IM true "
                b"/D [1 0] /F /AHx ID %s> EI Q"
                % (avanco, esq, -baixo, dir_, -cima, w, h, esq, -baixo, w, h, bits.hex().encode())
            )
        )
    fonte_pdf = (
        b"<< /Type /Font /Subtype /Type3 /FontBBox [0 -30 100 100] "
        b"/FontMatrix [0.01 0 0 0.01 0 0] /CharProcs 3 0 R "
        b"/Encoding << /Type /Encoding /Differences [%s] >> "
        b"/FirstChar 1 /LastChar %d /Widths [%s] /Resources << >> >>"
        % (_diferencas(len(codigos)), max(len(codigos), 1), b" ".join(larguras))
    )
    abertura = b"BT /F1 %d Tf %d %d Td %d TL" % (TAMANHO, MARGEM, 842 - MARGEM - TAMANHO, ENTRELINHA)
    _gravar_type3(saida, texto, codigos, fonte_pdf, glifos, abertura, b"Tj T*")


def main(argv):
    p = argparse.ArgumentParser(description="Gera um PDF de extrato a partir de um texto.")
    p.add_argument("arquivos", nargs="+", metavar="SAIDA.pdf ENTRADA.txt")
    p.add_argument("--senha-usuario")
    p.add_argument("--senha-dono")
    p.add_argument(
        "--forma",
        choices=["texto", "imagem", "sem-mapa", "digitalizada", "sem-mapa-desenhada"],
        default="texto",
    )
    p.add_argument("--giro", type=float, default=0.7)
    p.add_argument("--deitada", action="store_true")
    p.add_argument("--borrar-desde-linha", type=int)
    p.add_argument("--paginas-de-texto", type=int, default=0)
    p.add_argument("--jpx", action="store_true")
    p.add_argument("--limpa", action="store_true")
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
        elif a.forma == "digitalizada":
            gerar_digitalizada(
                saida, texto, a.giro, a.deitada, a.borrar_desde_linha, a.paginas_de_texto, a.jpx,
                a.limpa
            )
        elif a.forma == "sem-mapa-desenhada":
            gerar_sem_mapa_desenhada(saida, texto)
        else:
            gerar(saida, texto, a.senha_usuario, a.senha_dono)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
