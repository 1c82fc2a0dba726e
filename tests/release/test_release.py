"""What a player downloads: the zip, its files, their line endings, and one version everywhere."""

import hashlib
import os
import re
import shutil
import subprocess
import sys
import zipfile

import pefile
import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DIST = os.path.join(ROOT, "dist")
TEXT_FILES = ["halvdag.ini", "halvdag-readme.txt", "halvdag-changes.txt", "halvdag-license.txt"]
sys.path.insert(0, os.path.join(ROOT, "cmake"))

import player_changes  # noqa: E402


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
        # Every name is ours: unpacked into a folder other mods share, nothing is overwritten.
        assert archive.namelist() == ["halvdag.dll", "halvdag-check.exe", "halvdag.ini",
                                      "halvdag-readme.txt", "halvdag-changes.txt",
                                      "halvdag-license.txt"]
        for name in ("halvdag.dll", "halvdag-check.exe"):
            assert archive.read(name) == read(os.path.join(DIST, name)), name
        for name in TEXT_FILES:
            text = archive.read(name)
            assert text.count(b"\r\n") == text.count(b"\n") > 0, f"{name}: not CRLF throughout"
            assert text == read(os.path.join(DIST, name)), name
        assert archive.read("halvdag.ini").replace(b"\r\n", b"\n") == \
            read(os.path.join(ROOT, "package", "halvdag.ini")).replace(b"\r\n", b"\n")
        assert archive.read("halvdag-license.txt").replace(b"\r\n", b"\n") == \
            read(os.path.join(ROOT, "LICENSE"))
        readme = archive.read("halvdag-readme.txt").decode()
        title, underline = readme.split("\r\n")[:2]
        assert title.startswith(f"halvdag {project_version()} - ")
        assert underline == "=" * len(title), "the title's underline is as long as the title"
        # The read-me names every file of ours, in its list and in the uninstall steps.
        uninstall = readme[readme.index("\r\nUninstall\r\n"):readme.index("\r\nIf nothing")]
        for name in archive.namelist():
            assert readme.count(name) >= 2 and name in uninstall, name


def test_players_change_list_is_the_changelogs_players_part_in_plain_text():
    changelog = read(os.path.join(ROOT, "CHANGELOG.md")).decode()
    with release_zip() as archive:
        changes = archive.read("halvdag-changes.txt").decode()
    assert changes == player_changes.player_text(changelog)
    assert changes.startswith("halvdag: what changed for players")
    assert f"\r\n{project_version()} (" in changes
    assert "Unreleased" not in changes
    assert not re.search(r"`|\]\(|\*\*|^#", changes, re.M), "Markdown in the players' list"
    assert all(len(line) <= 78 for line in changes.splitlines())


@pytest.mark.parametrize("markdown, says", [
    pytest.param("## [1.0.0] - 2026-01-01\n### For players\n- set `Size` to 1\n",
                 "CHANGELOG.md:3", id="code"),
    pytest.param("## [1.0.0] - 2026-01-01\n### For players\n- see [the guide](x)\n",
                 "CHANGELOG.md:3", id="link"),
    pytest.param("## [1.0.0] - 2026-01-01\n### For players\n- **new**: labels\n",
                 "CHANGELOG.md:3", id="bold"),
    pytest.param("## [1.0.0] - 2026-01-01\n### For players\n- set the size\n  with `Size`\n",
                 "CHANGELOG.md:4", id="code on an item's second line"),
    pytest.param("## [1.0.0] - 2026-01-01\n### For players\n- set the size\n  **now**\n",
                 "CHANGELOG.md:4", id="bold on an item's second line"),
    pytest.param("## [1.0.0] - 2026-01-01\n### Added\n- something\n",
                 "no \"For players\" part in 1.0.0", id="no players' part"),
])
def test_players_change_list_refuses_markdown_and_missing_parts(markdown, says):
    with pytest.raises(ValueError, match=re.escape(says)):
        player_changes.player_text(markdown)


def test_packaging_leaves_only_this_releases_files(tmp_path):
    # What an older build left in dist/: its zip, a file since renamed.
    dist = tmp_path / "dist"
    dist.mkdir()
    for old in ("halvdag-1.0.0-win32.zip", "CHANGELOG.txt", "halvdag.ini"):
        (dist / old).write_bytes(b"old")
    source = tmp_path / "halvdag.ini"
    source.write_bytes(b"[AMPM]\nSize=1\n")
    subprocess.run([sys.executable, os.path.join(ROOT, "cmake", "package.py"), str(dist),
                    "halvdag-9.9.9-win32.zip", f"halvdag.ini={source}"], check=True,
                   env={**os.environ, "SOURCE_DATE_EPOCH": "1700000000"})
    assert sorted(os.listdir(dist)) == ["SHA256SUMS", "halvdag-9.9.9-win32.zip", "halvdag.ini"]
    assert (dist / "halvdag.ini").read_bytes() == b"[AMPM]\r\nSize=1\r\n"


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


def test_the_documented_download_check_works_with_only_the_zip(tmp_path):
    check = "sha256sum -c --ignore-missing SHA256SUMS"
    for readme in ("README.md", "package/README.txt"):
        assert check in read(os.path.join(ROOT, readme)).decode(), readme
    with release_zip() as archive:
        name = os.path.basename(archive.filename)
    shutil.copy(os.path.join(DIST, name), tmp_path)
    shutil.copy(os.path.join(DIST, "SHA256SUMS"), tmp_path)
    result = subprocess.run(check.split(), cwd=tmp_path, capture_output=True, text=True)
    assert (result.returncode, result.stdout) == (0, f"{name}: OK\n"), result.stderr


def test_players_read_me_and_change_list_describe_the_check_tools_ending_alike():
    ending = ("ends with two lines: what the plugin makes of halvdag.ini, and whether the plugin "
              "will work with your game")
    for name in ("package/README.txt", "CHANGELOG.md"):
        assert ending in " ".join(read(os.path.join(ROOT, name)).decode().split()), name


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
    # The version is set once; a copy typed into the README would go stale.
    assert version not in read(os.path.join(ROOT, "README.md")).decode()
    changelog = read(os.path.join(ROOT, "CHANGELOG.md")).decode()
    assert "## [Unreleased]" in changelog
    assert re.search(rf"^## \[{re.escape(version)}\] - \d{{4}}-\d\d-\d\d$", changelog, re.M)
    assert "MIT License" in read(os.path.join(ROOT, "LICENSE")).decode()
