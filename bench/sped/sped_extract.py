#!/usr/bin/env python3
"""Extracts the registers the EFD-Contribuições generation reads from an EFD ICMS/IPI file (0000, 0005, 0150,
0190, 0200, 0400, C100 and C190, each C190 with the NUM_DOC of its C100), streaming, and prints the counts."""
import sys

WANTED = {b"0000", b"0005", b"0150", b"0190", b"0200", b"0400", b"C100", b"C190"}


def main(path):
    counts = {}
    last_doc = b""
    total = 0.0
    with open(path, "rb") as source:
        for line in source:
            code = line[1:5]
            if code not in WANTED:
                continue
            fields = line.rstrip(b"\r\n").split(b"|")
            counts[code] = counts.get(code, 0) + 1
            if code == b"C100":
                last_doc = fields[8]
                total += float(fields[12].replace(b",", b".") or b"0")
            elif code == b"C190":
                fields.append(last_doc)
    for code in sorted(counts):
        print(code.decode(), counts[code])
    print("VL_DOC", round(total, 2))


if __name__ == "__main__":
    main(sys.argv[1])
