#!/usr/bin/python3
"""Prints an .xls file as xlrd reads it, for tests that need a reader they did not write.

  read_xls.py FILE             the sheets and their cells, one line each:
                                 sheet NAME NROWS NCOLS
                                 cell ROW COLUMN TYPE VALUE   (cells xlrd reads as non-empty;
                                 a number's VALUE is its shortest round-trip repr)
  read_xls.py --stream FILE OUT  writes the file's Workbook stream to OUT

Anything xlrd logs while reading (a warning about the container, say) is printed as
"log TEXT" lines, so a comparison with the expected lines fails on it.

Texts are escaped so the output is plain ASCII: printable ASCII other than the backslash
stands for itself, every other UTF-16 code unit is written \\uXXXX (lower-case hex).
"""

import io
import sys

import xlrd
import xlrd.compdoc


def escape(text):
    units = text.encode("utf-16-le")
    out = []
    for i in range(0, len(units), 2):
        unit = units[i] | (units[i + 1] << 8)
        if 0x20 <= unit <= 0x7E and unit != 0x5C:
            out.append(chr(unit))
        else:
            out.append("\\u%04x" % unit)
    return "".join(out)


def print_log(log):
    for line in log.getvalue().splitlines():
        if line.strip():
            print("log " + escape(line))


def print_workbook(path):
    log = io.StringIO()
    with open(path, "rb") as f:
        data = f.read()
    book = xlrd.open_workbook(file_contents=data, logfile=log)
    for sheet in book.sheets():
        print("sheet %s %d %d" % (escape(sheet.name), sheet.nrows, sheet.ncols))
        for row in range(sheet.nrows):
            for column in range(sheet.ncols):
                cell = sheet.cell(row, column)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                kind = xlrd.sheet.ctype_text.get(cell.ctype, str(cell.ctype))
                value = repr(cell.value) if cell.ctype == xlrd.XL_CELL_NUMBER else str(cell.value)
                print("cell %d %d %s %s" % (row, column, kind, escape(value)))
    print_log(log)


def extract_stream(path, out_path):
    log = io.StringIO()
    with open(path, "rb") as f:
        data = f.read()
    doc = xlrd.compdoc.CompDoc(data, logfile=log)
    stream = doc.get_named_stream("Workbook")
    if stream is None:
        raise SystemExit("no Workbook stream")
    with open(out_path, "wb") as f:
        f.write(stream)
    print_log(log)


def main(argv):
    if len(argv) == 2:
        print_workbook(argv[1])
    elif len(argv) == 4 and argv[1] == "--stream":
        extract_stream(argv[2], argv[3])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
