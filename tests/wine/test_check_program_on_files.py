"""halvdag-check.exe on real files: the test host as the game it knows, copies of it with one
call changed, a file that is not a program, and settings files as players write them, beside the
shipped halvdag.dll."""

import shutil

import pefile
import pytest

from host_runner import (CHECK, HOST, PREFIX, SITES, run_check_in_emulator, run_check_under_wine,
                         windows_path)
from test_check_program import SEVEN_MISTAKES  # tests/emulator
from test_shipped_settings import SHIPPED_INI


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
    pytest.param(None, 0, "Your game, game.exe, has the four places the plugin needs: it will work.",
                 id="the host"),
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
    assert (code, says in output) == (status, True), output
    assert "halvdag.ini: every setting is read as written." in output


@pytest.mark.parametrize("ini, status, says", [
    pytest.param(shipped_ini(), 0, "halvdag.ini: every setting is read as written.", id="shipped"),
    pytest.param(b"\xef\xbb\xbf" + shipped_ini(), 0, "halvdag.ini: every setting is read as written.",
                 id="shipped with a byte order mark"),
    pytest.param(SEVEN_MISTAKES, 1, "! a comma ends the number: write 0.8", id="seven mistakes"),
])
def test_settings_files(check, ini, status, says):
    folder, run = check
    (folder / "halvdag.ini").write_bytes(ini)
    shutil.copy(HOST, folder / "game.exe")
    code, output = run()
    assert (code, says in output) == (status, True), output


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
