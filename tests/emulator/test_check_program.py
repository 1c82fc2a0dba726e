"""halvdag-check.exe itself, run in the emulated process: what a player sees for their settings
file and their game, and its exit status."""

import os
import shutil
import struct

import pytest

import console_program
from test_shipped_settings import SHIPPED_INI

GAME = "C:\\Games\\Game"
SITES = {0x58EBAF: 0x821BB5, 0x58EB4E: 0x719380, 0x58EBDD: 0x719430, 0x58EC21: 0x71A700}


@pytest.fixture(scope="session")
def check_exe(dll_path):
    path = os.path.join(os.path.dirname(dll_path), "halvdag-check.exe")
    assert os.path.isfile(path), f"build halvdag-check.exe first: {path}"
    return path


def game_file(calls=None, machine=0x14C):
    """A 32-bit game program with one code section holding the clock routine's four calls."""
    data = bytearray(0x1400)
    data[0:2] = b"MZ"
    struct.pack_into("<I", data, 0x3C, 0x40)
    data[0x40:0x44] = b"PE\0\0"
    struct.pack_into("<HHIIIHH", data, 0x44, machine, 1, 0, 0, 0, 0xE0, 0x102)
    struct.pack_into("<H", data, 0x58, 0x10B)
    struct.pack_into("<I", data, 0x58 + 28, 0x400000)
    struct.pack_into("<8sIIII", data, 0x58 + 0xE0, b".text", 0x1000, 0x18E000, 0x1000, 0x400)
    for site, target in {**SITES, **(calls or {})}.items():
        struct.pack_into("<Bi", data, 0x400 + site - 0x58E000, 0xE8, target - (site + 5))
    return bytes(data)


def run_check(check_exe, tmp_path, files, arguments=(), from_explorer=False):
    """Lays out the game folder, halvdag-check.exe in its plugin folder, and runs it."""
    plugins = tmp_path / "scripts"
    plugins.mkdir(exist_ok=True)
    shutil.copy(check_exe, plugins / "halvdag-check.exe")
    for name, data in files.items():
        (tmp_path / name).write_bytes(data)
    return console_program.run(str(plugins / "halvdag-check.exe"),
                               GAME + "\\scripts\\halvdag-check.exe", {GAME: str(tmp_path)},
                               arguments, from_explorer)


def shipped_ini():
    with open(SHIPPED_INI, "rb") as file:
        return file.read()


def small_program(base=0x400000):
    """A 32-bit program at the game's base whose code ends long before the clock routine: an
    uninstaller, say."""
    data = bytearray(game_file())
    struct.pack_into("<I", data, 0x58 + 0xE0 + 16, 0x200)
    struct.pack_into("<I", data, 0x58 + 28, base)
    return bytes(data)


def verdict(output):
    """The report's closing words, before the wait for Enter: the settings file's, then the
    game's, each as one line however it was wrapped."""
    block = output.split("\n\nPress Enter")[0].rstrip("\n").split("\n\n")[-1]
    sentences = []
    for line in block.split("\n"):
        if line.startswith("  "):
            sentences[-1] += " " + line.strip()
        else:
            sentences.append(line)
    return sentences


def test_game_folder_with_an_uninstaller_and_a_launcher(check_exe, tmp_path):
    status, output, waited = run_check(check_exe, tmp_path, {
        "scripts/halvdag.ini": shipped_ini(), "game.exe": game_file(),
        "unins000.exe": small_program(), "launcher.exe": small_program(0x10000000),
        "scripts/notes.exe": b"not a program"}, from_explorer=True)
    assert status == 0, output
    assert f"Game: {GAME}\\game.exe\n  format call at 0x58EBAF: as expected\n" in output
    # Plainly not the game: one line each, not held against the player.
    assert ("Not the game:\n"
            "  notes.exe: not a Windows program\n"
            "  launcher.exe: made to load at 0x10000000, not at 0x400000\n"
            "  unins000.exe: none of the four places the plugin needs is in it\n") in output
    assert verdict(output) == [
        "halvdag.ini: every setting is read as written.",
        "Your game, game.exe, has the four places the plugin needs: it will work."]
    assert waited
    lines = output.splitlines()
    assert all(len(line) <= 80 for line in lines)
    assert len(lines) <= 30, "the whole report fits a console window of 30 rows"


MISTAKES = (b"\xef\xbb\xbf[Clock]\r\nMoveRight=2,5\r\n[AMPM]\r\nSize=0,8\r\nFont=2.9\r\n"
            b"ActiveBrightness=300\r\nOutlinMode=1\r\nSpeed=fast\r\n[Clock]\r\nFont=1\r\n"
            b"[Display]\r\nSize=1\r\n")


def test_settings_full_of_mistakes(check_exe, tmp_path):
    status, output, _ = run_check(check_exe, tmp_path, {"scripts/halvdag.ini": MISTAKES,
                                                        "game.exe": game_file()})
    assert status == 1
    for note in ["! The file starts with a UTF-8 byte order mark",
                 "[AMPM] Size                0,8             0.1\n",
                 "! a comma ends the number: write 0.8",
                 "! 0 is below the range 0.1 to 2: raised to 0.1",
                 "! whole numbers only: the fraction is dropped",
                 "! 300 is above the range 0 to 255: lowered to 255",
                 "! [AMPM] OutlinMode is not read: did you mean OutlineMode?",
                 "! [AMPM] Speed is not read: the plugin has no such key",
                 "! [Display] Size is not read: it belongs in [AMPM]"]:
        assert note in output, note
    # The byte order mark hides [Clock], so its key is not listed as set.
    assert "[Clock] MoveRight" not in output
    assert verdict(output)[0] == "halvdag.ini: 8 problems, marked with ! above."
    assert all(len(line) <= 80 for line in output.splitlines())


@pytest.mark.parametrize("files, says", [
    pytest.param({"scripts/halvdag.ini.txt": b"[AMPM]\r\nSize=1\r\n"},
                 '! There is "halvdag.ini.txt" here: is that your settings file?', id=".txt"),
    pytest.param({"scripts/Halvdag.ini.ini": b"[AMPM]\r\nSize=1\r\n"},
                 '! There is "Halvdag.ini.ini" here', id=".ini.ini"),
])
def test_a_settings_file_saved_under_a_near_name(check_exe, tmp_path, files, says):
    status, output, _ = run_check(check_exe, tmp_path, {**files, "game.exe": game_file()})
    assert status == 1
    assert says in output
    assert verdict(output)[0] == \
        "halvdag.ini: not found, so the plugin uses its defaults (see the ! above)."


CHANGED = ("other.exe was changed by another mod where the plugin needs it: the plugin stays "
           "switched off.")
NOT_THE_GAME = ("other.exe is not the game the plugin was made for: drop your game's .exe onto "
                "halvdag-check.exe.")


@pytest.mark.parametrize("game, says, last", [
    pytest.param(game_file({0x58EC21: 0x7D0000}),
                 "print  call at 0x58EC21: a call to 0x7D0000, not to 0x71A700", CHANGED,
                 id="patched"),
    pytest.param(game_file({0x58EB4E: 0x719390}), "A mod has probably changed these calls",
                 CHANGED, id="moved"),
    pytest.param(small_program(), "other.exe: none of the four places the plugin needs is in it",
                 NOT_THE_GAME, id="uninstaller"),
    pytest.param(game_file(machine=0x8664), "other.exe: not a 32-bit Windows program",
                 NOT_THE_GAME, id="64-bit"),
    pytest.param(b"MZ but nothing more", "other.exe: not a Windows program", NOT_THE_GAME,
                 id="not a program"),
])
def test_a_game_file_given_or_dropped_that_will_not_work(check_exe, tmp_path, game, says, last):
    status, output, _ = run_check(check_exe, tmp_path, {"other.exe": game},
                                  [GAME + "\\other.exe"], from_explorer=True)
    assert status == 1
    assert says in output
    assert "Settings: C:\\Games\\Game\\scripts\\halvdag.ini\n  No such file" in output
    assert verdict(output)[-1] == last


def test_a_dropped_settings_file_and_wrong_usage(check_exe, tmp_path):
    (tmp_path / "Мои настройки").mkdir()
    status, output, waited = run_check(
        check_exe, tmp_path, {"Мои настройки/halvdag.ini": b"[AMPM]\r\nFont=1\r\n"},
        [GAME + "\\Мои настройки\\halvdag.ini"], from_explorer=True)
    assert status == 0, output  # no game found is not a problem of the player's
    assert "Settings: C:\\Games\\Game\\Мои настройки\\halvdag.ini" in output
    assert "[AMPM] Font                1               1\n" in output
    assert verdict(output)[1] == \
        "No game found here: drop your game's .exe onto halvdag-check.exe."
    assert waited, "started from Explorer: the window must stay until Enter"

    for arguments in (["--frobnicate"], ["--ini"], [GAME + "\\missing.exe"]):
        status, output, _ = run_check(check_exe, tmp_path, {}, arguments)
        assert status == 2, arguments
        assert output.startswith("halvdag-check: ") and "Usage: halvdag-check" in output
        assert all(len(line) <= 80 for line in output.splitlines())


def test_all_lists_every_setting(check_exe, tmp_path):
    status, output, _ = run_check(check_exe, tmp_path, {"scripts/halvdag.ini": shipped_ini(),
                                                        "game.exe": game_file()}, ["--all"])
    assert status == 0
    assert "[AMPM] DuplicateSpacingY   0.65            0.65 (default)\n" in output
    assert "[Plugin] ReloadKey         F9              F9 (default)\n" in output


@pytest.mark.parametrize("settings, says, status", [
    pytest.param(b"[Clock]\r\nFormat=h:mm tt\r\n[AMPM]\r\nPMText=p.m.\r\n",
                 ["[Clock] Format             h:mm tt         h:mm tt\n"
                  "    at 00:00/09:05/12:30/23:59: 12:00 AM, 9:05 AM, 12:30 p.m., 11:59 p.m.\n",
                  "[AMPM] PMText              p.m.            p.m.\n"], 0, id="h:mm tt"),
    pytest.param(b"[Clock]\r\nFormat=hh:mm 'o''clock'\r\n",
                 ["[Clock] Format             hh:mm 'o''cl... hh:mm (default)\n",
                  "! longer than 15 characters: hh:mm is used instead\n"], 1, id="too long"),
    pytest.param(b"[Clock]\r\nFormat='hh:mm\r\n",
                 ["[Clock] Format             'hh:mm          hh:mm (default)\n",
                  "! a quote is never closed (write \\' for a quote itself): hh:mm is used\n"],
                 1, id="unterminated quote"),
])
def test_the_clock_format_and_what_it_shows(check_exe, tmp_path, settings, says, status):
    code, output, _ = run_check(check_exe, tmp_path, {"scripts/halvdag.ini": settings,
                                                      "game.exe": game_file()})
    assert code == status, output
    for text in says:
        assert text in output
    assert all(len(line) <= 80 for line in output.splitlines())
