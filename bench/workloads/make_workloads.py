#!/usr/bin/env python3
"""Writes the whole-process workloads as .xlsx files the way a script would: no cached values,
no styles, one sheet.

  W1        ROWS rows: a value in A and three formulas over it in B..D, each written out in full
  W1shared  the same book with each formula column written as one shared formula
  W2        a chain A1=1, A{r}=A{r-1}+1 over ROWS cells
  W4        a 5,000-row budget: label, quantity, price, ROUND/IF/SUM per row and a totals row

Usage: make_workloads.py OUTDIR [ROWS]   (ROWS defaults to 100000; W4 always has 5,000 rows)
"""
import os
import sys
import zipfile
from xml.sax.saxutils import escape

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
</Types>"""
ROOT_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>"""
WORKBOOK = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Data" sheetId="1" r:id="rId1"/></sheets>
</workbook>"""
WORKBOOK_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
</Relationships>"""
SHEET_HEAD = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
              '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>')
SHEET_TAIL = '</sheetData></worksheet>'


def number(ref, v):
    return f'<c r="{ref}"><v>{v}</v></c>'


def text(ref, s):
    return f'<c r="{ref}" t="inlineStr"><is><t>{escape(s)}</t></is></c>'


def formula(ref, f):
    return f'<c r="{ref}"><f>{escape(f)}</f></c>'


def shared(ref, si, f=None, span=None):
    if f is None:
        return f'<c r="{ref}"><f t="shared" si="{si}"/></c>'
    return f'<c r="{ref}"><f t="shared" ref="{span}" si="{si}">{escape(f)}</f></c>'


def write_book(path, rows):
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED, compresslevel=6) as z:
        z.writestr('[Content_Types].xml', CONTENT_TYPES)
        z.writestr('_rels/.rels', ROOT_RELS)
        z.writestr('xl/workbook.xml', WORKBOOK)
        z.writestr('xl/_rels/workbook.xml.rels', WORKBOOK_RELS)
        parts = [SHEET_HEAD]
        for r, cells in enumerate(rows, start=1):
            parts.append(f'<row r="{r}">' + ''.join(cells) + '</row>')
        parts.append(SHEET_TAIL)
        z.writestr('xl/worksheets/sheet1.xml', ''.join(parts))


W1_FORMULAS = ('A{r}*2', 'B{r}+A{r}*0.5', 'IF(C{r}>100,C{r}-100,0)')


def w1(n, shared_formulas):
    for r in range(1, n + 1):
        cells = [number(f'A{r}', r * 1.25)]
        for i, f in enumerate(W1_FORMULAS):
            ref = f'{"BCD"[i]}{r}'
            if not shared_formulas:
                cells.append(formula(ref, f.format(r=r)))
            elif r == 1:
                cells.append(shared(ref, i, f.format(r=r), f'{"BCD"[i]}1:{"BCD"[i]}{n}'))
            else:
                cells.append(shared(ref, i))
        yield cells


def w2(n):
    yield [number('A1', 1)]
    for r in range(2, n + 1):
        yield [formula(f'A{r}', f'A{r - 1}+1')]


def w4(n=5000):
    yield [text('A1', 'Статья'), text('B1', 'Кол-во'), text('C1', 'Цена'), text('D1', 'Сумма'),
           text('E1', 'Скидка'), text('F1', 'Итого')]
    for r in range(2, n + 2):
        yield [text(f'A{r}', f'Статья {r - 1}'), number(f'B{r}', (r * 7) % 23 + 1),
               number(f'C{r}', round(((r * 37) % 1000) / 7 + 0.5, 2)),
               formula(f'D{r}', f'ROUND(B{r}*C{r},2)'),
               formula(f'E{r}', f'IF(D{r}>1000,ROUND(D{r}*0.05,2),0)'),
               formula(f'F{r}', f'SUM(D{r}:E{r})-E{r}*2')]
    t = n + 2
    yield [text(f'A{t}', 'Всего')] + [formula(f'{c}{t}', f'SUM({c}2:{c}{n + 1})') for c in 'BDEF'] + \
          [formula(f'G{t}', f'IF(F{t}>0,ROUND(E{t}/F{t},4),0)')]


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    out = sys.argv[1]
    n = int(sys.argv[2]) if len(sys.argv) == 3 else 100000
    os.makedirs(out, exist_ok=True)
    suffix = '' if n == 100000 else f'-{n}'
    write_book(os.path.join(out, f'W1{suffix}.xlsx'), w1(n, False))
    write_book(os.path.join(out, f'W1shared{suffix}.xlsx'), w1(n, True))
    write_book(os.path.join(out, f'W2{suffix}.xlsx'), w2(n))
    write_book(os.path.join(out, 'W4.xlsx'), w4())


if __name__ == '__main__':
    main()
