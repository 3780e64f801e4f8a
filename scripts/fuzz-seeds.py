#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into a folder: the samples' books and documents, the
demo's small data files, and a few texts of each kind the targets read."""
import base64
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
out = pathlib.Path(sys.argv[1])

seeds = {
    "FuzzFormula": ["=1+2*3", "=SUM(A1:B5;'Лист 2'!C3)", "=IF(A1>0;\"да\";\"нет\")", "=$A$1&A$2",
                    "SUM(A1:A3,Лист!A1)", "=-(2^3)%", "=ROUND(A1/3;2)", "=\"a\"\"b\"", "=#REF!+1",
                    "=VLOOKUP(A1;A1:B9;2;FALSE)", "=A:A", "=1:3", "=((((1))))"],
    "FuzzCommaText": ["a,b,c", "\"a b\",\"c\"\"d\"", "", "\"\"", "a,,b,", " x , y ", "\"KD,KD_ID,KD_ID\"",
                      "NAME=value,\"P=1,2\""],
    "FuzzKeyText": ["\"101\"", "\"101\",\"02\"", "\"\"", "", "\"a\"\",\"b\"", "\"1,2\",\"3\""],
    "FuzzCalcAnswer": ["<ANSWER CALC_VERSION=\"3\"><ROWS><![CDATA[0=15\r\n1=20,5\r\n]]></ROWS></ANSWER>",
                       "<ANSWER CALC_VERSION=\"1\"><ROWS><![CDATA[]]></ROWS></ANSWER>", "", "not xml",
                       "<ANSWER CALC_VERSION=\"2\"><ROWS>text</ROWS></ANSWER>",
                       "<ANSWER CALC_VERSION=\"2\"><ROWS><![CDATA[x=1\r\n]]></ROWS></ANSWER>"],
    "FuzzCsv": ["KD,SUM\n101,5\n102,6\n", "\"a,b\",c\n1,2\n", "", "x\n\"unterminated\n"],
}
for target, texts in seeds.items():
    folder = out / target
    folder.mkdir(parents=True, exist_ok=True)
    for i, text in enumerate(texts):
        (folder / f"seed{i}").write_text(text, encoding="utf-8")

books = out / "FuzzXlsx"
documents = out / "FuzzDocument"
books.mkdir(parents=True, exist_ok=True)
documents.mkdir(parents=True, exist_ok=True)
for sample in sorted((root / "samples").glob("*.xml")):
    text = sample.read_text(encoding="utf-8")
    (documents / sample.name).write_text(text, encoding="utf-8")
    for i, content in enumerate(re.findall(r"<!\[CDATA\[(.*?)\]\]>", text, re.S)):
        (books / f"{sample.stem}-{i}.xlsx").write_bytes(base64.b64decode("".join(content.split())))
for data in sorted((root / "samples" / "demo").glob("*.csv")):
    if data.stat().st_size < 20000:
        (out / "FuzzCsv" / data.name).write_bytes(data.read_bytes())
