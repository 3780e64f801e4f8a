#!/usr/bin/python3
"""Cross-checks the engine's formula results and the workbooks it writes against an office suite.

How to run (a developer tool; the test suite does not need it):
    apt-get install -y --no-install-recommends libreoffice-calc-nogui   # once; needs python3-openpyxl
    cmake --build build                                                  # the tabulon tool and engine
    scripts/crosscheck/crosscheck.py [--build build] [--work /tmp/crosscheck] [--all] [SAVED.xlsx...]

What it does:
 1. writes a workbook of fixture values and formulas without cached values (cases.py);
 2. `tabulon eval` computes it, and the engine library alone (resave.cpp, compiled against the
    built library) loads, recalculates and saves it with its own book stream: the values cached
    there must be eval's, but for the functions the package registers in place of built-in ones
    (SUMIF), which the library computes as the common programs do;
 3. the office suite opens it headless with recalculation on load forced ("always recalculate" in a
    private user profile), saves it as .xlsx, and the cached values it wrote are read back;
 4. the office suite opens the engine-saved book twice, once
    keeping the cached numbers the engine wrote (what a user sees on opening) and once
    recalculating (whether it reads our formulas as we meant them);
 5. workbooks named on the command line (saved by the engine, e.g. the book inside a document)
    are opened in the suite the same two ways and compared with `tabulon eval`.
Lines of differences are printed; those understood (cases.KNOWN, with the reason) and numbers that
differ only in the last bits (the suite caches 15 digits) are counted apart and shown with --all.
The exit status is 1 when a difference is not understood.
"""

import argparse
import datetime
import math
import pathlib
import shutil
import subprocess
import sys
import warnings

import openpyxl


def serial_day(moment):
    """The day count of the 1900 date system (day 60 being the fictitious 1900-02-29)."""
    if isinstance(moment, datetime.time):  # a time of day alone
        return (moment.hour * 3600 + moment.minute * 60 + moment.second + moment.microsecond / 1e6) / 86400
    if not isinstance(moment, datetime.datetime):
        moment = datetime.datetime.combine(moment, datetime.time())
    days = (moment - datetime.datetime(1899, 12, 30)).total_seconds() / 86400
    return days if days >= 61 else days - 1 if days >= 1 else days

sys.dont_write_bytecode = True  # nothing of the run stays in the source tree
import cases  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent

# The private profile's settings: recalculate formulas of .xlsx files on load always (0) or never (1),
# in a locale (TEXT, numbers turned into texts and texts read as numbers follow it).
PROFILE = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>{mode}</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="ODFRecalcMode" oor:op="fuse"><value>{mode}</value></prop></item>
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" oor:op="fuse"><value>{locale}</value></prop></item>
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooLocale" oor:op="fuse"><value>{locale}</value></prop></item>
</oor:items>
"""


# Functions the package registers in place of the built-in ones.
PACKAGE_OWN = ("SUMIF(",)


def write_book(path):
    book = openpyxl.Workbook()
    data = book.active
    data.title = "Data"
    for cell, value in {**cases.FIXTURE, **{c: "=" + f for c, f in cases.FIXTURE_FORMULAS.items()}}.items():
        data[cell] = value
    other = book.create_sheet("My Data")
    for cell, value in {**cases.OTHER_SHEET, **{c: "=" + f for c, f in cases.OTHER_SHEET_FORMULAS.items()}}.items():
        other[cell] = value
    checks = book.create_sheet("Checks")
    for row, formula in enumerate(cases.CHECKS, start=1):
        checks.cell(row=row, column=1, value="=" + formula)
    book.save(path)


def formulas():
    """Cell name -> formula text, for the report."""
    out = {f"Data!{c}": f for c, f in cases.FIXTURE_FORMULAS.items()}
    out.update({f"My Data!{c}": f for c, f in cases.OTHER_SHEET_FORMULAS.items()})
    out.update({f"Checks!A{r}": f for r, f in enumerate(cases.CHECKS, start=1)})
    return out


def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def engine_values(tabulon, book):
    run = subprocess.run([str(tabulon), "eval", str(book)], capture_output=True, text=True, check=True)
    values = {}
    for line in run.stdout.splitlines():
        cell, kind, value = line.split("\t", 2)
        if kind == "n":
            values[cell] = ("n", float(value))
        elif kind == "b":
            values[cell] = ("b", value == "TRUE")
        else:
            values[cell] = (kind, unescape(value))
    return values


def office_convert(book, outdir, recalc, locale):
    """The book as the office suite saves it after opening it; recalculating on load or not."""
    profile = outdir / f"profile-{'recalc' if recalc else 'keep'}-{locale}"
    user = profile / "user"
    user.mkdir(parents=True, exist_ok=True)
    (user / "registrymodifications.xcu").write_text(PROFILE.format(mode=0 if recalc else 1, locale=locale))
    target = outdir / ("recalc" if recalc else "keep")
    target.mkdir(exist_ok=True)
    subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--norestore",
                    "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", str(target), str(book)],
                   capture_output=True, check=True, timeout=300)
    return target / book.name


def office_values(book):
    values = {}
    warnings.filterwarnings("ignore", module="openpyxl")  # dates out of its range: read as errors
    wb = openpyxl.load_workbook(book, data_only=True)
    for ws in wb.worksheets:
        for row in ws.iter_rows():
            for c in row:
                if c.value is None:
                    continue
                name = f"{ws.title}!{c.coordinate}"
                if c.data_type == "e":
                    values[name] = ("e", c.value)
                elif isinstance(c.value, (datetime.datetime, datetime.date, datetime.time)):
                    values[name] = ("n", serial_day(c.value))  # a date format, read back
                elif isinstance(c.value, bool):
                    values[name] = ("b", c.value)
                elif isinstance(c.value, (int, float)):
                    values[name] = ("n", float(c.value))
                else:
                    values[name] = ("s", str(c.value))
    return values


def show(v):
    if v is None:
        return "(empty)"
    kind, value = v
    if kind == "n":
        return repr(value)
    if kind == "s":
        return '"' + (value if len(value) <= 40 else value[:20] + f"…({len(value)} characters)") + '"'
    return str(value)


def compare(title, ours, theirs, texts, show_all):
    """Prints the cells where the two differ; answers the number of differences not understood."""
    differ, close, known = [], [], []
    for cell in sorted(set(ours) | set(theirs), key=cell_order):
        a, b = ours.get(cell), theirs.get(cell)
        if a == b:
            continue
        if a and b and a[0] == b[0] == "n" and math.isclose(a[1], b[1], rel_tol=1e-14, abs_tol=1e-300):
            close.append((cell, a, b))
        elif {a, b} == {None, ("s", "")}:
            continue  # the reader sees no cell where a formula gives an empty text
        elif texts.get(cell) in cases.KNOWN:
            known.append((cell, a, b))
        else:
            differ.append((cell, a, b))
    print(f"== {title}: {len(differ)} differences, {len(known)} understood, {len(close)} in the last bits")
    for cell, a, b in differ:
        print(f"  {cell:12} {texts.get(cell, ''):40} ours {show(a):28} theirs {show(b)}")
    if show_all:
        for cell, a, b in known + close:
            reason = cases.KNOWN.get(texts.get(cell), "last bits")
            print(f"  ({cell:10} {texts.get(cell, ''):40} ours {show(a):28} theirs {show(b)}: {reason})")
    return len(differ)


def cell_order(cell):
    sheet, ref = cell.split("!")
    col = "".join(ch for ch in ref if ch.isalpha())
    return sheet, int(ref[len(col):]), len(col), col


def build_resave(build, work):
    exe = work / "resave"
    qt = subprocess.run(["pkg-config", "--cflags", "--libs", "Qt6Core", "libzip", "zlib"], capture_output=True,
                        text=True, check=True).stdout.split()
    subprocess.run(["g++", "-std=c++20", "-O1", "-fPIC", f"-I{ROOT / 'src'}", str(HERE / "resave.cpp"),
                    str(build / "libtabulon_engine.a"), *qt, "-o", str(exe)], check=True)
    return exe


def book_formulas(book):
    """Cell name -> formula text of a workbook written elsewhere."""
    wb = openpyxl.load_workbook(book)
    return {f"{ws.title}!{c.coordinate}": c.value[1:] for ws in wb.worksheets for row in ws.iter_rows()
            for c in row if c.data_type == "f" and isinstance(c.value, str)}


def check_saved(saved, ours, texts, work, locale, show_all):
    """An engine-saved workbook in the suite: the numbers it shows on opening, and what it computes
    from our formulas. Answers the differences not understood and the suite's values."""
    # The suite trusts only the numbers cached by a writer it does not know and recomputes the
    # other formula results even when told not to, so only numbers show what we cached.
    shown = office_values(office_convert(saved, work, False, locale))
    numbers = {cell: v for cell, v in ours.items() if v[0] == "n" or cell not in texts}
    failures = compare(f"{saved.name} opened as saved vs engine (numbers)", numbers,
                       {cell: shown.get(cell) for cell in numbers}, texts, show_all)
    return failures, office_values(office_convert(saved, work, True, locale))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(ROOT / "build"), help="the build folder")
    parser.add_argument("--work", default="/tmp/crosscheck", help="where the workbooks go")
    parser.add_argument("--all", action="store_true", help="also show the understood differences")
    parser.add_argument("--locale", default="en-US",
                        help="the suite's locale (en-US: the known differences are TEXT's names of days and months; "
                             "ru-RU, the engine's display locale: numbers turn into texts with a comma)")
    parser.add_argument("books", nargs="*", help="workbooks the engine saved, checked as they are")
    args = parser.parse_args()
    build, work = pathlib.Path(args.build).resolve(), pathlib.Path(args.work).resolve()
    if not shutil.which("soffice"):
        sys.exit("crosscheck: soffice not found (apt-get install libreoffice-calc-nogui)")
    tabulon = build / "apps" / "tabulon"
    work.mkdir(parents=True, exist_ok=True)
    book = work / "crosscheck.xlsx"
    write_book(book)
    texts = formulas()
    print(f"{len(texts)} formulas in {book}")

    ours = engine_values(tabulon, book)
    saved = work / "saved" / "engine-saved.xlsx"
    saved.parent.mkdir(exist_ok=True)
    subprocess.run([str(build_resave(build, work)), str(book), str(saved)], check=True)
    # The tool registers the package's functions, whose SUMIF differs from the common one on
    # purpose; the engine alone (resave) computes the built-in one, and its book caches that.
    cached = office_values(saved)
    package_own = {cell for cell, f in texts.items() if f.startswith(PACKAGE_OWN)}
    failures = compare("cached in the engine-saved book vs tabulon eval (no package functions)",
                       {c: v for c, v in ours.items() if c not in package_own},
                       {c: v for c, v in cached.items() if c not in package_own}, texts, args.all)
    builtin = {**ours, **{cell: cached.get(cell) for cell in package_own}}
    theirs = office_values(office_convert(book, work, True, args.locale))
    failures += compare("engine vs office suite", builtin, theirs, texts, args.all)

    more, recalculated = check_saved(saved, builtin, texts, work, args.locale, args.all)
    failures += more + compare("engine-saved book recalculated vs original recalculated", theirs,
                               recalculated, texts, args.all)

    for path in map(pathlib.Path, args.books):
        texts = book_formulas(path)
        ours = engine_values(tabulon, path)
        print(f"{len(texts)} formulas in {path}")
        more, recalculated = check_saved(path, ours, texts, work, args.locale, args.all)
        failures += more + compare(f"{path.name} recalculated vs engine", ours, recalculated, texts, args.all)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
