#!/usr/bin/python3
"""Prints a workbook as LibreOffice does (headless, to PDF) and reports, as
one JSON object, what the print check looks at: each page's size, whether
it holds the table's first and last headings (so no column went to a page
of its own), and on the first page the words of the declaration between the
heading and the title, with whether any of them lies over either.

    conferir_impressao.py ARQUIVO.xlsx PASTA_DE_SAIDA
"""

import glob
import html
import json
import os
import re
import subprocess
import sys


def paginas(pdf):
    """The words of each page with their boxes, as pdftotext -bbox gives them."""
    texto = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True,
                           capture_output=True, text=True).stdout
    saida = []
    for pagina in re.findall(r'<page width="([\d.]+)" height="([\d.]+)">(.*?)</page>', texto,
                             re.S):
        palavras = [
            {"x0": float(a), "y0": float(b), "x1": float(c), "y1": float(d),
             "t": html.unescape(t)}
            for a, b, c, d, t in re.findall(
                r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">'
                r'(.*?)</word>', pagina[2])]
        saida.append({"w": float(pagina[0]), "h": float(pagina[1]), "palavras": palavras})
    return saida


def main():
    arquivo, destino = sys.argv[1], sys.argv[2]
    perfil = "file://" + os.path.join(destino, "perfil")
    subprocess.run(["soffice", "-env:UserInstallation=" + perfil, "--headless",
                    "--convert-to", "pdf", "--outdir", destino, arquivo],
                   check=True, capture_output=True, timeout=240)
    pdf = glob.glob(os.path.join(destino, "*.pdf"))[0]
    pags = paginas(pdf)
    relatorio = {"pdf": pdf, "paginas": []}
    for p in pags:
        textos = [w["t"] for w in p["palavras"]]
        relatorio["paginas"].append({
            "largura": p["w"], "altura": p["h"],
            "primeira_coluna": "Cód." in textos, "ultima_coluna": "Observação" in textos,
        })
    primeira = pags[0]["palavras"] if pags else []
    cabeca = [w for w in primeira if w["t"] == "DECLARAÇÃO"]
    titulo = [w for w in primeira if w["t"] == "Relação"]
    if cabeca and titulo:
        c, inicio_titulo = cabeca[0], titulo[0]["y0"]
        # Every word above the title's line but the heading itself.
        meio = [w for w in primeira if w is not c and w["y0"] < inicio_titulo - 0.5]
        meio.sort(key=lambda w: (round(w["y0"]), w["x0"]))
        relatorio["declaracao"] = " ".join(w["t"] for w in meio)
        relatorio["sobre_o_cabecalho"] = any(w["y0"] < c["y1"] and w["y1"] > c["y0"]
                                             for w in meio)
        relatorio["sobre_o_titulo"] = any(w["y1"] > inicio_titulo for w in meio)
    json.dump(relatorio, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
