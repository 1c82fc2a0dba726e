"""Lays out what a player gets in dist/: the files themselves, the release zip and SHA256SUMS.

    package.py DIST ZIP_NAME NAME=PATH...

Every NAME=PATH is copied to DIST/NAME and stored in the zip as NAME. Text files (.txt, .ini,
.md) get Windows line endings, since players open them in Windows editors. The zip is the same
bytes on every machine for the same inputs: files in the order given, fixed attributes, and
every time stamp taken from SOURCE_DATE_EPOCH or else from the last commit. Nothing is written
where the bytes would not change, so a rebuild with nothing new leaves dist/ as it was.
"""

import hashlib
import io
import os
import subprocess
import sys
import time
import zipfile

TEXT = (".txt", ".ini", ".md")
ZIP_EPOCH = 315532800  # 1980-01-01, the earliest time a zip can hold


def source_date_epoch(source):
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    try:
        commit = subprocess.run(["git", "-C", source, "log", "-1", "--format=%ct"],
                                capture_output=True, text=True, check=True).stdout.strip()
        return int(commit)
    except (OSError, subprocess.CalledProcessError, ValueError):
        return ZIP_EPOCH  # not a git checkout: still the same bytes every time


def content(name, path):
    with open(path, "rb") as file:
        data = file.read()
    if name.endswith(TEXT):
        data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
    return data


def zip_bytes(files, epoch):
    stamp = time.gmtime(max(epoch, ZIP_EPOCH))[:6]
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for name, data in files:
            entry = zipfile.ZipInfo(name, date_time=stamp)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 0  # MS-DOS: no Unix permissions from this machine
            entry.external_attr = 0x20  # the archive attribute, as Windows sets it
            archive.writestr(entry, data, compresslevel=9)
    return buffer.getvalue()


def write_if_changed(path, data):
    try:
        with open(path, "rb") as file:
            if file.read() == data:
                return
    except FileNotFoundError:
        pass
    with open(path, "wb") as file:
        file.write(data)


def main():
    dist, zip_name, pairs = sys.argv[1], sys.argv[2], sys.argv[3:]
    source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    files = [(name, content(name, path)) for name, path in (pair.split("=", 1) for pair in pairs)]
    os.makedirs(dist, exist_ok=True)
    names = {name for name, _ in files} | {zip_name, "SHA256SUMS"}
    for old in os.listdir(dist):  # what an earlier version built here left: another zip, a
        if old not in names:      # file since renamed
            os.remove(os.path.join(dist, old))
    for name, data in files:
        write_if_changed(os.path.join(dist, name), data)
    archive = zip_bytes(files, source_date_epoch(source))
    write_if_changed(os.path.join(dist, zip_name), archive)
    sums = [(zip_name, archive)] + files
    write_if_changed(os.path.join(dist, "SHA256SUMS"), "".join(
        f"{hashlib.sha256(data).hexdigest()}  {name}\n" for name, data in sums).encode())


if __name__ == "__main__":
    main()
