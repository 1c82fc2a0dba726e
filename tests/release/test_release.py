"""What a player downloads: the zip, its three files, and one version number everywhere."""

import os
import re
import zipfile

import pefile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DIST = os.path.join(ROOT, "dist")


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as file:
        return re.search(r"project\(halvdag VERSION (\d+\.\d+\.\d+)", file.read()).group(1)


def read(path):
    with open(path, "rb") as file:
        return file.read()


def test_zip_holds_exactly_the_tested_dll_the_ini_and_a_readme():
    version = project_version()
    with zipfile.ZipFile(os.path.join(DIST, f"halvdag-{version}-win32.zip")) as archive:
        assert sorted(archive.namelist()) == ["README.txt", "halvdag.dll", "halvdag.ini"]
        assert archive.read("halvdag.dll") == read(os.path.join(DIST, "halvdag.dll"))
        assert archive.read("halvdag.ini") == read(os.path.join(ROOT, "package", "halvdag.ini"))
        assert f"halvdag {version}" in archive.read("README.txt").decode()


def test_one_version_in_the_dll_and_the_readme():
    version = project_version()
    pe = pefile.PE(os.path.join(DIST, "halvdag.dll"))
    strings = {}
    for info in pe.FileInfo[0]:
        for table in getattr(info, "StringTable", []):
            strings.update(table.entries)
    assert strings[b"FileVersion"] == version.encode()
    assert strings[b"ProductVersion"] == version.encode()
    assert strings[b"ProductName"] == b"halvdag"
    fixed = pe.VS_FIXEDFILEINFO[0]
    major, minor, patch = (int(part) for part in version.split("."))
    assert (fixed.FileVersionMS, fixed.FileVersionLS) == ((major << 16) | minor, patch << 16)
    with open(os.path.join(ROOT, "README.md")) as file:
        assert f"halvdag-{version}-win32.zip" in file.read()
