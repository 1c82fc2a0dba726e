"""halvdag-check.exe beside a running game: the test host started as the game, with the shipped
DLL and stand-ins for other mods loaded as a plugin loader loads them, and held running while the
tool runs from a desktop folder with no game in it. What the running game shows decides the
last line, whatever the files on disk suggest."""

import os
import shutil
import tempfile

import pytest

from host_runner import (CHECK, HOST, OTHER_PLUGIN, PREFIX, PRINT_MOD, draw_command,
                         game_running, run_check_in_emulator, run_check_under_wine, windows_path)
from test_check_program import verdict  # tests/emulator
from test_shipped_settings import SHIPPED_INI


@pytest.fixture
def places(runner):
    """A game's folder and a desktop folder with the tool in it, under a short path, so that
    the report's paths fit its lines whole."""
    root = tempfile.mkdtemp(prefix="hd", dir="/tmp")
    game, desktop = f"{root}/Game", f"{root}/Desktop"
    for folder in (f"{game}/plugins", f"{game}/scripts", desktop):
        os.makedirs(folder)
    shutil.copy(HOST, f"{game}/game.exe")
    shutil.copy(CHECK, f"{desktop}/halvdag-check.exe")
    yield root
    shutil.rmtree(root)


def install(root, dll_path, folder):
    shutil.copy(dll_path, f"{root}/Game/{folder}/halvdag.dll")
    shutil.copy(SHIPPED_INI, f"{root}/Game/{folder}/halvdag.ini")


def check_beside(runner, root, *games):
    """halvdag-check.exe run from the desktop while the `games` run."""
    desktop = f"{root}/Desktop"
    if runner == "wine":
        return run_check_under_wine(desktop, [], PREFIX)
    running = [process for game in games for process in game.running]
    return run_check_in_emulator(desktop, [], mounted=[root], running=running)


def flat(text):
    """The text with its lines joined and its spaces single, as it reads however it wrapped."""
    return " ".join(text.split())


def load(root, path):
    return "load " + windows_path(f"{root}/Game/{path}")


def printed(game):
    """The clock text the game printed on its one draw."""
    calls, _ = game.run.draws[0]
    return [call[-1] for call in calls if call[0] in ("Print", "OtherModPrint")]


def test_the_plugin_on_from_plugins(runner, places, dll_path):
    root = places
    install(root, dll_path, "plugins")
    with game_running(runner, f"{root}/Game/game.exe",
                      [load(root, "plugins/halvdag.dll"), draw_command(14, 5)], [root]) as game:
        status, output = check_beside(runner, root, game)
    assert "02:05" in printed(game)  # what the game drew: the plugin's clock
    plugins = windows_path(f"{root}/Game/plugins")
    assert flat(f"Running now: {windows_path(f'{root}/Game/game.exe')}\n"
                f"  Loaded: {plugins}\\halvdag.dll, version ") in flat(output), output
    assert flat(f"It reads: {plugins}\\halvdag.ini\n"
                "  All four calls (format, scale, colour, print) go into halvdag.dll: the "
                "plugin is on, and your clock is 12-hour.") in flat(output), output
    assert f"Settings: {plugins}\\halvdag.ini\n" in output
    assert verdict(output) == [
        "halvdag.ini: every setting is read as written.",
        "The running game, game.exe, has the plugin on: your clock is 12-hour."]
    assert status == 0


@pytest.mark.parametrize("on_disk, advice, last", [
    pytest.param(None, "Your other plugins are in {scripts}: put halvdag.dll and halvdag.ini "
                 "there, then start the game again.",
                 "put halvdag.dll and halvdag.ini in {scripts}, beside your other plugins, and "
                 "start the game again.", id="nowhere on disk"),
    pytest.param("plugins", "halvdag.dll is in {plugins}, where your loader does not look. Your "
                 "other plugins are in {scripts}: move halvdag.dll and halvdag.ini there, then "
                 "start the game again.",
                 "move halvdag.dll and halvdag.ini to {scripts}, beside your other plugins, and "
                 "start the game again.", id="in plugins on disk"),
])
def test_the_plugin_not_loaded_beside_another_in_scripts(runner, places, dll_path, on_disk,
                                                         advice, last):
    root = places
    shutil.copy(OTHER_PLUGIN, f"{root}/Game/scripts/widescreen.asi")
    if on_disk:
        install(root, dll_path, on_disk)
    with game_running(runner, f"{root}/Game/game.exe",
                      [load(root, "scripts/widescreen.asi"), draw_command(14, 5)],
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


def test_another_mod_took_the_print_call_before_the_plugin(runner, places, dll_path):
    root = places
    install(root, dll_path, "plugins")
    shutil.copy(PRINT_MOD, f"{root}/Game/plugins/printmod.dll")
    with game_running(runner, f"{root}/Game/game.exe",
                      [load(root, "plugins/printmod.dll"), load(root, "plugins/halvdag.dll"),
                       draw_command(14, 5)], [root]) as game:
        status, output = check_beside(runner, root, game)
    assert printed(game) == ["14:05"]  # passed on by the mod to the game: the plugin is off
    plugins = windows_path(f"{root}/Game/plugins")
    assert flat(f"  format call at 0x58EBAF: to the game's own routine\n"
                f"  scale  call at 0x58EB4E: to the game's own routine\n"
                f"  colour call at 0x58EBDD: to the game's own routine\n"
                f"  print  call at 0x58EC21: into printmod.dll, in {plugins}\n"
                "  ! Another mod, printmod.dll, took the print call before the plugin loaded, "
                "so the plugin stayed off: remove or update printmod.dll.") in flat(output), output
    assert verdict(output)[-1] == (
        "The running game, game.exe, has the plugin loaded but switched off: another mod, "
        "printmod.dll, took the print call. Remove or update printmod.dll.")
    assert status == 1


def test_each_running_game_is_reported_and_one_without_the_plugin_decides(runner, places,
                                                                          dll_path):
    root = places
    install(root, dll_path, "plugins")
    with game_running(runner, f"{root}/Game/game.exe", [load(root, "plugins/halvdag.dll")],
                      [root]) as with_plugin, \
            game_running(runner, f"{root}/Game/game.exe", [], [root]) as without:
        status, output = check_beside(runner, root, with_plugin, without)
    assert output.count("Running now: ") == 2, output
    assert "your clock is 12-hour." in flat(output)
    assert "halvdag.dll is not loaded, nor any other file besides Windows' own." in output
    assert verdict(output)[-1].startswith(
        "The running game, game.exe, has not loaded the plugin: install a plugin loader"), output
    assert status == 1
