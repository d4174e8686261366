#!/usr/bin/env python3
"""Prints the first lines of a take-off report for `make demo`, one line per row, each field as
"name=value" with the empty fields left out: the report's quoting (a value holding the separator)
read as a spreadsheet reads it.

  python3 scripts/show_report.py REPORT [--rows N] [--columns NAME,NAME,...] [--label COLUMN,COLUMN]
"""
import argparse
import csv


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("report")
    parser.add_argument("--rows", type=int, default=3)
    parser.add_argument("--columns", help="only these columns, comma-separated")
    parser.add_argument("--separator", default=";")
    args = parser.parse_args()
    keep = set(args.columns.split(",")) if args.columns else None
    with open(args.report, encoding="utf-8-sig", newline="") as f:
        rows = csv.reader(f, delimiter=args.separator)
        header = next(rows)
        for n, row in enumerate(rows):
            if n == args.rows:
                break
            fields = [f"{name}={value}" for name, value in zip(header, row)
                      if value and (keep is None or name in keep)]
            print("  " + " | ".join(fields))


if __name__ == "__main__":
    main()
