#!/usr/bin/python3
"""Plays the accountant: opens a workbook with openpyxl, types a value into a
cell, saves it as a spreadsheet program would, and gives the file the last
change time INSTANTE (seconds since 1970).

    editar_planilha.py ARQUIVO CELULA VALOR INSTANTE
"""

import os
import sys

import openpyxl


def main():
    arquivo, celula, valor, instante = sys.argv[1:5]
    wb = openpyxl.load_workbook(arquivo)
    wb.worksheets[0][celula] = valor
    wb.save(arquivo)
    os.utime(arquivo, (int(instante), int(instante)))


if __name__ == "__main__":
    main()
