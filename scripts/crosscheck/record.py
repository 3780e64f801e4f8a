#!/usr/bin/python3
"""Records the office suite's values of the engine's function table tests.

    scripts/crosscheck/record.py FAMILY... [--work /tmp/crosscheck-record]

Each family is a list of formulas in the user dialect (";" between arguments, "." decimal point,
no cell references) in families.py. The suite computes them headless with recalculation on load
forced; the answer is printed as the rows of a C++ table, {"=FORMULA", value}, to paste into the
family's test in tests/engine/. The values are the suite's: nobody types them. The book goes
through the engine's own book stream first (resave), so that the functions newer than the format's
first list reach the suite written as files write them ("_xlfn.CONCAT").

An entry (FORMULA, ROWS, COLUMNS) is an array formula entered over that many cells; its row is
{"=FORMULA", ROWS, COLUMNS, {the values of its cells row by row}}.
"""

import argparse
import math
import pathlib
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing of the run stays in the source tree
import families  # noqa: E402
from crosscheck import ROOT, build_resave, office_convert, office_values  # noqa: E402

import openpyxl  # noqa: E402


def to_file_dialect(formula):
    """The user dialect's ";" between arguments (and columns of arrays) becomes the file's ",", the
    "|" between rows of arrays ";"; texts stay as they are."""
    out, quoted = [], False
    for ch in formula:
        if ch == '"':
            quoted = not quoted
        out.append({";": ",", "|": ";"}.get(ch, ch) if not quoted else ch)
    return "".join(out)


def cxx(value):
    if value is None:
        return 'text("")'  # the reader sees no cell where a formula gives an empty text
    kind, v = value
    if kind == "n":
        if v == int(v) and abs(v) < 1e15:
            return f"num({int(v)})"
        return f"num({v!r})"
    if kind == "b":
        return f"boolean({'true' if v else 'false'})"
    if kind == "e":
        names = {"#NULL!": "Null", "#DIV/0!": "Div0", "#VALUE!": "Value", "#REF!": "Ref", "#NAME?": "Name",
                 "#NUM!": "Num", "#N/A": "NA"}
        return f"error(ErrorCode::{names[v]})"
    escaped = v.replace("\\", "\\\\").replace('"', '\\"')
    return f'text("{escaped}")'


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("families", nargs="+", help=f"of: {', '.join(families.FAMILIES)}")
    parser.add_argument("--work", default="/tmp/crosscheck-record")
    parser.add_argument("--locale", default="en-US")
    parser.add_argument("--build", default=str(ROOT / "build"), help="the build folder")
    args = parser.parse_args()
    work = pathlib.Path(args.work).resolve()
    work.mkdir(parents=True, exist_ok=True)
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Checks"
    for cell, value in families.DATA.items():
        sheet[cell] = value
        if isinstance(value, str) and value.startswith("="):
            sheet[cell].data_type = "s"  # a criterion such as "=Apple" is a text, not a formula
    placed = []  # (formula, first row, rows, columns, entered as an array formula)
    row = 1
    for family in args.families:
        for entry in families.FAMILIES[family]:
            formula, rows, columns = (entry, 1, 1) if isinstance(entry, str) else entry
            cell = sheet.cell(row=row, column=1, value="=" + to_file_dialect(formula))
            if not isinstance(entry, str):
                last = sheet.cell(row=row + rows - 1, column=columns)
                sheet.formula_attributes[cell.coordinate] = {"t": "array",
                                                             "ref": f"{cell.coordinate}:{last.coordinate}"}
            placed.append((formula, row, rows, columns, not isinstance(entry, str)))
            row += rows
    written = work / "written.xlsx"
    book.save(written)
    path = work / "record.xlsx"
    subprocess.run([str(build_resave(pathlib.Path(args.build).resolve(), work)), str(written), str(path)], check=True)
    values = office_values(office_convert(path, work, True, args.locale))
    ours = office_values(path)
    differences = 0

    def differs(formula, cell, known=None):
        theirs, mine = values.get(cell), ours.get(cell)
        same = mine == theirs or (mine and theirs and mine[0] == theirs[0] == "n" and
                                  math.isclose(mine[1], theirs[1], rel_tol=1e-12, abs_tol=1e-300))
        if known and mine and mine[0] == known[0][0] == "n":
            same = math.isclose(mine[1], known[0][1], rel_tol=1e-12)
        if not same and not (known and mine == known[0]):
            print(f"differs: {formula} at {cell}: engine {mine}, suite {theirs}", file=sys.stderr)
            return 1
        return 0

    for formula, first, rows, columns, array in placed:
        escaped = formula.replace("\\", "\\\\").replace('"', '\\"')
        if array:
            cells = [f"Checks!{openpyxl.utils.get_column_letter(c + 1)}{first + r}"
                     for r in range(rows) for c in range(columns)]
            known = families.COMMON_PROGRAM.get((formula, rows, columns))
            shown = known[0] if known else [values.get(c) for c in cells]
            reason = f"  // {known[1]}" if known else ""
            print(f'        {{"={escaped}", {rows}, {columns}, {{{", ".join(cxx(v) for v in shown)}}}}},{reason}')
            differences += sum(differs(formula, c, known and (v, None)) for c, v in zip(cells, shown))
            continue
        cell = f"Checks!A{first}"
        known = families.COMMON_PROGRAM.get(formula)
        lacking = values.get(cell) == ("e", "#NAME?") and formula.startswith(families.SUITE_LACKS)
        if known:
            print(f'        {{"={escaped}", {cxx(known[0])}}},  // {known[1]}')
        elif lacking:
            print(f'        {{"={escaped}", {cxx(ours.get(cell))}}},  // not in the suite: the engine\'s value')
        else:
            print(f'        {{"={escaped}", {cxx(values.get(cell))}}},')
        if not lacking:
            differences += differs(formula, cell, known)
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
