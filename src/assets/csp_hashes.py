#!/usr/bin/env python3
"""Prints, as JSON, the content-security-policy hash sources that a browser computes for the
inline scripts and styles of every HTML page under the folders, and for each script file named
with --script: {"global": [[kind, source]...], "pages": {path: [[kind, source]...]}}."""
import argparse
import base64
import hashlib
import html.parser
import json
import pathlib


def source(text):
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return "'sha256-" + base64.b64encode(digest).decode("ascii") + "'"


class InlineContent(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=False)
        self.hashes = []
        self.open = None

    def handle_starttag(self, tag, attrs):
        if tag == "style" or (tag == "script" and "src" not in dict(attrs)):
            self.open = [tag, ""]

    def handle_data(self, data):
        if self.open is not None:
            self.open[1] += data

    def handle_endtag(self, tag):
        if self.open is not None and self.open[0] == tag:
            self.hashes.append([self.open[0], source(self.open[1])])
            self.open = None


def page_hashes(path):
    # A browser reads every line break of the page as a line feed before it parses it.
    text = path.read_bytes().decode("utf-8").replace("\r\n", "\n").replace("\r", "\n")
    parser = InlineContent()
    parser.feed(text)
    parser.close()
    return parser.hashes


arguments = argparse.ArgumentParser()
arguments.add_argument("--script", action="append", default=[])
arguments.add_argument("folders", nargs="+")
options = arguments.parse_args()
pages = {}
for folder in map(pathlib.Path, options.folders):
    for page in sorted(folder.rglob("*.html")):
        pages["/" + page.relative_to(folder).as_posix()] = page_hashes(page)
scripts = [["script", source(pathlib.Path(s).read_text("utf-8"))] for s in options.script]
print(json.dumps({"global": scripts, "pages": pages}))
