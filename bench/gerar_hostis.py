#!/usr/bin/python3
"""Makes the PDFs that measure the reading budget and the text caps.

    gerar_hostis.py PASTA

  compartilhadas.pdf  12,000 ordinary pages that share one content stream
  arvore_reusada.pdf  10,000 empty pages and then one that draws 30,000
                      letters in one place through nested forms (slow)
  sobrepostas.pdf     4,000 pages sharing one content stream that draws
                      1,000 letters in one place: each page slow, little text
  texto_pesado.pdf    4,000 pages sharing one dense content stream (about
                      150 MB of text from a file under 1 MB)
  extrato_300.pdf     a real 300-page statement (reportlab), which must be read
"""

import os
import sys
import zlib

raiz = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(raiz, "tests", "support"))
sys.path.insert(0, os.path.join(raiz, "bench"))
import gerar_pdf  # noqa: E402
import gerar_lote  # noqa: E402


def escrever_pdf(caminho, objetos):
    """objetos: list of bytes, object i+1 is objetos[i]; object 1 is the catalog."""
    with open(caminho, "wb") as f:
        f.write(gerar_pdf.pdf_de_objetos(objetos))


def fluxo(conteudo, comprimir=True):
    if comprimir:
        dados = zlib.compress(conteudo, 9)
        return b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(dados) + dados + \
            b"\nendstream"
    return b"<< /Length %d >>\nstream\n" % len(conteudo) + conteudo + b"\nendstream"


FONTE = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
RECURSOS = b"<< /Font << /F1 3 0 R >> >>"


def linhas_de_texto(n, tamanho, corpo=9):
    partes = [b"BT /F1 %d Tf 10 %d TD %d TL" % (corpo, 800, corpo + 1)]
    for i in range(n):
        linha = ("%05d LANCAMENTO DIVERSO " % i + "X" * tamanho)[:tamanho]
        partes.append(b"(" + linha.encode() + b") '")
    partes.append(b"ET")
    return b"\n".join(partes)


def paginas_compartilhadas(caminho, paginas, conteudo):
    # 1 catalog, 2 pages, 3 font, 4 content, 5.. pages
    kids = b" ".join(b"%d 0 R" % (5 + i) for i in range(paginas))
    objetos = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Count %d /Kids [%s] >>" % (paginas, kids),
        FONTE,
        fluxo(conteudo),
    ]
    pagina = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources "
              + RECURSOS + b" /Contents 4 0 R >>")
    objetos += [pagina] * paginas
    escrever_pdf(caminho, objetos)


def formas_aninhadas(primeira, niveis):
    """Objects primeira.. : a form drawing one letter, then forms each drawing
    the one before ten times; the last is object primeira + niveis."""
    letra = b"BT /F1 4 Tf 1 0 0 1 100 100 Tm (a) Tj ET"
    objetos = [b"<< /Type /XObject /Subtype /Form /BBox [0 0 595 842] /Resources "
               + RECURSOS + b" /Length %d >>\nstream\n" % len(letra) + letra + b"\nendstream"]
    for n in range(primeira + 1, primeira + niveis + 1):
        desenho = b" ".join([b"/Y Do"] * 10)
        objetos.append(b"<< /Type /XObject /Subtype /Form /BBox [0 0 595 842] /Resources "
                       b"<< /XObject << /Y %d 0 R >> >> /Length %d >>\nstream\n" % (n - 1, len(desenho))
                       + desenho + b"\nendstream")
    return objetos


def sobrepostas(caminho, paginas, niveis):
    # 1 catalog, 2 pages, 3 font, 4 the shared content, 5.. the forms, then
    # the pages: each draws 10**niveis letters in one place, slow to sort out
    # and little text.
    ultima = 5 + niveis
    objetos = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Count %d /Kids [%s] >>" % (
            paginas, b" ".join(b"%d 0 R" % (ultima + 1 + i) for i in range(paginas))),
        FONTE,
        fluxo(b"/X Do"),
    ] + formas_aninhadas(5, niveis)
    pagina = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources "
              b"<< /XObject << /X %d 0 R >> >> /Contents 4 0 R >>" % ultima)
    objetos += [pagina] * paginas
    escrever_pdf(caminho, objetos)


def arvore_reusada(caminho, vazias, niveis):
    # 1 catalog, 2 pages, 3 font, 4 the last page, 5 its content, 6.. the
    # nested forms (6 draws a letter, 7 draws 6 ten times, ...), then the
    # empty pages, each an object of its own (poppler refuses a page tree
    # that lists one object twice).
    primeira = 6
    ultima = primeira + niveis
    vazia0 = ultima + 1
    kids = b" ".join([b"%d 0 R" % (vazia0 + i) for i in range(vazias)] + [b"4 0 R"])
    objetos = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Count %d /Kids [%s] >>" % (vazias + 1, kids),
        FONTE,
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << /X %d 0 R >> >> /Contents 5 0 R >>" % ultima,
        fluxo(b"/X Do /X Do /X Do"),
    ]
    objetos += formas_aninhadas(primeira, niveis)
    objetos += [b"<< /Type /Page /Parent 2 0 R >>"] * vazias
    escrever_pdf(caminho, objetos)


def main(pasta):
    os.makedirs(pasta, exist_ok=True)
    paginas_compartilhadas(os.path.join(pasta, "compartilhadas.pdf"), 12000,
                           linhas_de_texto(40, 60))
    arvore_reusada(os.path.join(pasta, "arvore_reusada.pdf"), 10000, 4)
    sobrepostas(os.path.join(pasta, "sobrepostas.pdf"), 4000, 3)
    paginas_compartilhadas(os.path.join(pasta, "texto_pesado.pdf"), 4000,
                           linhas_de_texto(300, 120, corpo=2))
    with open(os.path.join(raiz, "tests", "data", "extratos", "layout1.txt"), encoding="utf-8") as f:
        texto = f.read()
    extra = "".join("\f" + gerar_lote.pagina_de_lancamentos(p) for p in range(1, 300))
    gerar_pdf.gerar(os.path.join(pasta, "extrato_300.pdf"), texto + extra)


if __name__ == "__main__":
    main(sys.argv[1])
