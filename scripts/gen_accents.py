#!/usr/bin/env python3
"""Writes data/QTO-accents.txt, the substitution file that comes with the program.

One line per IFC form of a character: the IFC form, an HTML form and the character in UTF-8,
separated by single spaces. Every character of ISO 8859-1's upper half gets its three IFC forms
(\\X2\\00E9\\X0\\, \\X\\E9 and \\S\\i); the euro sign and the typographic quotes and dashes get
their \\X2\\ form. The last lines turn the HTML forms that the conversion writes for characters
that would otherwise split a class-file cell back into those characters when a project is loaded.

Run from the repository's top folder: python3 scripts/gen_accents.py
"""
from html.entities import codepoint2name
from pathlib import Path

EXTRA = [0x20AC, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2013, 0x2014]
# \S\c cannot stand for these: a blank splits the line, and a quote or backslash has its own
# escape in a STEP string.
NO_S_FORM = {" ", "'", "\\"}


def html_form(code):
    name = codepoint2name.get(code)
    return f"&{name};" if name else f"&#{code};"


def lines():
    for code in range(0xA0, 0x100):
        char = chr(code)
        html = html_form(code)
        yield f"\\X2\\{code:04X}\\X0\\ {html} {char}"
        yield f"\\X\\{code:02X} {html} {char}"
        s_char = chr(code - 0x80)
        if s_char not in NO_S_FORM:
            yield f"\\S\\{s_char} {html} {char}"
    for code in EXTRA:
        yield f"\\X2\\{code:04X}\\X0\\ {html_form(code)} {chr(code)}"
    # The apostrophe: written by the conversion as &#39; inside a quoted cell.
    yield "\\X2\\0027\\X0\\ &#39; '"


def main():
    target = Path(__file__).resolve().parent.parent / "data" / "QTO-accents.txt"
    with open(target, "w", encoding="utf-8", newline="") as out:
        for line in lines():
            out.write(line + "\r\n")


if __name__ == "__main__":
    main()
