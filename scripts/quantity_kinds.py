"""The quantity kinds, read from the program's own table (src/text/quantity_kinds.h), so that the
data files the scripts write follow the one table the program derives everything else from."""
import re
from pathlib import Path

HEADER = Path(__file__).resolve().parent.parent / "src" / "text" / "quantity_kinds.h"
# {QuantityKind::Area, "area", "IfcQuantityArea", "AreaValue", "QuantityArea.txt", ...
ROW = re.compile(r'\{QuantityKind::(\w+),\s*"(\w*)",\s*"(\w+)",\s*"(\w+)",\s*"([\w.]+)"')


def quantity_kinds():
    """(kind, IFC quantity class, value attribute, column file suffix) per row, in table order."""
    text = HEADER.read_text(encoding="utf-8")
    table = text[text.index("kQuantityKinds{{"):text.index("}};", text.index("kQuantityKinds{{"))]
    rows = [(m[1], m[3], m[4], m[5]) for m in ROW.finditer(table)]
    assert rows, f"no quantity kinds found in {HEADER}"
    return rows
