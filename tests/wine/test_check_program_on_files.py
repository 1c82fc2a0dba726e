"""halvdag-check.exe on real files: the test host as the game it knows, copies of it with one
call changed, a file that is not a program, and settings files as players write them, beside the
shipped halvdag.dll."""

import os
import pty
import select
import shutil
import subprocess
import time

import pefile
import pytest

import console_program  # tests/emulator
from host_runner import (CHECK, HOST, PREFIX, SITES, run_check_in_emulator, run_check_under_wine,
                         wine_environment, windows_path)
from test_check_program import SEVEN_MISTAKES  # tests/emulator
from test_shipped_settings import SHIPPED_INI


# The DLL beside the game, with no plugin folder: whether a loader reads the game's own folder
# shows only with the game running, and the last line says no more than that.
BESIDE = ("Your game, game.exe, has the four places the plugin needs, and it works once a plugin "
          "loader loads DLLs from the game's own folder, where halvdag.dll is: start the game "
          "and run this again while it runs to see whether yours does.")


def shipped_ini():
    with open(SHIPPED_INI, "rb") as file:
        return file.read()


def host_with_print_call(changed):
    """The host with its print call changed as `changed` does to its five bytes."""
    def make():
        data = bytearray(open(HOST, "rb").read())
        pe = pefile.PE(HOST, fast_load=True)
        offset = pe.get_offset_from_rva(SITES["print"] - pe.OPTIONAL_HEADER.ImageBase)
        data[offset:offset + 5] = changed(data[offset:offset + 5])
        return bytes(data)
    return make


def moved(call):
    return call[:1] + (0x71A800 - (SITES["print"] + 5)).to_bytes(4, "little")


def made_a_jump(call):
    return b"\xe9" + call[1:]


@pytest.fixture
def check(runner, tmp_path, dll_path):
    shutil.copy(CHECK, tmp_path / "halvdag-check.exe")
    shutil.copy(dll_path, tmp_path / "halvdag.dll")

    def run(*arguments):
        if runner == "wine":
            return run_check_under_wine(str(tmp_path), list(arguments), PREFIX)
        return run_check_in_emulator(str(tmp_path), list(arguments))

    return tmp_path, run


@pytest.mark.parametrize("game, status, says", [
    pytest.param(None, 0, BESIDE, id="the host"),
    pytest.param(host_with_print_call(moved), 1,
                 "print  call at 0x58EC21: a call to 0x71A800, not to 0x71A700", id="one call moved"),
    pytest.param(host_with_print_call(made_a_jump), 1,
                 "print  call at 0x58EC21: a jump to 0x71A700, where the call was",
                 id="one call made a jump"),
    pytest.param(lambda: b"just some text\r\n", 0, "game.exe: not a Windows program",
                 id="not a program"),
])
def test_game_files(check, game, status, says):
    folder, run = check
    (folder / "halvdag.ini").write_bytes(shipped_ini())
    path = folder / "game.exe"
    if game is None:
        shutil.copy(HOST, path)
    else:
        path.write_bytes(game())
    code, output = run(windows_path(path))
    assert (code, says in output or says in " ".join(output.split())) == (status, True), output
    assert "halvdag.ini: every setting is read as written." in output


@pytest.mark.parametrize("ini, status, says", [
    pytest.param(shipped_ini(), 0, "halvdag.ini: every setting is read as written.", id="shipped"),
    pytest.param(b"\xef\xbb\xbf" + shipped_ini(), 0, "halvdag.ini: every setting is read as written.",
                 id="shipped with a byte order mark"),
    pytest.param(SEVEN_MISTAKES, 1, "a comma ends the number: write 0.8", id="seven mistakes"),
    # A line opening with ";" is a note; one opening with "#" is a key of a name the plugin never
    # asks for: neither is read, and neither is a mistake.
    pytest.param(b"# my clock\r\n[AMPM]\r\n#Size=2\r\n;Font=3\r\nSize=0.5\r\n", 0,
                 "halvdag.ini: every setting is read as written.", id="notes with # and ;"),
])
def test_settings_files(check, ini, status, says):
    folder, run = check
    (folder / "halvdag.ini").write_bytes(ini)
    shutil.copy(HOST, folder / "game.exe")
    code, output = run()
    assert (code, says in output) == (status, True), output


def test_a_path_written_with_slashes(check):
    """Windows takes "/" for "\\" in a path; the report shows it as Windows does."""
    folder, run = check
    (folder / "halvdag.ini").write_bytes(shipped_ini())
    shutil.copy(HOST, folder / "game.exe")
    code, output = run(windows_path(folder).replace("\\", "/"))
    assert code == 0, output
    assert " ".join(f"Game: {windows_path(folder)}\\game.exe".split()) in " ".join(output.split())
    assert " ".join(output.split()).endswith(BESIDE)


def test_byte_order_mark_before_a_section(check, runner):
    """Wine's profile reader reads past a UTF-8 byte order mark; Windows', which the emulated
    process stands for, does not. The tool says what the plugin does where it runs."""
    folder, run = check
    (folder / "halvdag.ini").write_bytes(b"\xef\xbb\xbf[Clock]\r\nMoveRight=3\r\n")
    shutil.copy(HOST, folder / "game.exe")
    code, output = run()
    if runner == "wine":
        assert (code, "Under Wine, as here, the plugin reads past it" in output,
                "  [Clock] MoveRight          3               3\n" in output) == (0, True, True), \
            output
    else:
        assert (code, "  ! The file starts with a UTF-8 byte order mark" in output,
                "[Clock] MoveRight" in output) == (1, True, False), output


def run_in_a_terminal(folder):
    """halvdag-check.exe started under Wine from a Unix terminal, as a player types `wine
    halvdag-check.exe`: standard input and output are a terminal. Returns (exit status, what
    the terminal showed); a tool that waits for Enter is stopped after a minute."""
    terminal, tool_side = pty.openpty()
    tool = subprocess.Popen(["wine", os.path.join(folder, "halvdag-check.exe")], cwd=folder,
                            stdin=tool_side, stdout=tool_side, stderr=tool_side,
                            env=wine_environment(PREFIX))
    os.close(tool_side)
    shown, deadline = b"", time.monotonic() + 60
    while time.monotonic() < deadline and tool.poll() is None:
        if select.select([terminal], [], [], 0.2)[0]:
            try:
                shown += os.read(terminal, 4096)
            except OSError:  # the tool's side is closed
                break
    try:
        status = tool.wait(timeout=max(deadline - time.monotonic(), 1))
    except subprocess.TimeoutExpired:
        tool.kill()
        status = tool.wait()
    os.close(terminal)
    return status, shown.decode("utf-8", "replace").replace("\r", "")


def test_started_from_a_terminal_it_does_not_wait_for_enter(check, runner):
    """Under Wine, a program started from a Unix terminal has a console of its own, as one
    double-clicked has, but a hidden one: the terminal stays, so there is no window to keep
    open."""
    folder, _ = check
    (folder / "halvdag.ini").write_bytes(shipped_ini())
    shutil.copy(HOST, folder / "game.exe")
    if runner == "wine":
        status, shown = run_in_a_terminal(str(folder))
    else:
        status, shown, _ = console_program.run(
            str(folder / "halvdag-check.exe"), windows_path(folder / "halvdag-check.exe"),
            {windows_path(folder): str(folder)}, wine=True, terminal=True)
    assert "see whether yours does." in shown and "Press Enter" not in shown, shown
    assert status == 0
