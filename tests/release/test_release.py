"""What a player downloads: the zip, its files, their line endings, and one version everywhere."""

import hashlib
import os
import re
import zipfile

import pefile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DIST = os.path.join(ROOT, "dist")
TEXT_FILES = ["README.txt", "halvdag.ini", "LICENSE.txt", "CHANGELOG.txt"]


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as file:
        return re.search(r"project\(halvdag VERSION (\d+\.\d+\.\d+)", file.read()).group(1)


def read(path):
    with open(path, "rb") as file:
        return file.read()


def release_zip():
    return zipfile.ZipFile(os.path.join(DIST, f"halvdag-{project_version()}-win32.zip"))


def test_zip_holds_the_tested_dll_and_the_player_files_with_windows_line_endings():
    with release_zip() as archive:
        assert archive.namelist() == ["halvdag.dll", "halvdag-check.exe", "halvdag.ini",
                                      "README.txt", "LICENSE.txt", "CHANGELOG.txt"]
        for name in ("halvdag.dll", "halvdag-check.exe"):
            assert archive.read(name) == read(os.path.join(DIST, name)), name
        for name in TEXT_FILES:
            text = archive.read(name)
            assert text.count(b"\r\n") == text.count(b"\n") > 0, f"{name}: not CRLF throughout"
            assert text == read(os.path.join(DIST, name)), name
        assert archive.read("halvdag.ini").replace(b"\r\n", b"\n") == \
            read(os.path.join(ROOT, "package", "halvdag.ini")).replace(b"\r\n", b"\n")
        assert archive.read("LICENSE.txt").replace(b"\r\n", b"\n") == \
            read(os.path.join(ROOT, "LICENSE"))
        readme = archive.read("README.txt").decode()
        assert f"halvdag {project_version()}" in readme
        assert "CHANGELOG.txt" in readme and "LICENSE.txt" in readme
        assert "halvdag-check.exe" in readme


def test_check_program_runs_on_a_plain_windows():
    pe = pefile.PE(os.path.join(DIST, "halvdag-check.exe"))
    assert pe.FILE_HEADER.Machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"]
    assert not pe.is_dll()
    assert pe.OPTIONAL_HEADER.Subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_CUI"]
    imported = {entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT}
    assert imported <= {"kernel32.dll", "user32.dll", "msvcrt.dll"}, imported
    assert pe.FILE_HEADER.TimeDateStamp == 0


def test_sha256sums_lists_the_zip_and_every_file_in_it():
    listed = {}
    for line in read(os.path.join(DIST, "SHA256SUMS")).decode().splitlines():
        digest, name = line.split("  ", 1)
        listed[name] = digest
    with release_zip() as archive:
        names = [os.path.basename(archive.filename)] + archive.namelist()
    assert sorted(listed) == sorted(names)
    for name, digest in listed.items():
        assert hashlib.sha256(read(os.path.join(DIST, name))).hexdigest() == digest, name


def test_one_version_and_the_licence_in_both_programs_the_readme_and_the_changelog():
    version = project_version()
    for name in ("halvdag.dll", "halvdag-check.exe"):
        pe = pefile.PE(os.path.join(DIST, name))
        strings = {}
        for info in pe.FileInfo[0]:
            for table in getattr(info, "StringTable", []):
                strings.update(table.entries)
        assert strings[b"FileVersion"] == version.encode(), name
        assert strings[b"ProductVersion"] == version.encode(), name
        assert strings[b"ProductName"] == b"halvdag", name
        assert strings[b"OriginalFilename"] == name.encode()
        assert strings[b"CompanyName"] == b"the halvdag authors", name
        assert b"the halvdag authors" in strings[b"LegalCopyright"], name
        assert b"MIT" in strings[b"LegalCopyright"], name
        fixed = pe.VS_FIXEDFILEINFO[0]
        major, minor, patch = (int(part) for part in version.split("."))
        assert (fixed.FileVersionMS, fixed.FileVersionLS) == ((major << 16) | minor, patch << 16)
        assert pe.FILE_HEADER.TimeDateStamp == 0, "a link time makes every build different"
    assert f"halvdag-{version}-win32.zip" in read(os.path.join(ROOT, "README.md")).decode()
    changelog = read(os.path.join(ROOT, "CHANGELOG.md")).decode()
    assert "## [Unreleased]" in changelog
    assert re.search(rf"^## \[{re.escape(version)}\] - \d{{4}}-\d\d-\d\d$", changelog, re.M)
    assert "MIT License" in read(os.path.join(ROOT, "LICENSE")).decode()
