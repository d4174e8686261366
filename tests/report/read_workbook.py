#!/usr/bin/python3
"""Reads an .xlsx workbook with openpyxl, a reader of its own, and prints what it holds as text
lines of tab-separated fields, for the workbook tests to compare with the reports:

  sheet   NAME
  freeze  SHEET  TOP-LEFT-CELL-BELOW-THE-FROZEN-PANE (or -)
  filter  SHEET  RANGE (or -)
  width   SHEET  COLUMN  WIDTH
  cell    SHEET  ROW  COLUMN  TYPE  VALUE      (rows and columns from 1; empty cells left out)
  chart   SHEET  KIND  TITLE
  series  SHEET  NAME-REF  CATEGORIES-REF  VALUES-REF

TYPE is "number" (VALUE the shortest text that reads back as the same double), "text" (VALUE as
Excel shows it: "_xHHHH_" read as the character it escapes), or openpyxl's type letter of anything
else (a formula "f", a boolean "b"). Backslash, tab, CR and LF in a field are written \\\\, \\t, \\r, \\n.

  /usr/bin/python3 read_workbook.py WORKBOOK.xlsx
"""
import sys

import openpyxl
from openpyxl.utils.escape import unescape


def field(value):
    return str(value).replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r").replace("\n", "\\n")


def emit(*fields):
    sys.stdout.write("\t".join(field(f) for f in fields) + "\n")


def title_of(chart):
    if chart.title is None or chart.title.tx is None or chart.title.tx.rich is None:
        return ""
    return "".join(run.t for paragraph in chart.title.tx.rich.p for run in (paragraph.r or []))


def ref_of(data):
    if data is None:
        return "-"
    for ref in ("strRef", "numRef"):
        found = getattr(data, ref, None)
        if found is not None:
            return found.f
    return "-"


def main():
    workbook = openpyxl.load_workbook(sys.argv[1])
    for sheet in workbook.worksheets:
        emit("sheet", sheet.title)
    for sheet in workbook.worksheets:
        name = sheet.title
        emit("freeze", name, sheet.freeze_panes or "-")
        emit("filter", name, sheet.auto_filter.ref or "-")
        for dimension in sheet.column_dimensions.values():
            if dimension.customWidth and dimension.min:
                for column in range(dimension.min, (dimension.max or dimension.min) + 1):
                    emit("width", name, column, dimension.width)
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                if cell.data_type == "n":
                    emit("cell", name, cell.row, cell.column, "number", repr(float(cell.value)))
                elif cell.data_type == "s":
                    emit("cell", name, cell.row, cell.column, "text", unescape(cell.value))
                else:
                    emit("cell", name, cell.row, cell.column, cell.data_type, cell.value)
        for chart in sheet._charts:
            kind = "/".join(str(part) for part in (type(chart).__name__, getattr(chart, "type", "-"),
                                                  getattr(chart, "grouping", "-")))
            emit("chart", name, kind, title_of(chart))
            for series in chart.series:
                name_ref = series.tx.strRef.f if series.tx is not None and series.tx.strRef is not None else "-"
                emit("series", name, name_ref, ref_of(series.cat), ref_of(series.val))


if __name__ == "__main__":
    main()
