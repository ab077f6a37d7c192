#!/usr/bin/python3
"""Plays the accountant: opens a workbook with openpyxl, fills cells, saves it
as a spreadsheet program would, and gives the file the last change time
INSTANTE (seconds since 1970).

    editar_planilha.py ARQUIVO CELULA VALOR INSTANTE
    editar_planilha.py ARQUIVO JSON INSTANTE

JSON maps cells to what goes in them: a text or a number; {"numero": N,
"formato": "#,##0.00"} for a number with a number format; {"formula": "D6-1",
"valor": N} for a formula with the value a spreadsheet program calculated and
saved beside it (openpyxl itself saves none).
"""

import json
import os
import re
import shutil
import sys
import tempfile
import zipfile

import openpyxl


def com_valores_calculados(arquivo, calculados):
    """Writes each formula's calculated value into the saved sheet, as Calc
    and Excel keep it beside the formula."""
    if not calculados:
        return
    with zipfile.ZipFile(arquivo) as z:
        partes = [(i, z.read(i)) for i in z.infolist()]
    saida = tempfile.NamedTemporaryFile(delete=False, dir=os.path.dirname(arquivo) or ".")
    saida.close()
    with zipfile.ZipFile(saida.name, "w", zipfile.ZIP_DEFLATED) as z:
        for info, dados in partes:
            if info.filename.startswith("xl/worksheets/sheet"):
                texto = dados.decode("utf-8")
                for celula, valor in calculados.items():
                    texto, n = re.subn(
                        r'(<c r="%s"[^>]*>)<f>(.*?)</f>(<v\s*/>|<v>.*?</v>)?' % celula,
                        lambda m: "%s<f>%s</f><v>%s</v>" % (m.group(1), m.group(2), valor),
                        texto)
                    if n != 1:
                        raise SystemExit("fórmula não encontrada em " + celula)
                dados = texto.encode("utf-8")
            z.writestr(info, dados)
    shutil.move(saida.name, arquivo)


def main():
    if len(sys.argv) == 5:
        arquivo, celula, valor, instante = sys.argv[1:5]
        celulas = {celula: valor}
    else:
        arquivo, celulas, instante = sys.argv[1], json.loads(sys.argv[2]), sys.argv[3]
    wb = openpyxl.load_workbook(arquivo)
    ws = wb.worksheets[0]
    calculados = {}
    for celula, valor in celulas.items():
        if isinstance(valor, dict) and "formula" in valor:
            ws[celula] = "=" + valor["formula"]
            calculados[celula] = valor["valor"]
        elif isinstance(valor, dict):
            ws[celula] = valor["numero"]
            ws[celula].number_format = valor["formato"]
        else:
            ws[celula] = valor
    wb.save(arquivo)
    com_valores_calculados(arquivo, calculados)
    os.utime(arquivo, (int(instante), int(instante)))


if __name__ == "__main__":
    main()
