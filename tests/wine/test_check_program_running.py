"""halvdag-check.exe beside a running game: the test host started as the game, with the shipped
DLL and stand-ins for other mods loaded as a plugin loader loads them, and held running, drawing
its clock where a case says so, while the tool runs from a desktop folder with no game in it.
The plugin's own record of what it drew decides what the tool says; each running game is judged
by its own folders, and the answer is about one game at a time."""

import contextlib
import os
import re
import shutil
import subprocess
import tempfile
import time

import pytest

import console_program  # tests/emulator
from host_runner import (CHECK, HOST, OTHER_PLUGIN, PREFIX, PRINT_KEEPER, PRINT_MOD,
                         RECORD_READER, draw_command, game_running, run_check_in_emulator,
                         run_check_under_wine, wine_environment, windows_path)
from test_check_program import SEVEN_MISTAKES, console_rows, verdict  # tests/emulator
from test_shipped_settings import SHIPPED_INI

RUNNERS = os.environ.get("HALVDAG_RUNNERS", "wine,emulated").split(",")


@pytest.fixture
def places(runner):
    """Two installs of the game and a desktop folder with the tool in it, under a short path,
    so that the report's paths fit its lines whole."""
    root = tempfile.mkdtemp(prefix="hd", dir="/tmp")
    for game in ("Game", "Game2"):
        for folder in ("plugins", "scripts"):
            os.makedirs(f"{root}/{game}/{folder}")
        shutil.copy(HOST, f"{root}/{game}/game.exe")
    os.makedirs(f"{root}/Desktop")
    shutil.copy(CHECK, f"{root}/Desktop/halvdag-check.exe")
    yield root
    shutil.rmtree(root)


def install(root, dll_path, folder, ini=None, game="Game"):
    shutil.copy(dll_path, f"{root}/{game}/{folder}/halvdag.dll")
    if ini is None:
        shutil.copy(SHIPPED_INI, f"{root}/{game}/{folder}/halvdag.ini")
    else:
        with open(f"{root}/{game}/{folder}/halvdag.ini", "wb") as file:
            file.write(ini)


def check_beside(runner, root, *games, arguments=()):
    """halvdag-check.exe run from the desktop while the `games` run."""
    desktop = f"{root}/Desktop"
    if runner == "wine":
        return run_check_under_wine(desktop, list(arguments), PREFIX)
    running = [process for game in games for process in game.running]
    return run_check_in_emulator(desktop, list(arguments), mounted=[root], running=running)


def flat(text):
    """The text with its lines joined and its spaces single, as it reads however it wrapped."""
    return " ".join(text.split())


def load(root, path):
    return "load " + windows_path(f"{root}/{path}")


def printed(game):
    """The clock text the game printed on its first draw."""
    calls, _ = game.run.draws[0]
    return [call[-1] for call in calls if call[0] in ("Print", "OtherModPrint")]


def clock_line(output):
    """The line on what the plugin says the game drew, without how long ago."""
    found = re.search(r"The clock reads (.*?) \(drawn [^)]*\)\.", flat(output))
    assert found, output
    return found.group(1)


def test_the_plugin_on_from_plugins(runner, places, dll_path):
    root = places
    install(root, dll_path, "plugins")
    with game_running(runner, f"{root}/Game/game.exe",
                      [load(root, "Game/plugins/halvdag.dll"), draw_command(14, 5)], [root],
                      draws="draw") as game:
        status, output = check_beside(runner, root, game)
    assert "02:05" in printed(game)  # what the game drew: the plugin's clock
    plugins = windows_path(f"{root}/Game/plugins")
    assert flat(f"Running now: {windows_path(f'{root}/Game/game.exe')}\n"
                f"  Loaded: {plugins}\\halvdag.dll, version ") in flat(output), output
    assert f"It reads: {plugins}\\halvdag.ini (last read " in flat(output), output
    assert clock_line(output) == "02:05 now, with the AM and PM labels"
    assert f"Settings: {plugins}\\halvdag.ini\n" in output
    assert verdict(output) == [
        "halvdag.ini: every setting is read as written.",
        "The running game, game.exe, has the plugin on: your clock is 12-hour."]
    assert status == 0


def test_the_notice_the_game_shows_is_named(runner, places, dll_path):
    # A file with a problem: at the game's start the plugin says so below the clock, for eight
    # seconds, and the tool, run meanwhile, says what the game shows.
    root = places
    install(root, dll_path, "plugins", b"[AMPM]\r\nSize=big\r\n")
    with game_running(runner, f"{root}/Game/game.exe",
                      [load(root, "Game/plugins/halvdag.dll"), draw_command(14, 5)], [root],
                      draws="draw") as game:
        status, output = check_beside(runner, root, game)
    notice = "halvdag.ini line 2: Size big - not a number: 0.5 used"
    assert notice in printed(game)  # drawn by the game, below its clock
    assert re.search(r"  The game shows, below the clock, for \d\.\d s more:\n    " +
                     re.escape(notice) + "\n", output), output
    assert f"  After a read: {notice}\n" in output
    assert status == 1


def test_a_24_hour_format_is_said_as_drawn(runner, places, dll_path):
    root = places
    install(root, dll_path, "plugins", b"[Clock]\r\nFormat=HH:mm\r\n")
    with game_running(runner, f"{root}/Game/game.exe",
                      [load(root, "Game/plugins/halvdag.dll"), draw_command(14, 5)], [root],
                      draws="draw") as game:
        status, output = check_beside(runner, root, game)
    assert printed(game) == ["14:05"]
    assert clock_line(output) == "14:05 now, without labels"
    assert "12-hour" not in output
    assert verdict(output)[-1] == \
        "The running game, game.exe, has the plugin on: your clock is 24-hour."
    assert status == 0


def test_the_switched_look_is_named_with_its_key(runner, places, dll_path):
    root = places
    install(root, dll_path, "plugins", b"[Plugin]\r\nSwitchKey=F10\r\n")
    with game_running(runner, f"{root}/Game/game.exe",
                      [load(root, "Game/plugins/halvdag.dll"), draw_command(14, 5),
                       "key down 79", draw_command(14, 5), "key up 79", draw_command(14, 5)],
                      [root], draws="draw") as game:
        status, output = check_beside(runner, root, game)
    assert clock_line(output) == "14:05 now, the look F10 switched to, without labels"
    assert verdict(output)[-1] == (
        "The running game, game.exe, has the plugin on: your clock is 24-hour now, the look F10 "
        "switched to; F10 switches back.")
    assert status == 0


@pytest.mark.parametrize("mod, says, last, status", [
    pytest.param(PRINT_MOD, "Another mod, hudfix.dll, in {plugins}, takes the print call and "
                 "passes it on to the plugin.",
                 "The running game, game.exe, has the plugin on: your clock is 12-hour.", 0,
                 id="passes it on"),
    # The game prints the plugin's text by itself, without the labels: the plugin no longer sees
    # the print, which is what the tool says, never that the clock is not drawn.
    pytest.param(PRINT_KEEPER, "The plugin writes the clock's text, 02:05, but the print call no "
                 "longer reaches it: the game draws its own clock, and the plugin no longer sees "
                 "it. ! Another mod, hudfix.dll, in {plugins}, took the print call after the "
                 "plugin and does not pass it on, so it no longer reaches the plugin: close the "
                 "game, remove or update hudfix.dll, and start it again.",
                 "The running game, game.exe, has the plugin on, but another mod, hudfix.dll, in "
                 "{plugins}, took the print call and does not pass it on to the plugin: close the "
                 "game, remove or update hudfix.dll, and start it again.", 1, id="keeps it"),
])
def test_a_mod_loaded_after_the_plugin_that_takes_the_print_call(runner, places, dll_path, mod,
                                                                 says, last, status):
    root = places
    install(root, dll_path, "plugins")
    shutil.copy(mod, f"{root}/Game/plugins/hudfix.dll")
    with game_running(runner, f"{root}/Game/game.exe",
                      [load(root, "Game/plugins/halvdag.dll"), load(root, "Game/plugins/hudfix.dll"),
                       draw_command(14, 5)], [root], draws="draw") as game:
        found, output = check_beside(runner, root, game)
    plugins = windows_path(f"{root}/Game/plugins")
    # What the game drew: the plugin's clock with its labels, or only its text, printed by the
    # mod with the game's own routine.
    assert printed(game) == (["02:05", "AM", "PM"] if mod == PRINT_MOD else ["02:05"])
    assert flat(says.format(plugins=plugins)) in flat(output), output
    assert "not been drawn" not in output
    assert verdict(output)[-1] == last.format(plugins=plugins)
    assert found == status
    if status == 0:
        return
    # As the last line says: the game closed, the mod removed, the game started again.
    os.remove(f"{root}/Game/plugins/hudfix.dll")
    with game_running(runner, f"{root}/Game/game.exe",
                      [load(root, "Game/plugins/halvdag.dll"), draw_command(14, 5)], [root],
                      draws="draw") as game:
        found, output = check_beside(runner, root, game)
    assert (found, verdict(output)[-1]) == (0, "The running game, game.exe, has the plugin on: "
                                               "your clock is 12-hour."), output


def test_another_mod_took_the_print_call_before_the_plugin(runner, places, dll_path):
    root = places
    install(root, dll_path, "plugins")
    shutil.copy(PRINT_MOD, f"{root}/Game/plugins/printmod.dll")
    with game_running(runner, f"{root}/Game/game.exe",
                      [load(root, "Game/plugins/printmod.dll"),
                       load(root, "Game/plugins/halvdag.dll"), draw_command(14, 5)],
                      [root]) as game:
        status, output = check_beside(runner, root, game)
    assert printed(game) == ["14:05"]  # passed on by the mod to the game: the plugin is off
    plugins = windows_path(f"{root}/Game/plugins")
    assert flat("The plugin stayed off when it loaded: the print call at 0x58EC21 held E8") \
        in flat(output), output
    assert flat(f"  print  call at 0x58EC21: into printmod.dll, in {plugins}\n"
                "  ! Another mod, printmod.dll, took the print call before the plugin loaded, so "
                "the plugin stayed off: close the game, remove or update printmod.dll, and start "
                "it again.") in flat(output), output
    assert verdict(output)[-1] == (
        "The running game, game.exe, has the plugin loaded but switched off: another mod, "
        "printmod.dll, took the print call. Close the game, remove or update printmod.dll, and "
        "start it again.")
    assert status == 1


@pytest.mark.parametrize("on_disk, advice, last", [
    pytest.param(None, "Your other plugins are in {scripts}: close the game, put halvdag.dll and "
                 "halvdag.ini from the zip in {scripts}, and start it again.",
                 "close the game, put halvdag.dll and halvdag.ini from the zip in {scripts}, and "
                 "start it again.", id="nowhere on disk"),
    pytest.param("plugins", "halvdag.dll is in {plugins}, where your loader does not look. Your "
                 "other plugins are in {scripts}: close the game, move halvdag.dll and "
                 "halvdag.ini from {plugins} to {scripts}, and start it again.",
                 "close the game, move halvdag.dll and halvdag.ini from {plugins} to {scripts}, "
                 "and start it again.", id="in plugins on disk"),
])
def test_the_plugin_not_loaded_beside_another_in_scripts(runner, places, dll_path, on_disk,
                                                         advice, last):
    root = places
    shutil.copy(OTHER_PLUGIN, f"{root}/Game/scripts/widescreen.asi")
    if on_disk:
        install(root, dll_path, on_disk)
    with game_running(runner, f"{root}/Game/game.exe",
                      [load(root, "Game/scripts/widescreen.asi"), draw_command(14, 5)],
                      [root]) as game:
        status, output = check_beside(runner, root, game)
    assert printed(game) == ["14:05"]  # the game's own clock
    folders = {"scripts": windows_path(f"{root}/Game/scripts"),
               "plugins": windows_path(f"{root}/Game/plugins")}
    assert flat("halvdag.dll is not loaded. Besides Windows' own files, the game loaded:\n"
                f"    {folders['scripts']}: widescreen.asi\n") in flat(output), output
    assert flat("! " + advice.format(**folders)) in flat(output), output
    assert verdict(output)[-1] == \
        "The running game, game.exe, has not loaded the plugin: " + last.format(**folders)
    assert status == 1


def test_two_installs_running_each_judged_by_its_own_folders(runner, places, dll_path):
    root = places
    install(root, dll_path, "plugins")
    shutil.copy(OTHER_PLUGIN, f"{root}/Game2/scripts/widescreen.asi")
    with game_running(runner, f"{root}/Game/game.exe",
                      [load(root, "Game/plugins/halvdag.dll"), draw_command(14, 5)], [root],
                      draws="draw") as with_plugin, \
            game_running(runner, f"{root}/Game2/game.exe",
                         [load(root, "Game2/scripts/widescreen.asi")], [root]) as without:
        status, output = check_beside(runner, root, with_plugin, without)
    game, game2 = (windows_path(f"{root}/{name}") for name in ("Game", "Game2"))
    assert f"Running now: {game2}\\game.exe\n" in output, output
    assert flat(f"! Your other plugins are in {game2}\\scripts: close the game, put halvdag.dll "
                f"and halvdag.ini from the zip in {game2}\\scripts, and start it again.") \
        in flat(output), output
    assert flat(f"Also running: {game}\\game.exe: the plugin is on, and the clock reads "
                "02:05.") in flat(output), output
    # Nothing moves the working install's files.
    assert f"{game}\\plugins" not in output.replace(f"{game}\\game.exe", "")
    assert verdict(output)[-1] == (
        f"The running game, {game2}\\game.exe, has not loaded the plugin: close the game, put "
        f"halvdag.dll and halvdag.ini from the zip in {game2}\\scripts, and start it again.")
    assert status == 1


def test_the_same_program_twice_is_told_apart(runner, places, dll_path):
    root = places
    install(root, dll_path, "plugins")
    with game_running(runner, f"{root}/Game/game.exe",
                      [load(root, "Game/plugins/halvdag.dll"), draw_command(14, 5)], [root],
                      draws="draw") as with_plugin, \
            game_running(runner, f"{root}/Game/game.exe", [], [root]) as without:
        status, output = check_beside(runner, root, with_plugin, without)
    headings = re.findall(r"Running now: .*game\.exe \(process (\d+), started ", output)
    assert sorted(map(int, headings)) == sorted([with_plugin.pid, without.pid]), output
    assert clock_line(output) == "02:05 now, with the AM and PM labels"
    assert "halvdag.dll is not loaded, nor any other file besides Windows' own." in output
    assert verdict(output)[-1].startswith(
        f"The running game, game.exe (process {without.pid}), has not loaded the plugin: "
        "close the game, install a plugin loader"), output
    assert status == 1


def test_an_older_run_without_the_plugin_is_told_to_close(runner, places, dll_path):
    """The same game twice, the older run started before the plugin was put in place: it is
    told to close, by its process and start, and the answer about the run with the plugin
    stands. Once it is closed, nothing is left to mend."""
    root = places
    shutil.copy(OTHER_PLUGIN, f"{root}/Game/scripts/widescreen.asi")
    older_run = contextlib.ExitStack()
    try:
        older = older_run.enter_context(game_running(
            runner, f"{root}/Game/game.exe", [load(root, "Game/scripts/widescreen.asi")], [root]))
        if runner == "emulated":
            older.running[0].started = console_program.SYSTEM_TIME - 300 * 10**7
        else:
            time.sleep(2)  # the two runs' start times a second or more apart
        install(root, dll_path, "scripts")
        with game_running(runner, f"{root}/Game/game.exe",
                          [load(root, "Game/scripts/widescreen.asi"),
                           load(root, "Game/scripts/halvdag.dll"), draw_command(14, 5)], [root],
                          draws="draw") as newer:
            status, output = check_beside(runner, root, older, newer)
            assert flat(f"Running now: {windows_path(f'{root}/Game/game.exe')} (process "
                        f"{older.pid}, started") in flat(output), output
            assert flat("! This run started before the plugin was in place") in flat(output)
            last = verdict(output)[-1]
            assert last.startswith(
                f"The running game, game.exe (process {newer.pid}), has the plugin on: your "
                f"clock is 12-hour. Close game.exe (process {older.pid}, started "), last
            assert last.endswith(
                "): it started before the plugin was in place and has not loaded it."), last
            assert status == 1
            older_run.close()  # as the last line says
            status, output = check_beside(runner, root, newer)
            assert (status, verdict(output)[-1]) == (
                0, "The running game, game.exe, has the plugin on: your clock is 12-hour."), output
    finally:
        older_run.close()


def test_two_copies_in_one_folder_keep_halvdag_dll(runner, places, dll_path):
    """halvdag.dll and halvdag (1).dll in plugins, loaded by a loader that loads every DLL there
    by name, "halvdag (1).dll" first: halvdag.dll by its name is the one to keep, as with the
    game not running. Followed, nothing is left to mend."""
    root = places
    install(root, dll_path, "plugins")
    shutil.copy(dll_path, f"{root}/Game/plugins/halvdag (1).dll")
    plugins = windows_path(f"{root}/Game/plugins")
    with game_running(runner, f"{root}/Game/game.exe",
                      [load(root, "Game/plugins/halvdag (1).dll"),
                       load(root, "Game/plugins/halvdag.dll"), draw_command(14, 5)], [root],
                      draws="draw") as game:
        status, output = check_beside(runner, root, game)
    assert verdict(output)[-1] == (
        "The running game, game.exe, has the plugin on: your clock is 12-hour, but there is a "
        f"second copy of the plugin besides {plugins}\\halvdag.dll: close the game, delete "
        f"{plugins}\\halvdag (1).dll, and start it again."), output
    assert status == 1
    os.remove(f"{root}/Game/plugins/halvdag (1).dll")
    with game_running(runner, f"{root}/Game/game.exe",
                      [load(root, "Game/plugins/halvdag.dll"), draw_command(14, 5)], [root],
                      draws="draw") as game:
        status, output = check_beside(runner, root, game)
    assert (status, verdict(output)[-1]) == (
        0, "The running game, game.exe, has the plugin on: your clock is 12-hour."), output


def test_a_game_given_while_another_runs_is_the_subject(runner, places, dll_path):
    root = places
    install(root, dll_path, "plugins")
    shutil.copy(OTHER_PLUGIN, f"{root}/Game2/scripts/widescreen.asi")
    with game_running(runner, f"{root}/Game/game.exe",
                      [load(root, "Game/plugins/halvdag.dll"), draw_command(14, 5)], [root],
                      draws="draw") as game:
        status, output = check_beside(runner, root, game,
                                      arguments=[windows_path(f"{root}/Game2/game.exe")])
    game, game2 = (windows_path(f"{root}/{name}") for name in ("Game", "Game2"))
    assert "Running now" not in output, output
    assert flat(f"Plugin: not installed") in flat(output), output
    assert flat(f"Also running: {game}\\game.exe: the plugin is on") in flat(output), output
    assert verdict(output)[-1] == (
        f"Your game, {game2}\\game.exe, has the four places the plugin needs, but the plugin is "
        f"not installed: put halvdag.dll and halvdag.ini from the zip in {game2}\\scripts.")
    assert status == 1


@pytest.mark.parametrize("draws", [pytest.param("draw", id="drawing"),
                                   pytest.param(None, id="paused or in a menu")])
def test_seven_mistakes_with_the_game_running_fit_a_window(runner, places, dll_path, draws):
    root = places
    install(root, dll_path, "scripts", SEVEN_MISTAKES)
    with game_running(runner, f"{root}/Game/game.exe",
                      [load(root, "Game/scripts/halvdag.dll"), draw_command(14, 5)], [root],
                      draws=draws) as game:
        status, output = check_beside(runner, root, game)
    assert verdict(output)[0] == "halvdag.ini: 7 problems, marked with ! above."
    assert len(re.findall(r"^ +! ", output, re.MULTILINE)) == 7, output
    assert "Running now: " in output
    assert ("paused or in a menu" in output) == (draws is None), output
    assert console_rows(output) <= 24, output
    assert status == 1


if "wine" in RUNNERS:
    @pytest.mark.parametrize("runner", ["wine"], indirect=True)
    def test_the_record_is_read_whole_while_the_game_draws(runner, places, dll_path):
        """Another process reads the record thousands of times while the game draws as fast
        as it can, 09:05 and 14:05 in turn, a frame every microsecond or so: no read it takes
        for whole is a mix of two frames. (Without the sequence count's check, a few dozen of
        5000 reads are.) Even so busy a game lets nearly every read through. In an emulated
        PC, far slower, it reads for 30 s at most, and a read whole there is one that met the
        game descheduled: from one run to the next 49 to 90 % come back whole, which says how
        its two emulated cores were shared, not how the reader works. There it must still get
        through often enough for the check of torn reads to mean something."""
        root = places
        install(root, dll_path, "plugins")
        with game_running(runner, f"{root}/Game/game.exe",
                          [load(root, "Game/plugins/halvdag.dll"), draw_command(9, 5)], [root],
                          draws="race") as game:
            result = subprocess.run(
                ["wine", RECORD_READER, str(game.pid), "5000", "30", "09:05", "02:05"],
                capture_output=True, env=wine_environment(PREFIX), timeout=120)
        line = result.stdout.decode().strip()
        counts = dict(zip(line.split()[::2], map(int, line.split()[1::2])))
        emulated = os.environ.get("HALVDAG_IN_TEST_PC") == "1"
        assert counts["reads"] >= 1000 or emulated, line
        assert counts["torn"] == 0, line
        if emulated:
            assert counts["whole"] >= 50, line
        else:
            assert counts["whole"] >= 0.8 * counts["reads"], line
        assert counts["drawn"] > 10 * counts["reads"], line  # the game drew all the while
