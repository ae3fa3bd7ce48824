#!/usr/bin/python3
"""The spreadsheet benchmark's Python side.

  cost_sheet.py write FILE ROWS   writes a cost sheet (heading and ROWS rows, columns A to M) with openpyxl
  cost_sheet.py read FILE         reads the first worksheet's values with openpyxl; prints "rows seconds"
"""
import datetime
import sys
import time

import openpyxl


def write(path, rows):
    wb = openpyxl.Workbook(write_only=True)
    ws = wb.create_sheet("Custos")
    ws.append(["FORNECEDOR", "DATA", "NOTA", "PRODUTO", "QTDE", "DESCRICAO", "UN", "FRETE", "DESPESAS",
               "VR UNIT", "CUSTO TOTAL", "CUSTO MEDIO", "CUSTO UNIT"])
    start = datetime.date(2024, 1, 1)
    for i in range(1, rows + 1):
        unit = round(1 + (i % 997) * 0.137, 3)
        quantity = 1 + i % 50
        ws.append([1 + i % 40, start + datetime.timedelta(days=i % 365), str(10000 + i // 7), str(i % 5000 + 1),
                   quantity, "PRODUTO %d" % (i % 5000 + 1), "UN", None if i % 3 else round(i % 300 * 1.5, 2),
                   None if i % 5 else 12.5, unit, round(unit * quantity, 2), unit, unit])
    wb.save(path)


def read(path):
    began = time.perf_counter()
    wb = openpyxl.load_workbook(path, read_only=True, data_only=True)
    rows = sum(1 for _ in wb.worksheets[0].iter_rows(values_only=True))
    print(rows, time.perf_counter() - began)


if sys.argv[1] == "write":
    write(sys.argv[2], int(sys.argv[3]))
else:
    read(sys.argv[2])
