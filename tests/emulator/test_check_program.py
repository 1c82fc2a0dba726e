"""halvdag-check.exe itself, run in the emulated process: where it finds the plugin's files, what
a player sees for their settings file, the plugin and their game, and its exit status."""

import os
import re
import shutil
import struct

import pytest

import console_program
from conftest import ROOT
from game import Game
from test_shipped_settings import SHIPPED_INI

GAME = "C:\\Games\\Game"
SITES = {0x58EBAF: 0x821BB5, 0x58EB4E: 0x719380, 0x58EBDD: 0x719430, 0x58EC21: 0x71A700}
FOLDER = object()  # in a layout: an empty folder


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as file:
        return re.search(r"project\(halvdag VERSION (\d+\.\d+\.\d+)", file.read()).group(1)


@pytest.fixture(scope="session")
def check_exe(dll_path):
    path = os.path.join(os.path.dirname(dll_path), "halvdag-check.exe")
    assert os.path.isfile(path), f"build halvdag-check.exe first: {path}"
    return path


@pytest.fixture(scope="session")
def dll(dll_path):
    with open(dll_path, "rb") as file:
        return file.read()


def game_file(calls=None, machine=0x14C, jumps=()):
    """A 32-bit game program with one code section holding the clock routine's four calls;
    `calls` lead some elsewhere, and `jumps` turn some into jumps, as another mod's patch does."""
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
    for site in jumps:
        data[0x400 + site - 0x58E000] = 0xE9
    return bytes(data)


def windows_path(folder):
    """The Windows path of a folder of the layout, given as "plugins" or "" for the game's."""
    return GAME + ("\\" + folder.replace("/", "\\") if folder else "")


def lay_out(tmp_path, files):
    for name, data in files.items():
        path = tmp_path / name
        if data is FOLDER:
            path.mkdir(parents=True, exist_ok=True)
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)


def run_check(check_exe, tmp_path, files, arguments=(), from_explorer=False, tool_in="scripts",
              started_in=None, wine=False, terminal=False):
    """Lays out the game's folder, puts halvdag-check.exe in the folder `tool_in` of it, and
    runs it from `started_in` (its own folder unless given)."""
    lay_out(tmp_path, files)
    (tmp_path / tool_in).mkdir(parents=True, exist_ok=True)
    shutil.copy(check_exe, tmp_path / tool_in / "halvdag-check.exe")
    return console_program.run(
        str(tmp_path / tool_in / "halvdag-check.exe"), windows_path(tool_in) + "\\halvdag-check.exe",
        {GAME: str(tmp_path)}, arguments, from_explorer,
        None if started_in is None else windows_path(started_in), wine, terminal)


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


def plugin_in(folder, dll, ini=None):
    """The plugin's two files in one folder of the layout."""
    return {f"{folder}/halvdag.dll": dll, f"{folder}/halvdag.ini": ini or shipped_ini()}


def verdict(output):
    """The report's closing words, before the wait for Enter: the settings file's, then the
    last line, each as one line however it was wrapped."""
    block = output.split("Press Enter")[0].rstrip("\n").split("\n\n")[-1]
    sentences = []
    for line in block.split("\n"):
        if line.startswith("  "):
            sentences[-1] += " " + line.strip()
        else:
            sentences.append(line)
    return sentences


def fits_a_classic_console(output):
    """Every line within 79 columns, so that an 80-column console never wraps one."""
    return all(len(line) <= 79 for line in output.splitlines())


FITS = "Your game, game.exe, has the four places the plugin needs"
WORKS = FITS + ": it will work."
NEXT_STEP = ("drop your game's .exe or folder onto halvdag-check.exe, or start the game and run "
             "this again.")

# A settings file as a player may leave it: seven lines the plugin does not read as written.
SEVEN_MISTAKES = (b"[Clock]\r\n"
                  b"MoveRight=2,5\r\n"
                  b"[AMPM]\r\n"
                  b"Size=0,8\r\n"
                  b"Font=2.9\r\n"
                  b"RowSpacing: 12\r\n"
                  b"OutlinMode=1\r\n"
                  b"Font=1\r\n"
                  b"[Clock]\r\n"
                  b"Size=1.2\r\n")


def test_game_folder_with_an_uninstaller_and_a_launcher(check_exe, dll, tmp_path):
    status, output, waited = run_check(check_exe, tmp_path, {
        **plugin_in("scripts", dll), "game.exe": game_file(), "unins000.exe": small_program(),
        "launcher.exe": small_program(0x10000000), "scripts/notes.exe": b"not a program"},
        from_explorer=True)
    assert status == 0, output
    assert (f"Plugin: {GAME}\\scripts\\halvdag.dll, version {project_version()}\n"
            f"Settings: {GAME}\\scripts\\halvdag.ini\n") in output
    # The four calls as expected take one line.
    assert (f"Game: {GAME}\\game.exe\n"
            "  All four calls the plugin needs (format, scale, colour, print): as expected\n"
            ) in output
    # Plainly not the game: one line each, not held against the player.
    assert ("Not the game:\n"
            "  notes.exe: not a Windows program\n"
            "  launcher.exe: made to load at 0x10000000, not at 0x400000\n"
            "  unins000.exe: none of the four places the plugin needs is in it\n") in output
    assert verdict(output) == ["halvdag.ini: every setting is read as written.", WORKS]
    assert waited
    assert fits_a_classic_console(output)
    assert output.endswith("it will work.\nPress Enter to close this window.")


# Where players put the files. Each layout is laid out from the drive's root, the game in
# C:\Games\Game with another plugin in its plugins folder; the tool runs from `tool_in` with
# `dropped` dropped onto it. Its last line must be true: `drawn` is what the game draws at
# 14:05 once a loader that loads every DLL and .asi in that plugins folder has run.
OTHER_PLUGIN = os.path.join(ROOT, "build", "dll", "wine-other-plugin.dll")
H_MM_TT = b"[Clock]\r\nFormat=h:mm tt\r\n"
DROPPED_GAME = "C:\\Games\\Game\\game.exe"


def zip_in(folder, dll):
    return {f"{folder}/halvdag.dll": dll, f"{folder}/halvdag.ini": H_MM_TT}


PLACEMENTS = [
    pytest.param(lambda dll: zip_in("Users/Player/Downloads", dll), "Users/Player/Downloads", [],
                 0, "No game found here: " + NEXT_STEP, "14:05", id="unzipped in Downloads"),
    pytest.param(lambda dll: zip_in("Users/Player/Downloads", dll), "Users/Player/Downloads",
                 [DROPPED_GAME], 1,
                 FITS + ", but the plugin is not installed: put halvdag.dll and halvdag.ini from "
                 "the zip in C:\\Games\\Game\\plugins.", "14:05",
                 id="unzipped in Downloads, the game dropped"),
    pytest.param(lambda dll: zip_in("Games/Game/plugins", dll), "Users/Player/Desktop",
                 [DROPPED_GAME], 0, WORKS, "2:05 PM",
                 id="on the desktop, the game dropped"),
    pytest.param(lambda dll: zip_in("Games/Game/plugins", dll), "Users/Player/Desktop", [],
                 0, "No game found here: " + NEXT_STEP, "2:05 PM",
                 id="on the desktop, the plugin installed"),
    pytest.param(lambda dll: {}, "Games/Game", [], 1,
                 FITS + ", but the plugin is not installed: put halvdag.dll and halvdag.ini from "
                 "the zip in C:\\Games\\Game\\plugins.", "14:05",
                 id="in the game's folder before installing"),
    # A loader that loads every DLL in the folder loads it, with the halvdag.ini beside it.
    pytest.param(lambda dll: {"Games/Game/plugins/halvdag (1).dll": dll,
                              "Games/Game/plugins/halvdag.ini": H_MM_TT}, "Games/Game", [], 1,
                 FITS + ', but the plugin is saved as "halvdag (1).dll": rename '
                 "C:\\Games\\Game\\plugins\\halvdag (1).dll to exactly halvdag.dll.", "2:05 PM",
                 id="saved as halvdag (1).dll"),
    # A loader that reads the plugins folder never loads a DLL beside the game.
    pytest.param(lambda dll: zip_in("Games/Game", dll), "Games/Game", [], 1,
                 FITS + ", but your loader reads C:\\Games\\Game\\plugins: move halvdag.dll and "
                 "halvdag.ini from C:\\Games\\Game to C:\\Games\\Game\\plugins.", "14:05",
                 id="the zip unzipped into the game's folder"),
]


def drawn_by_a_loader(tmp_path):
    """The clock's text at 14:05 once a loader has loaded every DLL and .asi in the game's
    plugins folder, in the order of their names."""
    game = Game()
    game.windows.mounts["C:"] = str(tmp_path)
    plugins = tmp_path / "Games" / "Game" / "plugins"
    for index, path in enumerate(sorted(plugins.iterdir())):
        if path.suffix.lower() in (".dll", ".asi"):
            game.process.load_dll(str(path), "C:\\Games\\Game\\plugins\\" + path.name,
                                  0x10000000 + index * 0x1000000)
    return next(call[3] for call in game.frame(14, 5) if call[0] == "Print")


@pytest.mark.parametrize("files, tool_in, dropped, status, last, drawn", PLACEMENTS)
def test_the_last_line_is_true_wherever_the_files_are(check_exe, dll, tmp_path, files, tool_in,
                                                      dropped, status, last, drawn):
    lay_out(tmp_path, {"Games/Game/game.exe": game_file(),
                       "Games/Game/plugins/widescreen.asi": open(OTHER_PLUGIN, "rb").read(),
                       **files(dll)})
    (tmp_path / tool_in).mkdir(parents=True, exist_ok=True)
    shutil.copy(check_exe, tmp_path / tool_in / "halvdag-check.exe")
    tool = "C:\\" + tool_in.replace("/", "\\") + "\\halvdag-check.exe"
    code, output, _ = console_program.run(str(tmp_path / tool_in / "halvdag-check.exe"), tool,
                                          {"C:": str(tmp_path)}, dropped)
    assert verdict(output)[-1] == last, output
    assert code == status
    assert "cannot run" not in output
    # Never that the plugin uses its defaults while the game draws the settings file's format.
    assert drawn != "2:05 PM" or "uses its defaults" not in output, output
    assert drawn_by_a_loader(tmp_path) == drawn
    assert fits_a_classic_console(output)


@pytest.mark.parametrize("files, tool_in, started_in, arguments, folder", [
    # The players' read-me: the tool in the game's folder, the plugin in its plugin folder.
    pytest.param({"game.exe": b""}, "", None, [], "plugins", id="tool in the game's folder"),
    pytest.param({}, "plugins", None, [], "plugins", id="tool beside the plugin"),
    pytest.param({"plugins": FOLDER}, "plugins", None, [], "scripts",
                 id="tool in another plugin folder"),
    pytest.param({}, "Downloads", "", [], "plugins", id="started from the game's folder"),
    pytest.param({}, "Downloads", None, [GAME], "plugins", id="game's folder dropped"),
])
def test_finds_the_plugin_where_players_put_it(check_exe, dll, tmp_path, files, tool_in,
                                               started_in, arguments, folder):
    ini = shipped_ini().replace(b"Size=0.5", b"Size=0,8")
    status, output, _ = run_check(check_exe, tmp_path, {
        **files, **plugin_in(folder, dll, ini), "game.exe": game_file()}, arguments,
        tool_in=tool_in, started_in=started_in)
    assert (f"Plugin: {windows_path(folder)}\\halvdag.dll, version {project_version()}\n"
            f"Settings: {windows_path(folder)}\\halvdag.ini\n") in output
    # The value the plugin uses, not the defaults of a file never found.
    assert "[AMPM] Size                0,8             0.1\n" in output
    assert f"Game: {GAME}\\game.exe\n" in output
    assert verdict(output) == [
        "halvdag.ini: 1 problem, marked with ! above.",
        "Your game, game.exe, has the four places the plugin needs: it will work. Still to mend: "
        "1 problem in halvdag.ini, marked ! above."]
    assert status == 1


def console_rows(output, columns=80):
    """The rows a classic console of 80 columns takes for the output: a line that fills all 80
    columns moves the cursor on by itself, and its newline then takes one more row."""
    lines = output.split("\n")
    return sum(len(line) // columns + 1 for line in lines[:-1]) + \
        (len(lines[-1]) // columns + 1 if lines[-1] else 0)


# Seven more of another kind, which took 25 rows before the report was shortened to fit.
SEVEN_OTHER_MISTAKES = (b"[Clock]\r\n"
                        b"MoveRigth=5\r\n"
                        b"[AMPM]\r\n"
                        b"Siez=1\r\n"
                        b"Size=0,8\r\n"
                        b"OutlineMode=7\r\n"
                        b"RowSpacing: 12\r\n"
                        b"[Plugin]\r\n"
                        b"ReloadKey=Ctrl+F99\r\n"
                        b"[AMPM]\r\n"
                        b"Font=2\r\n")


@pytest.mark.parametrize("ini, says", [
    pytest.param(SEVEN_MISTAKES, [
        "  [Clock] MoveRight          2,5             2\n"
        "    ! a comma ends the number: write 2.5\n",
        "  [AMPM] Size                0,8             0.1\n"
        "    ! a comma ends the number: write 0.8\n",
        "    ! whole numbers, so the fraction is dropped: write 2\n",
        '  ! line 6: "RowSpacing: 12" has no =, so it is not read: write RowSpacing=12\n',
        "  ! line 7: [AMPM] has no OutlinMode: did you mean OutlineMode?\n",
        "  ! line 8: Font again: the plugin reads only line 5 (Font=2.9): keep the value\n"
        "    you want on line 5 and delete line 8\n",
        "  ! line 10: [Clock] has no Size; [AMPM] Size sets the labels' size\n"], id="seven"),
    pytest.param(SEVEN_OTHER_MISTAKES, [
        "  ! line 2: [Clock] has no MoveRigth: did you mean MoveRight?\n",
        "  ! line 4: [AMPM] has no Siez: did you mean Size?\n",
        "  ! [AMPM] Size=0,8: a comma ends the number: write 0.8\n",
        "  ! [AMPM] OutlineMode=7: 7 is too large: write a value from 0 to 2, such as 2\n",
        '  ! line 7: "RowSpacing: 12" has no =, so it is not read: write RowSpacing=12\n',
        "  ! [Plugin] ReloadKey=Ctrl+F99: not a key the plugin knows, so F9 is used:",
        "  ! line 10: [AMPM] again: the plugin reads only the [AMPM] of line 3, so\n"
        "    Font=2 is not read: move it there.\n"], id="seven of other kinds"),
])
def test_seven_mistakes_stay_on_an_80_by_25_screen(check_exe, dll, tmp_path, ini, says):
    status, output, waited = run_check(check_exe, tmp_path, {
        **plugin_in("scripts", dll, ini), "game.exe": game_file()}, from_explorer=True)
    assert status == 1 and waited
    for text in says:
        assert text in output, text
    assert verdict(output)[0] == "halvdag.ini: 7 problems, marked with ! above."
    assert fits_a_classic_console(output)
    # The report in 24 rows and the wait for Enter on the 25th: nothing scrolls away.
    assert output.startswith("halvdag-check ")
    assert console_rows(output) <= 25, output


@pytest.mark.parametrize("started, wine, waits", [
    pytest.param({"from_explorer": True}, False, True, id="Explorer"),
    pytest.param({}, False, False, id="a command prompt"),
    # Wine's Explorer and a desktop's "open with Wine" give it a console window of its own.
    pytest.param({"from_explorer": True}, True, True, id="Wine, a window of its own"),
    # A Unix terminal gives it a console of its own too, but a hidden one.
    pytest.param({"terminal": True}, True, False, id="Wine, a Unix terminal"),
])
def test_waits_for_enter_only_in_a_window_of_its_own(check_exe, dll, tmp_path, started, wine,
                                                     waits):
    status, output, waited = run_check(check_exe, tmp_path, {
        **plugin_in("scripts", dll), "game.exe": game_file()}, wine=wine, **started)
    assert (status, waited, "Press Enter" in output) == (0, waits, waits)


def test_byte_order_mark_as_the_plugin_reads_it_where_the_tool_runs(check_exe, dll, tmp_path):
    marked = b"\xef\xbb\xbf[Clock]\r\nMoveRight=3\r\n[AMPM]\r\nSize=1\r\n"
    files = {**plugin_in("scripts", dll, marked), "game.exe": game_file()}
    status, output, _ = run_check(check_exe, tmp_path, files)
    assert status == 1
    assert "  ! The file starts with a UTF-8 byte order mark" in output
    assert "[Clock] MoveRight" not in output  # as the plugin on Windows: not read
    status, output, _ = run_check(check_exe, tmp_path, files, wine=True)
    assert status == 0, output
    assert "Under Wine, as here, the plugin reads past it" in output
    assert "  [Clock] MoveRight          3               3\n" in output


def with_version(dll, patch):
    """The DLL with another patch number in its version resource."""
    at = dll.index(b"\xbd\x04\xef\xfe\x00\x00\x01\x00")
    return dll[:at + 14] + struct.pack("<H", patch) + dll[at + 16:]


@pytest.mark.parametrize("files, says, last", [
    pytest.param({"scripts/halvdag.ini": shipped_ini()},
                 f"Plugin: no halvdag.dll in {GAME}\\scripts\n"
                 "  ! Without halvdag.dll nothing reads halvdag.ini: put halvdag.dll from the zip\n",
                 f"{FITS}, but halvdag.dll is missing: put halvdag.dll from the zip beside "
                 f"halvdag.ini, in {GAME}\\scripts.", id="deleted"),
    # A loader that loads every DLL in the folder loads it: a name to fix, never "cannot run".
    pytest.param({"scripts/halvdag.ini": shipped_ini(), "scripts/halvdag (1).dll": "dll"},
                 f"Plugin: {GAME}\\scripts\\halvdag (1).dll, version {project_version()}\n"
                 "  ! Its name is not halvdag.dll. A loader that loads every DLL in the folder\n",
                 f'{FITS}, but the plugin is saved as "halvdag (1).dll": rename '
                 f"{GAME}\\scripts\\halvdag (1).dll to exactly halvdag.dll.",
                 id="saved as halvdag (1).dll"),
    # The DLL decides which settings file is read: the player's, elsewhere, is not.
    pytest.param({"scripts/halvdag.ini": shipped_ini(), "plugins/halvdag.dll": "dll"},
                 f"Settings: {GAME}\\plugins\\halvdag.ini\n",
                 f"{WORKS} {GAME}\\scripts\\halvdag.ini is not read: move it to {GAME}\\plugins, "
                 "beside halvdag.dll.", id="in another folder"),
    pytest.param({"scripts/halvdag.ini": shipped_ini(), "scripts/Copy of halvdag.dll": "dll"},
                 f"Plugin: {GAME}\\scripts\\Copy of halvdag.dll, version {project_version()}\n",
                 f'{FITS}, but the plugin is saved as "Copy of halvdag.dll": rename '
                 f"{GAME}\\scripts\\Copy of halvdag.dll to exactly halvdag.dll.",
                 id="saved as Copy of halvdag.dll"),
    pytest.param({**plugin_in("plugins", "dll"), **plugin_in("scripts", "dll")},
                 "  ! There is a second copy of the plugin besides\n"
                 f"    {GAME}\\plugins\\halvdag.dll: delete\n"
                 f"    {GAME}\\scripts\\halvdag.dll.\n",
                 f"{FITS}, but there is a second copy of the plugin besides "
                 f"{GAME}\\plugins\\halvdag.dll: delete {GAME}\\scripts\\halvdag.dll. "
                 f"{GAME}\\scripts\\halvdag.ini is not read: move the changes you want from it "
                 f"into {GAME}\\plugins\\halvdag.ini, then delete it.", id="two whole copies"),
    pytest.param({"scripts/halvdag.ini": shipped_ini(), "scripts/halvdag.dll": "old dll"},
                 "  ! This copy is ",
                 FITS + ", but halvdag.dll is {old}, and this tool answers for {new}: replace "
                 f"{GAME}\\scripts\\halvdag.dll with the halvdag.dll from this tool's own zip.",
                 id="another version"),
])
def test_the_plugin_missing_misnamed_elsewhere_or_of_another_version(check_exe, dll, tmp_path,
                                                                      files, says, last):
    old = with_version(dll, 99)
    files = {name: {"dll": dll, "old dll": old}.get(data, data) for name, data in files.items()}
    status, output, _ = run_check(check_exe, tmp_path, {**files, "game.exe": game_file()})
    assert status == 1
    assert says in output, output
    # Only settings not read leave the verdict on the plugin as it is.
    assert ("it will work." in output) == last.startswith(WORKS), output
    major_minor = project_version().rsplit(".", 1)[0]
    assert verdict(output)[-1] == last.format(old=f"{major_minor}.99", new=project_version())


CHANGED = ("other.exe was changed by another mod where the plugin needs it: the plugin stays "
           "switched off. Remove or update the other mod that changes the clock.")
NOT_THE_GAME = "other.exe is not the game the plugin was made for: " + NEXT_STEP


@pytest.mark.parametrize("game, says, last, status", [
    pytest.param(game_file({0x58EC21: 0x7D0000}),
                 "print  call at 0x58EC21: a call to 0x7D0000, not to 0x71A700", CHANGED, 1,
                 id="patched"),
    pytest.param(game_file(jumps=[0x58EC21]),
                 "print  call at 0x58EC21: a jump to 0x71A700, where the call was\n"
                 "  Another mod has patched the game here.", CHANGED, 1, id="a call made a jump"),
    pytest.param(game_file({0x58EB4E: 0x719390}), "Another mod has patched the game here",
                 CHANGED, 1, id="moved"),
    # Dropped or found in a folder, a program that is not the game is no game found: status 0.
    pytest.param(small_program(), "other.exe: none of the four places the plugin needs is in it",
                 NOT_THE_GAME, 0, id="uninstaller"),
    pytest.param(game_file(machine=0x8664), "other.exe: not a 32-bit Windows program",
                 NOT_THE_GAME, 0, id="64-bit"),
    pytest.param(b"MZ but nothing more", "other.exe: not a Windows program", NOT_THE_GAME, 0,
                 id="not a program"),
])
def test_a_game_file_dropped_that_will_not_work(check_exe, dll, tmp_path, game, says, last,
                                                status):
    code, output, _ = run_check(check_exe, tmp_path, {**plugin_in("scripts", dll),
                                                      "other.exe": game},
                                [GAME + "\\other.exe"], from_explorer=True)
    assert code == status
    assert says in output
    assert verdict(output) == ["halvdag.ini: every setting is read as written.", last]
    assert fits_a_classic_console(output)


def test_the_game_dropped_together_with_a_program_that_is_not_the_game(check_exe, dll, tmp_path):
    status, output, _ = run_check(check_exe, tmp_path, {
        **plugin_in("scripts", dll), "game.exe": game_file(), "launcher.exe": small_program()},
        [GAME + "\\launcher.exe", GAME + "\\game.exe"])
    assert "Not the game:\n  launcher.exe: none of the four places" in output
    assert verdict(output)[-1] == WORKS
    assert status == 0


@pytest.mark.parametrize("near", ["halvdag.ini.txt", "Halvdag.ini.ini", "halvdag (2).ini"])
def test_a_settings_file_saved_under_a_near_name(check_exe, dll, tmp_path, near):
    status, output, _ = run_check(check_exe, tmp_path, {
        "scripts/halvdag.dll": dll, f"scripts/{near}": b"[AMPM]\r\nSize=1\r\n",
        "game.exe": game_file()})
    assert status == 1
    assert f'! There is "{near}" here: is that your settings file?' in output
    assert verdict(output)[0] == \
        "halvdag.ini: not found, so the plugin uses its defaults (see the ! above)."


def test_dropped_settings_files(check_exe, dll, tmp_path):
    (tmp_path / "Мои настройки").mkdir()
    status, output, waited = run_check(
        check_exe, tmp_path, {"Мои настройки/halvdag.ini": b"[AMPM]\r\nFont=1\r\n",
                              "Мои настройки/halvdag.dll": dll},
        [GAME + "\\Мои настройки\\halvdag.ini"], from_explorer=True, tool_in="Downloads")
    assert status == 0, output  # no game found is not a problem of the player's
    assert "Settings: C:\\Games\\Game\\Мои настройки\\halvdag.ini" in output
    assert "[AMPM] Font                1               1\n" in output
    assert verdict(output)[1] == "No game found here: " + NEXT_STEP
    assert waited, "started from Explorer: the window must stay until Enter"

    # A .txt is read as the settings file it was meant to be, and its name is the problem.
    status, output, _ = run_check(
        check_exe, tmp_path, {"scripts/halvdag.dll": dll,
                              "scripts/halvdag.ini.txt": b"[AMPM]\r\nFont=1\r\n"},
        [GAME + "\\scripts\\halvdag.ini.txt"])
    assert status == 1
    assert "Settings: C:\\Games\\Game\\scripts\\halvdag.ini.txt" in output
    assert "[AMPM] Font                1               1\n" in output
    assert ('  ! The plugin reads only a file named halvdag.ini, not "halvdag.ini.txt":\n'
            "    rename it to exactly that.\n") in output
    # The file is not a copy of itself beside itself.
    assert "There is also" not in output
    assert verdict(output)[0] == "halvdag.ini.txt: 1 problem, marked with ! above."

    # Given apart from the plugin, it is read and said not to be the plugin's.
    status, output, _ = run_check(
        check_exe, tmp_path, {**plugin_in("scripts", dll), "game.exe": game_file(),
                              "Desktop/halvdag.ini": b"[AMPM]\r\nFont=1\r\n"},
        ["--ini", GAME + "\\Desktop\\halvdag.ini"])
    # Which file is read, and which is not, the right way round.
    assert (f"  ! The plugin reads {GAME}\\scripts\\halvdag.ini, not\n"
            f"    {GAME}\\Desktop\\halvdag.ini: make your changes in\n"
            f"    {GAME}\\scripts\\halvdag.ini.\n") in output, output
    assert verdict(output) == [
        "halvdag.ini: 1 problem, marked with ! above.",
        f"{WORKS} {GAME}\\Desktop\\halvdag.ini is not the settings file the plugin reads: make "
        f"your changes in {GAME}\\scripts\\halvdag.ini."]
    assert status == 1


# What a player drops that is not the game, its folder or its settings: one line, saying what
# it is and what to drop instead; a copy of the plugin, named where it is, with the game around.
@pytest.mark.parametrize("name, data, says", [
    pytest.param("halvdag-readme.txt", "readme",
                 "halvdag-check: halvdag-readme.txt is the read-me from halvdag's zip, to read, "
                 "not to check. Drop your game's .exe or its folder onto halvdag-check.exe "
                 "instead, or halvdag.ini, or double-click it in the game's folder.",
                 id="the read-me"),
    pytest.param("halvdag-license.txt", b"MIT", "halvdag-license.txt is the licence", id="licence"),
    pytest.param("notes.txt", b"my notes\r\n", "notes.txt holds no section of a settings file",
                 id="a text file"),
    pytest.param("halvdag-1.5.0-win32.zip", b"PK", "is halvdag's zip itself: unzip it first",
                 id="the zip"),
])
def test_a_file_that_is_not_to_check_says_what_to_drop_instead(check_exe, dll, tmp_path, name,
                                                              data, says):
    with open(os.path.join(ROOT, "package", "README.txt"), "rb") as file:
        readme = file.read()
    code, output, _ = run_check(check_exe, tmp_path, {
        **plugin_in("scripts", dll), "game.exe": game_file(),
        f"Downloads/{name}": readme if data == "readme" else data},
        [f"{GAME}\\Downloads\\{name}"])
    assert code == 2
    assert says in " ".join(output.split()), output
    assert "Settings:" not in output and "problem" not in output
    assert fits_a_classic_console(output)


def test_the_plugin_dropped_is_named_with_the_game_around_it(check_exe, dll, tmp_path):
    files = {**plugin_in("plugins", dll), "game.exe": game_file()}
    code, output, _ = run_check(check_exe, tmp_path, files, [f"{GAME}\\plugins\\halvdag.dll"],
                                tool_in="Downloads")
    assert f"Plugin: {GAME}\\plugins\\halvdag.dll, version {project_version()}\n" in output
    assert (code, verdict(output)[-1]) == (0, WORKS), output
    # Dropped from a folder with no game around it: named, not installed, and no game found.
    downloads = tmp_path / "elsewhere" / "Users" / "Player" / "Downloads"
    downloads.mkdir(parents=True)
    (downloads / "halvdag.dll").write_bytes(dll)
    shutil.copy(check_exe, downloads / "halvdag-check.exe")
    code, output, _ = console_program.run(
        str(downloads / "halvdag-check.exe"), "D:\\Users\\Player\\Downloads\\halvdag-check.exe",
        {"D:": str(tmp_path / "elsewhere")}, ["D:\\Users\\Player\\Downloads\\halvdag.dll"])
    assert ("Plugin: D:\\Users\\Player\\Downloads\\halvdag.dll, version "
            f"{project_version()}\n  Not installed: no game was found around it.\n") in output, output
    assert (code, verdict(output)[-1]) == (0, "No game found here: " + NEXT_STEP)


@pytest.mark.parametrize("name, status, says", [
    pytest.param("HALVDAG.INI", 0, "HALVDAG.INI: every setting is read as written.\n",
                 id="HALVDAG.INI"),
    pytest.param("halvdag.ini.TXT", 1, 'not "halvdag.ini.TXT":\n    rename it to exactly that.\n',
                 id="a .TXT"),
    pytest.param("Game shortcut.LNK", 2, "halvdag-check: Game shortcut.LNK is a shortcut; drop "
                 "what it opens instead.\n", id="a .LNK"),
])
def test_dropped_files_are_what_their_endings_say_in_any_case(check_exe, dll, tmp_path, name,
                                                              status, says):
    code, output, _ = run_check(check_exe, tmp_path, {
        "scripts/halvdag.dll": dll, f"scripts/{name}": b"[AMPM]\r\nFont=1\r\n",
        "game.exe": game_file()}, [f"{GAME}\\scripts\\{name}"])
    assert (code, says in output) == (status, True), output


@pytest.mark.parametrize("arguments, says", [
    pytest.param(["--frobnicate"], "halvdag-check: unknown option --frobnicate\nUsage:",
                 id="unknown option"),
    pytest.param(["--ini"], "halvdag-check: --ini needs a file\nUsage:", id="--ini alone"),
    pytest.param(["--ini", GAME + "\\missing.ini"],
                 f"halvdag-check: --ini names no file: {GAME}\\missing.ini\nUsage:",
                 id="--ini naming a missing file"),
    pytest.param([GAME + "\\missing.exe"],
                 f"halvdag-check: no such file or folder: {GAME}\\missing.exe\nUsage:",
                 id="a missing file"),
    pytest.param([GAME + "\\a.ini", GAME + "\\b.ini"],
                 f"halvdag-check: give one settings file at a time, not also {GAME}\\b.ini\n",
                 id="two settings files"),
])
def test_wrong_usage(check_exe, tmp_path, arguments, says):
    status, output, _ = run_check(check_exe, tmp_path, {"a.ini": b"", "b.ini": b""}, arguments)
    assert status == 2
    assert output.startswith(says)
    assert fits_a_classic_console(output)


def test_a_dropped_shortcut_gets_one_line(check_exe, tmp_path):
    status, output, _ = run_check(check_exe, tmp_path, {"Game shortcut.lnk": b"L\0\0\0"},
                                  [GAME + "\\Game shortcut.lnk"])
    assert (status, output) == (2, "halvdag-check: Game shortcut.lnk is a shortcut; drop what "
                                   "it opens instead.\n")


def test_options_as_windows_users_write_them(check_exe, dll, tmp_path):
    files = {**plugin_in("scripts", dll), "game.exe": game_file()}
    runs = {option: run_check(check_exe, tmp_path, files, [option])
            for option in ("--all", "-a", "/all", "/A", "--version", "/?", "--help")}
    assert runs["--all"][:2] == runs["-a"][:2] == runs["/all"][:2] == runs["/A"][:2]
    assert "[AMPM] DuplicateSpacingY   0.65            0.65 (default)\n" in runs["--all"][1]
    assert "[Plugin] ReloadKey         F9              F9 (default)\n" in runs["--all"][1]
    assert runs["--version"][:2] == (0, f"halvdag-check {project_version()}\n")
    assert runs["/?"][:2] == runs["--help"][:2]
    usage = runs["/?"][1]
    assert runs["/?"][0] == 0 and usage.startswith("Usage: halvdag-check")
    # The one exit-status rule, said where a modder looks for it.
    assert "Exit status: 0 the plugin will work with what was found" in usage
    assert fits_a_classic_console(usage)


def keys_in(text):
    """The keys a settings file sets, as "[Section] Key", in its order."""
    keys, section = [], None
    for line in text.decode("latin-1").splitlines():
        line = line.strip()
        if line.startswith("["):
            section = line[1:line.index("]")]
        elif "=" in line and not line.startswith(";"):
            keys.append(f"[{section}] {line.split('=')[0].strip()}")
    return keys


def listed(output):
    """The keys of the report's table, in its order."""
    return [" ".join(line.split()[:2]) for line in output.splitlines()
            if re.match(r"  \[\w+\] \w", line)]


def shipped_order():
    """Every key in the shipped file's order, Labels too, which it names only in a comment."""
    return keys_in(shipped_ini().replace(b"\n;Labels=", b"\nLabels="))


def after(keys, key, new):
    return keys[:keys.index(key) + 1] + [new] + keys[keys.index(key) + 1:]


@pytest.mark.parametrize("ini, order", [
    # Labels, which the shipped file leaves out, after the keys it sets in [AMPM].
    pytest.param(shipped_ini(), after(keys_in(shipped_ini()), "[AMPM] ColourMode", "[AMPM] Labels"),
                 id="the shipped file"),
    # Keys the file sets where it sets them, then the others as the shipped file has them.
    pytest.param(b"[Plugin]\r\nReloadOnSave=1\r\n[Clock]\r\nFormat=hh:mm\r\nMoveRight=0\r\n",
                 ["[Plugin] ReloadOnSave", "[Plugin] ReloadKey", "[Plugin] SwitchKey", "[Plugin] Notices",
                  "[Clock] Format", "[Clock] MoveRight", "[Clock] Time", "[Clock] SwitchFormat",
                  "[Clock] SwitchTime",
                  *[key for key in shipped_order() if key.startswith("[AMPM]")]],
                 id="another order"),
])
def test_all_lists_every_key_in_the_files_order(check_exe, dll, tmp_path, ini, order):
    _, output, _ = run_check(check_exe, tmp_path, {**plugin_in("scripts", dll, ini),
                                                   "game.exe": game_file()}, ["--all"])
    assert listed(output) == order


def test_started_from_inside_the_zip(check_exe, dll, tmp_path):
    # Explorer unpacks the one file opened inside a zip to a folder of its own under Temp.
    unpacked = tmp_path / "Temp1_halvdag-win32.zip"
    unpacked.mkdir()
    shutil.copy(check_exe, unpacked / "halvdag-check.exe")
    (unpacked / "halvdag.dll").write_bytes(dll)
    temp = console_program.TEMP_FOLDER.rstrip("\\")
    status, output, waited = console_program.run(
        str(unpacked / "halvdag-check.exe"),
        temp + "\\Temp1_halvdag-win32.zip\\halvdag-check.exe", {temp: str(tmp_path)},
        from_explorer=True)
    assert status == 2
    assert output.startswith("halvdag-check is running from inside the zip")
    assert "Unzip it first" in output
    assert waited


@pytest.mark.parametrize("settings, says, status", [
    pytest.param(b"[Clock]\r\nFormat=h:mm tt\r\n[AMPM]\r\nPMText=p.m.\r\n",
                 ["[Clock] Format             h:mm tt         h:mm tt\n"
                  "    at 00:05/09:05/12:30/23:59: 12:05 AM, 9:05 AM, 12:30 p.m., 11:59 p.m.\n",
                  "[AMPM] PMText              p.m.            p.m.\n"], 0, id="h:mm tt"),
    pytest.param(b"[Clock]\r\nFormat=hh:mm 'o''clock'\r\n",
                 ["[Clock] Format             hh:mm 'o''cl... hh:mm (default)\n",
                  "! too long, more than 15 characters, so hh:mm is used: write at most 15\n"], 1,
                 id="too long"),
    pytest.param(b"[Clock]\r\nFormat='hh:mm\r\n",
                 ["[Clock] Format             'hh:mm          hh:mm (default)\n",
                  "! a quote not closed, so hh:mm is used: close it, or write \\' for a quote\n"],
                 1, id="unterminated quote"),
    pytest.param(b"[Clock]\r\nTime=pc ; the real time\r\nFormat=h:mm tt\r\n",
                 ["[Clock] Time               pc              PC\n",
                  "[Clock] Format             h:mm tt         h:mm tt\n"
                  "    at 00:05/09:05/12:30/23:59 on your computer's clock: 12:05 AM, 9:05 AM,\n"
                  "      12:30 PM, 11:59 PM\n"], 0, id="on the computer's clock"),
    pytest.param(b"[Clock]\r\nTime=Computer\r\n",
                 ["[Clock] Time               Computer        Game (default)\n",
                  "! not Game or PC, so Game is used: write PC for the time on your computer,\n"],
                 1, id="Time not Game or PC"),
])
def test_the_clock_format_and_what_it_shows(check_exe, dll, tmp_path, settings, says, status):
    code, output, _ = run_check(check_exe, tmp_path, {**plugin_in("scripts", dll, settings),
                                                      "game.exe": game_file()})
    assert code == status, output
    for text in says:
        assert text in output
    assert fits_a_classic_console(output)
