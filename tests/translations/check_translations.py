# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a user-visible text has no finished translation.

lupdate is run on copies of the .ts files (the originals stay untouched), so a
text added to the sources and not yet translated shows up as an unfinished
entry, as does an entry a translator left unfinished.

    python3 check_translations.py --lupdate PATH --sources DIR wrenfold_de.ts ...
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree


def unfinished_entries(ts_path):
    entries = []
    for context in ElementTree.parse(ts_path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            if translation is None:
                continue
            kind = translation.get("type")
            empty = not (translation.text or message.find("translation/numerusform") is not None)
            if kind == "unfinished" or (kind is None and empty):
                entries.append(f"{name}: {message.findtext('source')!r}")
    return entries


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lupdate", required=True)
    parser.add_argument("--sources", required=True)
    parser.add_argument("ts_files", nargs="+")
    arguments = parser.parse_args()

    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        for ts_file in arguments.ts_files:
            copy = os.path.join(scratch, os.path.basename(ts_file))
            shutil.copyfile(ts_file, copy)
            subprocess.run([arguments.lupdate, "-silent", "-no-obsolete", "-locations", "none",
                            arguments.sources, "-ts", copy], check=True)
            failures += [f"{os.path.basename(ts_file)}: {entry}"
                         for entry in unfinished_entries(copy)]
    if failures:
        print("Untranslated texts (run the update_translations target, then translate):")
        print("\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
