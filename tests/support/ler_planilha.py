#!/usr/bin/python3
"""Reads a workbook back with openpyxl and prints, as one JSON object, what the
workbook tests check: sheets, merged ranges, column widths, row heights, and
every cell present in the file with its value, type, font, alignment and
border, and the page setup. openpyxl normally swaps the cells covered by a merged range for empty
stand-ins; the cells are read from a second load that keeps them as written.

    ler_planilha.py ARQUIVO.xlsx
"""

import json
import sys

import openpyxl
from openpyxl.worksheet.worksheet import Worksheet


def cor(c):
    if c is None:
        return None
    return {"type": c.type, "value": c.value if isinstance(c.value, (str, int)) else None}


def lado(s):
    return {"style": s.style, "color": cor(s.color)}


def celula(c):
    f, a, b = c.font, c.alignment, c.border
    return {
        "value": c.value,
        "type": c.data_type,
        "number_format": c.number_format,
        "fill": c.fill.fill_type,
        "font": {"b": bool(f.b), "i": bool(f.i), "sz": f.sz, "name": f.name, "color": cor(f.color)},
        "alignment": {"horizontal": a.horizontal, "vertical": a.vertical,
                      "wrap": bool(a.wrap_text)},
        "border": {"left": lado(b.left), "right": lado(b.right), "top": lado(b.top),
                   "bottom": lado(b.bottom), "diagonal": b.diagonal.style},
    }


def main():
    wb = openpyxl.load_workbook(sys.argv[1])
    ws = wb.worksheets[0]
    Worksheet._clean_merge_range = lambda self, mcr: None
    celulas = openpyxl.load_workbook(sys.argv[1]).worksheets[0]._cells
    saida = {
        "sheets": wb.sheetnames,
        "merges": sorted(str(m) for m in ws.merged_cells.ranges),
        "columns": {k: {"width": d.width, "custom": bool(d.customWidth)}
                    for k, d in ws.column_dimensions.items() if d.customWidth},
        "rows": {str(k): {"height": d.height, "custom": bool(d.customHeight)}
                 for k, d in ws.row_dimensions.items() if d.customHeight},
        "freeze": ws.freeze_panes,
        "filter": ws.auto_filter.ref,
        "cells": {c.coordinate: celula(c) for c in celulas.values()},
        "print": {
            "paper": int(ws.page_setup.paperSize or 0),
            "orientation": ws.page_setup.orientation,
            "area": ",".join(ws.print_area) if isinstance(ws.print_area, list)
                    else ws.print_area,
            "fit": bool(ws.sheet_properties.pageSetUpPr is not None
                        and ws.sheet_properties.pageSetUpPr.fitToPage),
            # Absent, both count as 1 in the format.
            "fit_width": int(1 if ws.page_setup.fitToWidth is None else ws.page_setup.fitToWidth),
            "fit_height": int(1 if ws.page_setup.fitToHeight is None
                              else ws.page_setup.fitToHeight),
            "title_rows": ws.print_title_rows,
            "center_h": bool(ws.print_options.horizontalCentered),
        },
    }
    json.dump(saida, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
