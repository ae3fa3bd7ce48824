#!/usr/bin/python3
"""Writes the spreadsheet files the reader tests read, into the folder given.

Files made by the spreadsheet libraries (openpyxl, xlwt) and files whose parts are written here by hand,
for what those libraries never write: cached formula results, inline strings, absolute relationship
targets, OpenDocument cells of every value type, encrypted containers. Exit code 2 when a library is missing.
"""
import datetime
import os
import struct
import sys
import zipfile

try:
    import openpyxl
    import xlwt
except ImportError:
    sys.exit(2)

OUT = sys.argv[1]


def path(name):
    return os.path.join(OUT, name)


def producer_xlsx():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.append(["CÓDIGO", "DATA", None, "VALOR", "TEXTO"])
    ws.append([12, datetime.date(2024, 3, 5), None, 1234.5, "São Paulo"])
    ws["D2"].number_format = "#,##0.00"
    ws["B2"].number_format = "dd/mm/yyyy"
    ws.append([2.346, datetime.datetime(2024, 3, 5, 10, 20, 30), None, 0.1 + 0.2, True])
    ws["B3"].number_format = "dd/mm/yyyy hh:mm:ss"
    ws["A4"] = datetime.time(12, 30)
    ws["A4"].number_format = "hh:mm:ss"
    ws["B4"] = -7
    ws["P5"] = "fim"
    # A second sheet that must not be read.
    wb.create_sheet("outra")["A1"] = "não"
    wb.save(path("producer.xlsx"))


CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
</Types>"""

REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


def handmade_xlsx():
    """Absolute relationship targets, inline strings, formulas with cached results of each kind."""
    root_rels = f"""<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="{REL}/officeDocument" Target="/xl/workbook.xml"/></Relationships>"""
    workbook = f"""<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="{REL}">
<sheets><sheet name="Custos" sheetId="1" r:id="rId7"/><sheet name="B" sheetId="2" r:id="rId8"/></sheets></workbook>"""
    workbook_rels = f"""<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId8" Type="{REL}/worksheet" Target="/xl/worksheets/other.xml"/>
<Relationship Id="rId7" Type="{REL}/worksheet" Target="/xl/worksheets/first.xml"/>
<Relationship Id="rId2" Type="{REL}/sharedStrings" Target="/xl/strings.xml"/>
<Relationship Id="rId3" Type="{REL}/styles" Target="/xl/styles.xml"/></Relationships>"""
    strings = """<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<si><t>NOTA</t></si><si><r><t>Ri</t></r><r><rPr><b/></rPr><t xml:space="preserve">co </t></r></si></sst>"""
    styles = """<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="2"><numFmt numFmtId="164" formatCode="dd/mm/yyyy"/><numFmt numFmtId="165" formatCode="&quot;dias&quot; 0"/></numFmts>
<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="14"/></cellXfs></styleSheet>"""
    sheet = """<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t>EM LINHA</t></is></c><c r="C1" t="s"><v>1</v></c></row>
<row r="2"><c r="A2"><v>4.5</v></c><c r="B2"><f>A2*2</f><v>9</v></c><c r="C2" t="str"><f>"a"&amp;"b"</f><v>ab</v></c>
<c r="D2" t="b"><f>A2&gt;1</f><v>1</v></c><c r="E2" t="e"><f>1/0</f><v>#DIV/0!</v></c></row>
<row r="3"><c r="A3" s="1"><v>45356</v></c><c r="B3" s="1"><f>A3+1</f><v>45357</v></c><c r="C3" s="2"><v>30</v></c>
<c r="D3" s="3"><v>45356.5</v></c><c r="E3" t="b"><v>0</v></c></row>
<row r="4"><c r="D4" t="inlineStr"><is><r><t xml:space="preserve"> duas </t></r><r><t>partes</t></r></is></c></row>
</sheetData></worksheet>"""
    other = """<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t>não</t></is></c></row></sheetData></worksheet>"""
    with zipfile.ZipFile(path("handmade.xlsx"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES)
        z.writestr("_rels/.rels", root_rels)
        z.writestr("xl/workbook.xml", workbook)
        z.writestr("xl/_rels/workbook.xml.rels", workbook_rels)
        z.writestr("xl/strings.xml", strings)
        z.writestr("xl/styles.xml", styles)
        z.writestr("xl/worksheets/first.xml", sheet)
        z.writestr("xl/worksheets/other.xml", other)


ODS_NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
          'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
          'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"')


def ods(name, rows_xml, tables=1):
    tables_xml = f'<table:table table:name="Folha1">{rows_xml}</table:table>'
    if tables > 1:
        tables_xml += '<table:table table:name="Folha2"><table:table-row><table:table-cell office:value-type="string">' \
                      '<text:p>não</text:p></table:table-cell></table:table-row></table:table>'
    content = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document-content {ODS_NS}><office:body><office:spreadsheet>{tables_xml}</office:spreadsheet></office:body>
</office:document-content>"""
    with zipfile.ZipFile(path(name), "w") as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet")
        z.writestr("content.xml", content)
        z.writestr("META-INF/manifest.xml", '<?xml version="1.0" encoding="UTF-8"?>'
                   '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"/>')


def cell(value_type, attrs="", text=None, repeat=1):
    rep = f' table:number-columns-repeated="{repeat}"' if repeat > 1 else ""
    vt = f' office:value-type="{value_type}"' if value_type else ""
    body = f"<text:p>{text}</text:p>" if text is not None else ""
    return f"<table:table-cell{vt}{rep} {attrs}>{body}</table:table-cell>"


def row(*cells, repeat=1):
    rep = f' table:number-rows-repeated="{repeat}"' if repeat > 1 else ""
    return f"<table:table-row{rep}>{''.join(cells)}</table:table-row>"


def sheet_ods():
    rows = [
        row(cell("string", text="CÓDIGO"), cell(None), cell("string", text="VALOR")),
        row(cell("float", 'office:value="1234.5"', "1.234,50"), cell(None),
            cell("percentage", 'office:value="0.25"', "25%"), cell("currency", 'office:value="10.5" office:currency="BRL"', "R$ 10,50")),
        row(cell("date", 'office:date-value="2024-03-05"', "05/03/24"), cell("date", 'office:date-value="2024-03-05T10:20:30"'),
            cell("time", 'office:time-value="PT12H30M00S"', "12:30"), cell("boolean", 'office:boolean-value="true"', "VERDADEIRO")),
        row(cell("string", text='<text:s/>um<text:s text:c="3"/>dois'), cell("float", 'table:formula="of:=2*3" office:value="6"', "6"),
            cell("string", text='a<text:tab/>b<text:line-break/>c')),
        row(cell(None, repeat=1024), repeat=3),
        row(cell(None, repeat=15), cell("string", text="P")),
        row(cell("float", 'office:value="7"', "7", repeat=3), cell(None, repeat=1000)),
        row(cell(None, repeat=1024), repeat=1048000),
    ]
    ods("sheet.ods", "".join(rows), tables=2)
    ods("empty.ods", row(cell(None, repeat=1024), repeat=1000))


def patch_formula_results(name, results):
    """Gives xlwt's formula records the results a spreadsheet program keeps: (row, col) -> float or bool."""
    data = bytearray(open(path(name), "rb").read())
    for (r, c), value in results.items():
        at = -1
        while True:
            at = data.find(b"\x06\x00", at + 1)
            if at < 0:
                raise SystemExit(f"formula record {r},{c} not found")
            if struct.unpack_from("<HH", data, at + 4) == (r, c):
                break
        result = at + 4 + 6
        if isinstance(value, bool):
            data[result:result + 8] = bytes([1, 0, int(value), 0, 0, 0, 0xFF, 0xFF])
        else:
            data[result:result + 8] = struct.pack("<d", value)
    open(path(name), "wb").write(data)


def sheet_xls():
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Custos")
    date = xlwt.easyxf(num_format_str="dd/mm/yyyy")
    ws.write(0, 0, "CÓDIGO")
    ws.write(0, 1, "DATA")
    ws.write(0, 3, "VALOR")
    ws.write(1, 0, 12)
    ws.write(1, 1, datetime.date(2024, 3, 5), date)
    ws.write(1, 3, 2.346)
    ws.write(1, 4, "São Paulo")
    ws.write(2, 0, xlwt.Formula("A2*3"))
    ws.write(2, 1, xlwt.Formula("B2+1"), date)
    ws.write(2, 3, xlwt.Formula("D2>1"))
    ws.write(2, 4, True)
    ws.write(3, 15, "fim")
    wb.add_sheet("Outra").write(0, 0, "não")
    wb.save(path("sheet.xls"))
    patch_formula_results("sheet.xls", {(2, 0): 36.0, (2, 1): 45357.0, (2, 3): True})


def protected_xls():
    """A workbook whose globals carry the password record, as a protected workbook does."""
    wb = xlwt.Workbook()
    wb.add_sheet("A").write(0, 0, 1)
    wb.save(path("protected.xls"))
    data = bytearray(open(path("protected.xls"), "rb").read())
    at = data.find(b"\x5c\x00\x70\x00")  # the user-name record right after the workbook's start
    data[at:at + 2] = b"\x2f\x00"
    open(path("protected.xls"), "wb").write(data)


def compound_file(name, streams):
    """A compound file of streams of 4096 bytes or more (no mini stream), one FAT sector."""
    sector = 512
    end, free, fat_mark, no_stream = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF
    fat = [fat_mark, end]  # sector 0: the FAT, sector 1: the directory
    bodies = b""
    starts = []
    for _, body in streams:
        body = body.ljust(max(4096, -(-len(body) // sector) * sector), b"\0")
        first = len(fat)
        count = len(body) // sector
        fat += [first + i + 1 for i in range(count - 1)] + [end]
        starts.append((first, len(body)))
        bodies += body
    fat += [free] * (sector // 4 - len(fat))

    def entry(name, kind, child, right, start, size):
        encoded = name.encode("utf-16-le") + b"\0\0"
        return (encoded.ljust(64, b"\0") + struct.pack("<HBB", len(encoded), kind, 1) +
                struct.pack("<III", no_stream, right, child) + b"\0" * 36 + struct.pack("<IIHH", start, size, 0, 0))[:128]

    directory = entry("Root Entry", 5, 1, no_stream, end, 0)
    for i, ((sname, _), (start, size)) in enumerate(zip(streams, starts)):
        right = i + 2 if i + 1 < len(streams) else no_stream
        directory += entry(sname, 2, no_stream, right, start, size)
    directory = directory.ljust(sector, b"\0")
    header = (b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16 + struct.pack("<HHHH", 0x3E, 3, 0xFFFE, 9) +
              struct.pack("<H", 6) + b"\0" * 6 + struct.pack("<IIIIIIII", 0, 1, 1, 0, 4096, end, 0, end) +
              struct.pack("<I", end) + struct.pack("<I", 0) + struct.pack("<108I", *([free] * 108)))
    # Header fields: sector shifts, FAT count 1, directory at 1, mini cutoff, no mini FAT, no extra DIFAT; DIFAT[0] = 0.
    header = header[:0x2C] + struct.pack("<II", 1, 1) + header[0x34:0x4C] + struct.pack("<I", 0) + header[0x50:]
    with open(path(name), "wb") as f:
        f.write(header.ljust(sector, b"\0") + struct.pack(f"<{sector // 4}I", *fat) + directory + bodies)


def refusals():
    compound_file("protected.xlsx", [("EncryptionInfo", b"\x04\x00\x04\x00"), ("EncryptedPackage", b"\x01" * 5000)])
    compound_file("document.doc", [("WordDocument", b"\xEC\xA5" * 3000)])
    open(path("text.xlsx"), "w").write("isto não é uma planilha\n")
    open(path("picture.csv"), "wb").write(b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR")
    with zipfile.ZipFile(path("archive.xlsx"), "w") as z:
        z.writestr("leia.txt", "um arquivo zip qualquer")
    good = open(path("producer.xlsx"), "rb").read()
    open(path("truncated.xlsx"), "wb").write(good[: len(good) // 2])
    wb = openpyxl.Workbook()
    wb.active["C3"].number_format = "0.00"  # formatted, no value
    wb.save(path("empty.xlsx"))
    open(path("empty.csv"), "w").close()
    with zipfile.ZipFile(path("encrypted.ods"), "w") as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet")
        z.writestr("content.xml", b"\x93\x11binary")
        z.writestr("META-INF/manifest.xml", '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0">'
                   '<manifest:file-entry manifest:full-path="content.xml"><manifest:encryption-data/></manifest:file-entry>'
                   '</manifest:manifest>')


def csv_files():
    open(path("semicolon.csv"), "w", encoding="utf-8-sig").write(
        'CÓDIGO;NOME;;VALOR\r\n1;"Ponto; e vírgula";;1.234,56\r\n2;"Aspas ""duplas""";;"linha\nquebrada"\r\n')
    open(path("comma.csv"), "wb").write("A,B\n1,Jos\u00e9\n".encode("cp1252"))


producer_xlsx()
handmade_xlsx()
sheet_ods()
sheet_xls()
protected_xls()
csv_files()
refusals()
