#!/usr/bin/env python3
"""Prints the entries of a ZIP archive as JSON, as Python's zipfile reads them."""
import json
import sys
import zipfile

with zipfile.ZipFile(sys.argv[1]) as archive:
    entries = []
    for info in archive.infolist():
        entries.append({
            "name": info.filename,
            "compress_type": info.compress_type,
            "external_attr": info.external_attr,
            "create_system": info.create_system,
            "date_time": list(info.date_time),
            "zip64": info.file_size >= 0xFFFFFFFF or info.compress_size >= 0xFFFFFFFF or bool(info.extra and b"\x01\x00" in info.extra[:2]),
            "data": archive.read(info).decode("utf-8", "replace"),
        })
    print(json.dumps({"entries": entries, "test": archive.testzip()}))
