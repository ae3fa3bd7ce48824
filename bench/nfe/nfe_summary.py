#!/usr/bin/env python3
"""Reads the summary fields of every NF-e XML file of a folder with lxml, in the same text forms as the
toolbox's reader (decimal comma, dd/mm/yyyy hh:nn:ss), and prints how many files it read and how long it took.
The peer of the toolbox's reader in bench_nfe."""
import sys
import time
from decimal import Decimal
from pathlib import Path

from lxml import etree

ZERO_DATE = "30/12/1899"


def text(element, path):
    if element is None:
        return ""
    found = element.find(path)
    return (found.text or "").strip() if found is not None else ""


def number(value):
    if not value:
        return "0"
    d = Decimal(value).normalize()
    s = format(d, "f")
    return "0" if s in ("0", "-0") else s.replace(".", ",")


def integer(value):
    return str(int(value)) if value else "0"


def date_time(value):
    if not value:
        return ZERO_DATE
    out = f"{value[8:10]}/{value[5:7]}/{value[0:4]}"
    clock = value[11:19]
    return out if not clock or clock == "00:00:00" else f"{out} {clock}"


def summary(path):
    root = etree.parse(str(path)).getroot()
    name = etree.QName(root).localname
    if name == "NFe":
        inf, prot = root.find("{*}infNFe"), None
    elif name == "nfeProc":
        inf, prot = root.find("{*}NFe/{*}infNFe"), root.find("{*}protNFe/{*}infProt")
    else:
        raise ValueError(f"{path}: not an NF-e")
    ide = inf.find("{*}ide")
    dest = inf.find("{*}dest")
    tot = inf.find("{*}total/{*}ICMSTot")
    key = text(prot, "{*}chNFe") or inf.get("Id", "").removeprefix("NFe")[:44]
    hour = text(ide, "{*}hSaiEnt")
    return {
        "vChave": key,
        "vRecibo": date_time(text(prot, "{*}dhRecbto")),
        "vProto": text(prot, "{*}nProt"),
        "vStatus": integer(text(prot, "{*}cStat")),
        "vModelo": integer(text(ide, "{*}mod")),
        "vSerie": integer(text(ide, "{*}serie")),
        "vNF": integer(text(ide, "{*}nNF")),
        "vDtEmis": date_time(text(ide, "{*}dhEmi") or text(ide, "{*}dEmi")),
        "vHrSaiEnt": ZERO_DATE if not hour or hour == "00:00:00" else f"{ZERO_DATE} {hour}",
        "vCNPJDest": text(dest, "{*}CNPJ") or text(dest, "{*}CPF"),
        "vCodMunDest": integer(text(dest, "{*}enderDest/{*}cMun")),
        "vTotBc": number(text(tot, "{*}vBC")),
        "vTotIcms": number(text(tot, "{*}vICMS")),
        "vTotProd": number(text(tot, "{*}vProd")),
        "vTotDesc": number(text(tot, "{*}vDesc")),
        "vTotPis": number(text(tot, "{*}vPIS")),
        "vTotCofins": number(text(tot, "{*}vCOFINS")),
        "vTotNF": number(text(tot, "{*}vNF")),
    }


def main():
    files = sorted(Path(sys.argv[1]).glob("*.xml"))
    start = time.perf_counter()
    total = Decimal(0)
    for path in files:
        total += Decimal(summary(path)["vTotNF"].replace(",", "."))
    seconds = time.perf_counter() - start
    print(f"files {len(files)} seconds {seconds:.6f} total {total}")


if __name__ == "__main__":
    main()
