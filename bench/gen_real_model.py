#!/usr/bin/env python3
"""Writes a model of about SIZE_MB megabytes made of copies of a real export, for timing the
conversion and the take-off on what authoring tools write (wrapped instances, CR LF, comments,
mostly geometry of classes the conversion does not list) rather than on a synthetic model.

  python3 bench/gen_real_model.py SAMPLE.ifc SIZE_MB OUT.ifc

The header of SAMPLE is kept; its DATA section is repeated as often as the size asks for. Each copy
gets fresh ids: every "#n" outside strings and comments becomes "#(n + k * highest id)" in copy k,
so ids stay unique, dense (as an exporter numbers them) and every reference points into its own
copy. GlobalIds (a 22-character string opening an instance's attributes) get the copy's number in
their characters 2 to 4, so that they stay unique too. The bytes of each copy are those of the
sample apart from the ids and GlobalIds. Prints the instance count as JSON on the last line.
"""
import json
import re
import sys

GUID_CHARS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$"

# Strings (a quote inside one is doubled), comments and references, in one alternation so that a
# "#12" inside a string or a comment is passed over.
TOKENS = re.compile(r"('(?:[^']|'')*'|/\*.*?\*/|#\d+)", re.S)
GUID = re.compile(r"'[0-9A-Za-z_$]{22}'")


def split_sample(text, path):
    """The text up to and with the DATA line, the instances, and the rest from the last ENDSEC on."""
    data = re.search(r"(?m)^\s*DATA\s*;[^\n]*\n", text)
    end = text.rfind("ENDSEC;")
    if not data or end < data.end():
        sys.exit(f"{path}: no DATA section found")
    return text[:data.end()], text[data.end():end], text[end:]


def guid_of_copy(guid, copy):
    """`guid` (quoted) with the copy's number written in its characters 2 to 4 (base 64)."""
    code = "".join(GUID_CHARS[(copy >> shift) & 63] for shift in (12, 6, 0))
    return guid[:2] + code + guid[5:]


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sample, size_mb, out_path = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    # Latin-1 maps every byte to one character and back, so the copies keep the sample's bytes.
    with open(sample, encoding="latin-1", newline="") as f:
        head, body, tail = split_sample(f.read(), sample)

    tokens = TOKENS.split(body)  # literal text at even positions, matches at odd ones
    refs = []    # (position, id)
    guids = []   # positions of GlobalIds
    instances = 0
    for i in range(1, len(tokens), 2):
        token = tokens[i]
        if token.startswith("#"):
            refs.append((i, int(token[1:])))
            if tokens[i + 1].lstrip().startswith("="):
                instances += 1
        elif GUID.fullmatch(token) and tokens[i - 1].rstrip().endswith("("):
            guids.append(i)
    highest = max((n for _, n in refs), default=0)
    copies = max(1, round(size_mb * 1e6 / max(1, len(body))))
    if copies >= 64 ** 3:
        sys.exit(f"{sample}: {copies} copies are more than the GlobalIds can tell apart")

    with open(out_path, "w", encoding="latin-1", newline="") as out:
        out.write(head)
        for copy in range(copies):
            parts = list(tokens)
            offset = copy * highest
            if offset:
                for i, n in refs:
                    parts[i] = f"#{n + offset}"
                for i in guids:
                    parts[i] = guid_of_copy(tokens[i], copy)
            out.write("".join(parts))
        out.write(tail)
    print(json.dumps({"instances": instances * copies, "copies": copies}))


if __name__ == "__main__":
    main()
