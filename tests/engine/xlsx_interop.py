"""Reads and writes workbooks with openpyxl, an independent implementation of the format, for
the book stream's interoperability tests.

  xlsx_interop.py read BOOK.xlsx   prints what openpyxl sees in the book as JSON
  xlsx_interop.py write FOLDER     writes the sample workbooks the tests load
"""

import datetime
import json
import sys

import openpyxl
from openpyxl.styles import Alignment, Border, Font, PatternFill, Protection, Side
from openpyxl.styles.colors import Color
from openpyxl.utils.datetime import CALENDAR_MAC_1904


def color_of(color):
    if color is None:
        return None
    if color.type == "rgb":
        return {"rgb": color.rgb}
    if color.type == "indexed":
        return {"indexed": color.indexed}
    if color.type == "theme":
        return {"theme": color.theme, "tint": color.tint}
    return None


def describe(path):
    wb = openpyxl.load_workbook(path)
    sheets = []
    for ws in wb.worksheets:
        cells = {}
        for row in ws.iter_rows():
            for c in row:
                if c.value is None:
                    continue
                value = c.value
                if isinstance(value, (datetime.datetime, datetime.date)):
                    value = value.isoformat()
                cells[c.coordinate] = {
                    "type": c.data_type,
                    "value": value,
                    "bold": bool(c.font.b),
                    "italic": bool(c.font.i),
                    "size": c.font.sz,
                    "font": c.font.name,
                    "color": color_of(c.font.color),
                    "fill": c.fill.fill_type,
                    "fg": color_of(c.fill.fgColor),
                    "format": c.number_format,
                    "horizontal": c.alignment.horizontal,
                    "wrap": bool(c.alignment.wrap_text),
                    "locked": bool(c.protection.locked),
                }
        sheets.append({
            "title": ws.title,
            "state": ws.sheet_state,
            "freeze": ws.freeze_panes,
            "merged": sorted(str(r) for r in ws.merged_cells.ranges),
            "protected": bool(ws.protection.sheet),
            "columns": {k: {"width": d.width, "hidden": bool(d.hidden)} for k, d in ws.column_dimensions.items()},
            "rows": {str(k): {"height": d.height, "hidden": bool(d.hidden)} for k, d in ws.row_dimensions.items()},
            "cells": cells,
        })
    json.dump({"active": wb.index(wb.active), "sheets": sheets}, sys.stdout, ensure_ascii=False)


def write_samples(folder):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Данные"
    ws["A1"] = "Текст"
    ws["B1"] = 1.5
    ws["C1"] = True
    ws["D1"] = datetime.datetime(2024, 3, 1, 12, 0)
    ws["A2"] = 10
    ws["B2"] = "=SUM(A1:A2,B1)*2"
    ws["C2"] = "=UNKNOWNFN(A2)"
    ws["D2"] = "=IF(A2>5,\"да\",\"нет\")"
    ws["A1"].font = Font(name="Arial", bold=True, size=14, color=Color(theme=4, tint=0.4))
    ws["B1"].fill = PatternFill("solid", fgColor="FF00FF00")
    ws["B1"].number_format = "0.000"
    ws["B1"].alignment = Alignment(horizontal="center", wrap_text=True)
    ws["B1"].border = Border(left=Side(style="thin", color="FFFF0000"))
    ws.column_dimensions["A"].width = 20
    ws.column_dimensions["C"].hidden = True
    ws.row_dimensions[2].height = 30
    ws.merge_cells("A4:C5")
    ws.freeze_panes = "C1"
    hidden = wb.create_sheet("Скрытый")
    hidden["A1"] = 7
    hidden.sheet_state = "hidden"
    locked = wb.create_sheet("Защита")
    locked["A1"] = "закрыто"
    locked["B1"] = "открыто"
    locked["B1"].protection = Protection(locked=False)
    locked.protection.sheet = True
    wb.save(f"{folder}/basic.xlsx")

    mac = openpyxl.Workbook()
    mac.epoch = CALENDAR_MAC_1904
    mac.active["A1"] = datetime.date(2024, 3, 1)
    mac.active["B1"] = 100
    mac.save(f"{folder}/mac1904.xlsx")


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("read", "write"):
        sys.exit(__doc__)
    if sys.argv[1] == "read":
        describe(sys.argv[2])
    else:
        write_samples(sys.argv[2])
