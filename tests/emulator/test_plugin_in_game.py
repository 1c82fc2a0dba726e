"""The shipped DLL loaded into an emulated game process and driven as the game drives it."""

import os
import struct

import pytest

from game import SITES, Game
from reference import Layout, frame_calls, game_only_calls
from win32 import DLL_PROCESS_DETACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, LoadError

SCRIPTS = "C:\\Games\\Game\\scripts"
F9, F10, SHIFT, CTRL, ALT = 0x78, 0x79, 0x10, 0x11, 0x12
# Each read of the file opens it for every number key (17) and every text key (8), and once to
# read its lines for the notice.
READS_PER_LOAD = 26


@pytest.fixture
def folder(tmp_path):
    return tmp_path


def start(dll_path, folder, build="matching", windows_folder=SCRIPTS):
    game = Game(build)
    game.windows.mounts[windows_folder] = str(folder)
    game.load_plugin(dll_path, windows_folder + "\\halvdag.dll")
    return game


def write_ini(folder, text, encoding="cp1252"):
    (folder / "halvdag.ini").write_bytes(text.encode(encoding))


def test_attach_installs_all_four_hooks(dll_path, folder):
    game = Game()
    before = game.code_snapshot()
    game.windows.mounts[SCRIPTS] = str(folder)
    plugin = game.load_plugin(dll_path, SCRIPTS + "\\halvdag.dll")
    assert plugin.pinned, "the game now calls into the DLL: it must never be unloaded"

    # By the time the loader's call returns, each site calls into the DLL's code.
    text_start, text_end = plugin.base + 0x1000, plugin.base + plugin.size
    for name, site in SITES.items():
        opcode, displacement = struct.unpack("<Bi", game.process.read(site, 5))
        assert opcode == 0xE8, name
        assert text_start <= site + 5 + displacement < text_end, name
    assert game.windows.flushes == [(site, 5) for site in
                                    (SITES["format"], SITES["scale"], SITES["colour"], SITES["print"])]

    # Nothing else in the game's code changed, nor any page protection.
    after = game.code_snapshot()
    displacements = {site + 1 + i for site in SITES.values() for i in range(4)}
    for (start_address, old, old_protections), (_, new, new_protections) in zip(before, after):
        assert new_protections == old_protections
        changed = {start_address + i for i in range(len(old)) if old[i] != new[i]}
        assert changed <= displacements


@pytest.mark.parametrize("build", ["print moved", "scale taken", "elsewhere"])
def test_other_builds_are_left_untouched(dll_path, folder, build):
    write_ini(folder, "[AMPM]\nSize=2\n")
    game = Game(build)
    before = game.code_snapshot()
    game.windows.mounts[SCRIPTS] = str(folder)
    game.load_plugin(dll_path, SCRIPTS + "\\halvdag.dll")
    assert game.code_snapshot() == before

    calls_after_load = len(game.process.api_log)
    for keys in ((), (F9,), ()):
        calls = game.frame(14, 5, (1.5, 1.5), (10, 20, 30, 40), (300.0, 20.0), keys=keys)
        assert calls == game_only_calls(14, 5, (1.5, 1.5), (10, 20, 30, 40), (300.0, 20.0))
    assert game.plugin_instructions == 0
    assert len(game.process.api_log) == calls_after_load
    assert game.code_snapshot() == before
    assert_unloads_cleanly(game)


def assert_unloads_cleanly(game):
    """An inert plugin holds no extra reference and no pin: the loader's FreeLibrary unmaps it,
    and the game draws its own clock on."""
    game.process.free_library(game.plugin)
    assert game.plugin not in game.process.modules
    assert game.frame(14, 5) == game_only_calls(14, 5, (1.0, 1.0), (255,) * 4, (600.0, 40.0))


def test_refused_protection_change_leaves_the_game_and_the_plugin_unloadable(dll_path, folder):
    game = Game()
    game.windows.protect_refused = {SITES["print"] & ~0xFFF}  # the page of all four sites
    before = game.code_snapshot()
    game.windows.mounts[SCRIPTS] = str(folder)
    game.load_plugin(dll_path, SCRIPTS + "\\halvdag.dll")
    assert game.code_snapshot() == before
    assert not game.plugin.pinned
    assert_unloads_cleanly(game)


@pytest.mark.parametrize("hours, minutes", [(9, 5), (0, 30), (12, 0), (14, 5), (23, 59)])
def test_frames_without_a_settings_file(dll_path, folder, hours, minutes):
    game = start(dll_path, folder)
    scale, colour, at = (1.25, 0.8), (200, 180, 160, 230), (612.0, 33.5)
    for _ in range(2):  # the first frame also looks for the settings file
        game.set_state_bytes(b"\x01\x02\x03\x04\x05")
        assert game.frame(hours, minutes, scale, colour, at) == \
            frame_calls(Layout(), hours, minutes, scale, colour, at)
        # As the game's print and flush of the clock text left them, before the labels.
        assert game.state_bytes() == b"\x01\x02\x03\xc1\xd1"


def test_settings_are_read_on_the_first_draw_not_at_attach(dll_path, folder):
    game = start(dll_path, folder)
    assert game.process.counters["file opens"] == 0
    write_ini(folder, "[AMPM]\nFont=2\nSize=0.8\n")
    assert game.frame(16, 20) == \
        frame_calls(Layout(font=2, size=0.8), 16, 20, (1.0, 1.0), (255,) * 4, (600.0, 40.0))


def test_float_arithmetic_keeps_the_order_of_its_formulas(dll_path, folder):
    # Values for which (100 + increase) / 100 differs from 1 + increase / 100, scale x (size x
    # factor) from (scale x size) x factor, and y + (down + spacing) x scale from
    # (y + down x scale) + spacing x scale, in 32-bit floats.
    write_ini(folder, "[AMPM]\nSize=0.75\nActiveSizeIncrease=18\nMoveDown=1\nRowSpacing=8\n")
    game = start(dll_path, folder)
    layout = Layout(size=0.75, active_size_increase=18.0)
    for hours in (9, 21):
        assert game.frame(hours, 0, (0.9, 0.9), (255,) * 4, (600.0, 40.0)) == \
            frame_calls(layout, hours, 0, (0.9, 0.9), (255,) * 4, (600.0, 40.0))


EVERY_KEY = """; written by hand
[Clock]
MoveRight = 12.5

[ampm]
size="0.75"
ActiveSizeIncrease=20
MoveRight=  5 ; a note after the number
MoveDown=-2
RowSpacing='10'
ActiveBrightness=230.9
InactiveBrightness=-7
Font=2.5
Outline=3
OutlineMode=2
DuplicateSpacingX=1.5
DuplicateSpacingY=9
[AMPM]
Size=1.9
"""
EVERY_KEY_LAYOUT = Layout(clock_move_right=12.5, size=0.75, active_size_increase=20.0,
                          move_right=5.0, move_down=-2.0, row_spacing=10.0,
                          active_brightness=230, inactive_brightness=0, font=2, outline=3,
                          outline_mode=2, duplicate_spacing_x=1.5, duplicate_spacing_y=5.0)


# The first of its five problems, at the game's start.
EVERY_KEY_NOTICE = "line 11: ActiveBrightness - whole numbers: 230 used (+4 more)"


@pytest.mark.parametrize("hours", [7, 19])
def test_frames_with_every_key_changed(dll_path, folder, hours):
    write_ini(folder, EVERY_KEY)
    game = start(dll_path, folder)
    scale, colour, at = (0.9, 1.1), (250, 240, 10, 128), (500.0, 60.0)
    assert game.frame(hours, 41, scale, colour, at) == \
        frame_calls(EVERY_KEY_LAYOUT, hours, 41, scale, colour, at, EVERY_KEY_NOTICE)


NUMBER_FORMS = ("[Clock]\nMoveRight=0x10\n[AMPM]\nSize=inf\nActiveSizeIncrease=1e39\n"
                "RowSpacing=nan\nMoveDown=-INFINITY\nFont=0x2p0\nOutline=0x1.8p1\n"
                "MoveRight=000000000000000000000000000000000000012.5\n"
                f"DuplicateSpacingX={'0' * 61}12\nDuplicateSpacingY={'0' * 62}12\n"
                "InactiveBrightness=1,5\nActiveBrightness=\t+2.5e2 grey\nOutlineMode=2\n")
NUMBER_FORMS_LAYOUT = Layout(clock_move_right=16.0, font=2, outline=3, move_right=12.5,
                             duplicate_spacing_x=5.0, duplicate_spacing_y=1.0,
                             inactive_brightness=1, active_brightness=250,
                             outline_mode=2)


@pytest.mark.parametrize("decimal_point", [".", ","])
def test_number_forms_read_the_same_in_every_locale(dll_path, folder, decimal_point):
    # Hexadecimal, infinity, NaN, float overflow and values up to the 63 characters the profile
    # read returns, whatever decimal point another module has set in msvcrt's shared locale.
    write_ini(folder, NUMBER_FORMS + "[AMPM]\nSize=0.75\n")
    game = start(dll_path, folder)
    game.windows.set_decimal_point(decimal_point)
    assert game.frame(10, 0) == \
        frame_calls(NUMBER_FORMS_LAYOUT, 10, 0, (1.0, 1.0), (255,) * 4, (600.0, 40.0),
                    "line 4: Size - not a usable number: 0.5 used (+7 more)")
    write_ini(folder, "[AMPM]\nSize=0.75\n[Clock]\nMoveRight=2.5\n")
    game.frame(10, 0, keys=(F9,))
    assert game.frame(10, 0) == frame_calls(Layout(size=0.75, clock_move_right=2.5), 10, 0,
                                            (1.0, 1.0), (255,) * 4, (600.0, 40.0),
                                            "halvdag.ini read")


PLAYERS_CLOCKS = [
    # (settings, the layout they give, (hours, minutes) of each frame drawn, the clock colour,
    # the notice the game's start shows for a file with a problem)
    pytest.param("[Clock]\nFormat=h:mm tt\n[AMPM]\nAMText=am\nPMText=p.m.\nLabels=0\n",
                 Layout(format="h:mm tt", am_text="am", pm_text="p.m.", labels=0),
                 [(9, 5), (21, 5)], (255,) * 4, None, id="h:mm tt, no labels"),
    # The one label keeps the upper row when the half of the day changes at noon.
    pytest.param("[Clock]\nFormat=h:mm\n[AMPM]\nLabels=1\nPMText=pm\n",
                 Layout(format="h:mm", pm_text="pm", labels=1),
                 [(11, 59), (12, 0)], (255,) * 4, None, id="h:mm, one label"),
    pytest.param("[AMPM]\nColourMode=1\nOutlineMode=2\nInactiveBrightness=100\n",
                 Layout(colour_mode=1, outline_mode=2, inactive_brightness=100),
                 [(8, 30), (20, 30)], (250, 210, 40, 200), None,
                 id="labels in a yellow clock's colour"),
    # Not usable: the defaults stand.
    pytest.param("[Clock]\nFormat='hh:mm\n[AMPM]\nAMText=morning!\n", Layout(),
                 [(9, 5)], (255,) * 4,
                 "line 2: Format - a quote not closed: hh:mm used (+1 more)",
                 id="unterminated quote, text too long"),
    # Formats as players bring them from other clocks, at four times of day.
    *(pytest.param(ini, layout, [(0, 5), (9, 5), (12, 30), (23, 59)], (255,) * 4, notice, id=name)
      for name, ini, layout, notice in [
          # A 24-hour clock says the half of the day itself: no labels unless written.
          ("HH:mm", "[Clock]\nFormat=HH:mm\n", Layout(format="HH:mm", labels=0), None),
          ("%H:%M", "[Clock]\nFormat=%H:%M\n", Layout(format="%H:%M", labels=0), None),
          ("HH:mm, Labels=2", "[Clock]\nFormat=HH:mm\n[AMPM]\nLabels=2\n",
           Layout(format="HH:mm"), None),
          ("%I:%M %p", "[Clock]\nFormat=%I:%M %p\n", Layout(format="%I:%M %p", labels=0), None),
          ("h:mm:ss refused", "[Clock]\nFormat=h:mm:ss\n", Layout(),
           "halvdag.ini line 2: Format h:mm:ss - no seconds: hh:mm used"),
          ("hh:mm AM/PM", "[Clock]\nFormat=hh:mm AM/PM\n", Layout(format="hh:mm AM/PM"), None),
          ("h:mm ; note", "[Clock]\nFormat=h:mm ; short\n", Layout(format="h:mm"), None),
          ("h:mm tt, Labels unwritten", "[Clock]\nFormat=h:mm tt\n",
           Layout(format="h:mm tt", labels=0), None),
          ("h:mm tt, Labels=2", "[Clock]\nFormat=h:mm tt\n[AMPM]\nLabels=2\n",
           Layout(format="h:mm tt"), None),
      ]),
    # Shorter than the defaults they replace: nothing of "AM" or "PM" may show after them.
    pytest.param("[Clock]\nFormat=h:mm tt\n[AMPM]\nAMText=a\nPMText=p\n",
                 Layout(format="h:mm tt", am_text="a", pm_text="p", labels=0),
                 [(9, 5), (21, 5)], (255,) * 4, None, id="one-letter label texts"),
    # The top printable character is a character like any other; the one above it is not, and
    # the notice shows it as halvdag-check does.
    pytest.param("[Clock]\nFormat=~h~mm tt~\n[AMPM]\nAMText=~am~\nPMText=pm\x7f\n",
                 Layout(format="~h~mm tt~", am_text="~am~", labels=0),
                 [(9, 5), (21, 5)], (255,) * 4,
                 "halvdag.ini line 5: PMText pm^? - not plain text: PM used",
                 id="~ and the character above it"),
    # Beyond either end of their range: brought to the nearest end, not to the default.
    pytest.param("[AMPM]\nColourMode=2\n", Layout(colour_mode=1),
                 [(20, 30)], (250, 210, 40, 200), "halvdag.ini line 2: ColourMode 2 - lowered to 1",
                 id="ColourMode above its range"),
    pytest.param("[AMPM]\nLabels=-1\n", Layout(labels=0), [(9, 5)], (255,) * 4,
                 "halvdag.ini line 2: Labels -1 - raised to 0", id="Labels below its range"),
]


@pytest.mark.parametrize("ini, layout, times, colour, notice", PLAYERS_CLOCKS)
def test_the_clock_as_players_write_it(dll_path, folder, ini, layout, times, colour, notice):
    write_ini(folder, ini)
    game = start(dll_path, folder)
    for hours, minutes in times:
        assert game.frame(hours, minutes, (1.0, 1.0), colour) == \
            frame_calls(layout, hours, minutes, (1.0, 1.0), colour, (600.0, 40.0), notice)


# (the game's time, the computer's time) of each frame: each crosses a minute and noon while the
# other stands still.
GAME_AND_COMPUTER_TIMES = [
    ((11, 59), (11, 58)),
    ((12, 0), (11, 58)),  # the game's noon
    ((12, 0), (11, 59)),  # the computer's minute
    ((12, 1), (11, 59)),  # the game's minute
    ((12, 1), (12, 0)),   # the computer's noon
    ((0, 0), (12, 0)),    # the game's midnight
]


@pytest.mark.parametrize("ini, layout", [
    pytest.param("[Clock]\nTime=PC\n", Layout(), id="Time=PC"),
    pytest.param("[Clock]\nTime=pc ; the real time\nFormat=h:mm tt\n",
                 Layout(format="h:mm tt", labels=0), id="Time=pc, h:mm tt"),
])
def test_the_clock_follows_the_computers_time(dll_path, folder, ini, layout):
    # The minute and the half of the day, in the labels and in tt, change when the computer's
    # clock crosses them, never when the game's does; its clock is read once a frame.
    write_ini(folder, ini)
    game = start(dll_path, folder)
    for (hours, minutes), (pc_hours, pc_minutes) in GAME_AND_COMPUTER_TIMES:
        game.windows.local_time = game.windows.local_time.replace(hour=pc_hours, minute=pc_minutes)
        game.process.counters["local time reads"] = 0
        assert game.frame(hours, minutes) == frame_calls(
            layout, pc_hours, pc_minutes, (1.0, 1.0), (255,) * 4, (600.0, 40.0)), \
            (hours, minutes, pc_hours, pc_minutes)
        assert game.process.counters["local time reads"] == 1


def test_f9_reloads_once_per_press(dll_path, folder):
    first = "[Clock]\nMoveRight=4\n[AMPM]\nFont=1\nOutlineMode=1\n"
    second = "[AMPM]\nFont=2\nSize=1\nRowSpacing=-9\n"
    third = "[AMPM]\nFont=3\n"
    layouts = {first: Layout(clock_move_right=4.0, font=1, outline_mode=1),
               second: Layout(font=2, size=1.0, row_spacing=-9.0),
               third: Layout(font=3)}
    write_ini(folder, first)
    game = start(dll_path, folder)

    def frame_shows(ini_text, keys=(), pressed=(), notice="halvdag.ini read"):
        return game.frame(15, 0, keys=keys, pressed_since_last_frame=pressed) == \
            frame_calls(layouts[ini_text], 15, 0, (1.0, 1.0), (255,) * 4, (600.0, 40.0), notice)

    assert frame_shows(first, notice=None)
    write_ini(folder, second)
    assert frame_shows(first, notice=None)
    # Read at the print, so that the labels and the notice show the read on its own frame.
    assert frame_shows(second, keys=(F9,))
    write_ini(folder, third)
    assert frame_shows(second, keys=(F9,))  # still held: no second reload
    assert frame_shows(second)
    # Pressed and released between two frames: Windows sets only the low bit, which says
    # nothing about the key being down while the clock is drawn.
    assert frame_shows(second, pressed=(F9,))
    assert frame_shows(third, keys=(F9,))
    assert game.process.counters["file opens"] == 3 * READS_PER_LOAD


# A save read with F9, step by step: (the file then, keys held while it is read, the layout
# drawn once it has been). Every text is taken whole, and a key deleted from the file takes its
# default again, not the value before.
RELOADS = [
    pytest.param([("[AMPM]\nAMText=morning\n", (), Layout(am_text="morning")),
                  ("[AMPM]\nAMText=am\n", (F9,), Layout(am_text="am"))],
                 id="a shorter label text"),
    pytest.param([("[Clock]\nFormat=hh 'h' mm tt\n", (), Layout(format="hh 'h' mm tt", labels=0)),
                  ("[Clock]\nFormat=h\n", (F9,), Layout(format="h"))],
                 id="a shorter format"),
    pytest.param([("[Clock]\nFormat=h:mm tt\n[AMPM]\nAMText=am\nPMText=pm\nFont=1\n", (),
                   Layout(format="h:mm tt", am_text="am", pm_text="pm", font=1, labels=0)),
                  ("[AMPM]\nFont=1\n", (F9,), Layout(font=1))],
                 id="Format, AMText and PMText deleted"),
    pytest.param([("[Plugin]\nReloadKey=Ctrl+F10\n[AMPM]\nFont=1\n", (), Layout(font=1)),
                  ("[AMPM]\nFont=2\n", (CTRL, F10), Layout(font=2)),
                  ("[AMPM]\nFont=3\n", (F9,), Layout(font=3))],
                 id="ReloadKey deleted"),
]


@pytest.mark.parametrize("steps", RELOADS)
def test_each_reload_reads_every_text_afresh(dll_path, folder, steps):
    game = None
    for ini, keys, layout in steps:
        write_ini(folder, ini)
        game = game or start(dll_path, folder)
        game.frame(9, 5, keys=keys)
        # The clock text of the frame that reloads was written before the key was polled.
        assert game.frame(9, 5) == frame_calls(layout, 9, 5, (1.0, 1.0), (255,) * 4,
                                               (600.0, 40.0), "halvdag.ini read" if keys else None), ini


def fonts_drawn(game, frames):
    """The label font of each frame, with the keys each holds: [(keys, milliseconds since the
    frame before)]."""
    fonts = []
    for keys, elapsed in frames:
        game.windows.tick_count += elapsed
        calls = game.frame(15, 0, keys=keys)
        fonts.append(next(call[1] for call in calls if call[0] == "SetFontStyle"))
    return fonts


@pytest.mark.parametrize("reload_key, frames", [
    # (keys held during the frame, how many times the file has been read after it)
    pytest.param("Ctrl+F9", [((F9,), 1), ((CTRL, F9), 2), ((CTRL, F9), 2), ((), 2),
                             ((CTRL, SHIFT, F9), 2), ((CTRL, F9), 3)], id="Ctrl+F9"),
    pytest.param("alt+r", [((ord("R"),), 1), ((ALT, ord("R")), 2)], id="alt+r"),
    pytest.param("None", [((F9,), 1), ((CTRL, F9), 1)], id="None"),
])
def test_reload_key_named_in_the_file(dll_path, folder, reload_key, frames):
    write_ini(folder, f"[Plugin]\nReloadKey={reload_key}\n[AMPM]\nFont=2\n")
    game = start(dll_path, folder)
    game.frame(15, 0)
    reads = []
    for keys, _ in frames:
        game.frame(15, 0, keys=keys)
        reads.append(game.process.counters["file opens"] // READS_PER_LOAD)
    assert reads == [expected for _, expected in frames]
    if reload_key == "None":
        assert game.process.counters["key queries"] == 0


def test_saved_file_shows_without_a_key_press(dll_path, folder):
    write_ini(folder, "[AMPM]\nFont=1\n")
    game = start(dll_path, folder)
    assert fonts_drawn(game, [((), 16)] * 3) == [1, 1, 1]
    opens = game.process.counters["file opens"]
    write_ini(folder, "[AMPM]\nFont=2\nOutline=3\n")
    # Looks twice a second; the save is read at the first look that finds it as the last one.
    assert fonts_drawn(game, [((), 16)] * 3 + [((), 500)] * 4) == [1, 1, 1, 1, 2, 2, 2]
    assert game.process.counters["file opens"] == opens + READS_PER_LOAD
    # Gone for a while, as when an editor renames its new file into place: values stay.
    os.remove(folder / "halvdag.ini")
    assert fonts_drawn(game, [((), 500)] * 3) == [2, 2, 2]
    write_ini(folder, "[AMPM]\nFont=3\n")
    assert fonts_drawn(game, [((), 500)] * 3) == [2, 3, 3]
    assert game.process.counters["file opens"] == opens + 2 * READS_PER_LOAD


# A file with one problem of each kind, read with the reload key: the notice names its line and
# what the plugin did, and the clock and labels are drawn as the file gives them.
NOTICE_FOR_EACH_PROBLEM = [
    ("[Clock]\nMoveRight=2,5\n", Layout(clock_move_right=2.0),
     "halvdag.ini line 2: MoveRight 2,5 - write 2.5"),
    ("[AMPM]\nSize=big\n", Layout(), "halvdag.ini line 2: Size big - not a number: 0.5 used"),
    ("[AMPM]\nSize=-1e40\n", Layout(), "halvdag.ini line 2: Size -1e40 - not a usable number: 0.5 used"),
    ("[AMPM]\nSize=2 ; big\nFont=1.5pt\n", Layout(size=2.0, font=1),
     "halvdag.ini line 3: Font 1.5pt - the number ends early: 1 used"),
    ("[AMPM]\nSize=0.01\n", Layout(size=0.1), "halvdag.ini line 2: Size 0.01 - raised to 0.1"),
    ("[AMPM]\nOutlineMode=7\n", Layout(outline_mode=2),
     "halvdag.ini line 2: OutlineMode 7 - lowered to 2"),
    ("[AMPM]\nFont=2.9\n", Layout(font=2), "halvdag.ini line 2: Font 2.9 - whole numbers: 2 used"),
    ("[Clock]\nFormat=h:mm:ss\n", Layout(), "halvdag.ini line 2: Format h:mm:ss - no seconds: hh:mm used"),
    ("[Clock]\nFormat=hh:mm 'h\n", Layout(), "halvdag.ini line 2: Format - a quote not closed: hh:mm used"),
    ("[AMPM]\nAMText=morning!\n", Layout(), "halvdag.ini line 2: AMText morning! - too long: AM used"),
    ("[AMPM]\nAMText=\u00e0m\n", Layout(), "halvdag.ini line 2: AMText ?m - not plain text: AM used"),
    ("[Plugin]\nReloadKey=F25\n", Layout(), "halvdag.ini line 2: ReloadKey F25 - not a key: F9 used"),
    ("[Clock]\nTime=Computer\n", Layout(), "halvdag.ini line 2: Time Computer - not Game or PC: Game used"),
    ("[Plugin]\nSwitchKey=F9\n", Layout(), "halvdag.ini line 2: SwitchKey F9 - same as ReloadKey: None used"),
    ("[AMPM]\nFont=1\nFont=3\n", Layout(font=1), "halvdag.ini line 3: Font again: the plugin reads only line 2"),
    ("[AMPM]\nColor=1\n", Layout(), "halvdag.ini line 2: [AMPM] has no Color"),
    ("[Labels]\nSize=1\n", Layout(), "halvdag.ini line 2: the plugin has no section [Labels]"),
    ("[AMPM]\nFont=1\n[AMPM]\nSize=1\n", Layout(font=1), "halvdag.ini line 3: [AMPM] again: the plugin reads only line 1"),
    ("Font=1\n", Layout(), "halvdag.ini line 1: Font comes before the first section"),
    ("[AMPM]\nFont: 1\n", Layout(), "halvdag.ini line 2: \"Font: 1\" has no ="),
    # Several: the first in the file's order, and how many more.
    ("[AMPM]\nColor=1\nSize=big\n[Clock]\nMoveRight=2,5\n", Layout(clock_move_right=2.0),
     "halvdag.ini line 2: [AMPM] has no Color (+2 more)"),
    # Longer than fits: without the value, then without the file's name, then cut.
    ("[AMPM]\nInactiveBrightness=7.5\nFont=9\n", Layout(inactive_brightness=7, font=3),
     "line 2: InactiveBrightness - whole numbers: 7 used (+1 more)"),
    ("[AMPM]\n" + "Colour" * 10 + "=1\nFont=9\n", Layout(font=3),
     "line 2: [AMPM] has no ColourColourColourColourColo... (+1 more)"),
]


@pytest.mark.parametrize("ini, layout, notice", NOTICE_FOR_EACH_PROBLEM,
                         ids=[notice for _, _, notice in NOTICE_FOR_EACH_PROBLEM])
def test_a_notice_for_each_problem_the_plugin_meets(dll_path, folder, ini, layout, notice):
    game = start(dll_path, folder)
    assert game.frame(14, 5) == frame_calls(Layout(), 14, 5, (1.0, 1.0), (255,) * 4, (600.0, 40.0))
    write_ini(folder, ini)
    game.frame(14, 5, keys=(F9,))
    assert game.frame(14, 5) == \
        frame_calls(layout, 14, 5, (1.0, 1.0), (255,) * 4, (600.0, 40.0), notice)


def test_each_notice_shows_for_its_time_on_the_frames_it_belongs_to(dll_path, folder):
    def shows(notice, elapsed=16, keys=(), layout=Layout()):
        game.windows.tick_count += elapsed
        return game.frame(14, 5, keys=keys) == \
            frame_calls(layout, 14, 5, (1.0, 1.0), (255,) * 4, (600.0, 40.0), notice)

    # The start: a notice only for a file with a problem, for eight seconds.
    game = start(dll_path, folder)
    assert shows(None)
    write_ini(folder, "[AMPM]\nSize=big\n")
    game = start(dll_path, folder)
    problem = "halvdag.ini line 2: Size big - not a number: 0.5 used"
    assert shows(problem) and shows(problem, 7999) and shows(None, 1)

    # A save, noticed and read within a second: a notice for four seconds from the read.
    write_ini(folder, "[AMPM]\nSize=0.8\n")
    os.utime(folder / "halvdag.ini", (1, 2))
    assert shows(None, 500) and shows("halvdag.ini read", 500, layout=Layout(size=0.8))
    assert shows("halvdag.ini read", 3999, layout=Layout(size=0.8))
    assert shows(None, 1, layout=Layout(size=0.8))

    # The reload key: the read, and a second read while its notice shows replaces it.
    assert shows("halvdag.ini read", keys=(F9,), layout=Layout(size=0.8))
    write_ini(folder, "[AMPM]\nSize=0.8\nFont=9\n")
    assert shows("halvdag.ini read", 2000, layout=Layout(size=0.8))
    font = "halvdag.ini line 3: Font 9 - lowered to 3"
    assert shows(font, keys=(F9,), layout=Layout(size=0.8, font=3))
    assert shows(font, 3999, layout=Layout(size=0.8, font=3))
    assert shows(None, 1, layout=Layout(size=0.8, font=3))

    # The file gone, read with the key: the defaults, and the notice says so. Then back with
    # notices off: none, nor for the problem it has.
    os.remove(folder / "halvdag.ini")
    assert shows("halvdag.ini not found: defaults used", keys=(F9,))
    assert shows("halvdag.ini not found: defaults used")
    write_ini(folder, "[AMPM]\nSize=big\n[Plugin]\nNotices=0\n")
    assert shows(None, keys=(F9,)) and shows(None, 500) and shows(None, 500)


def test_settings_found_in_a_folder_named_outside_the_ansi_code_page(dll_path, folder):
    write_ini(folder, "[AMPM]\nFont=3\n")
    game = start(dll_path, folder, windows_folder="C:\\Users\\Сергей\\ゲーム\\scripts")
    calls = game.frame(8, 0)
    assert ("SetFontStyle", 3) in calls


def test_value_with_characters_beyond_the_basic_plane(dll_path, folder):
    # Two UTF-16 units each: the profile read cuts the text at 63 units, not 63 characters.
    write_ini(folder, "[AMPM]\nSize=1.5" + "\U0001F600" * 40 + "\n", encoding="utf-16")
    game = start(dll_path, folder)
    assert game.frame(8, 0) == frame_calls(Layout(size=1.5), 8, 0, (1.0, 1.0), (255,) * 4,
                                           (600.0, 40.0),
                                           "halvdag.ini line 2: Size - the number ends early: 1.5 used")


def test_hooks_outlive_every_unload_and_detach(dll_path, folder):
    write_ini(folder, "[AMPM]\nFont=1\n")
    game = start(dll_path, folder)
    expected = frame_calls(Layout(font=1), 13, 45, (1.0, 1.0), (255,) * 4, (600.0, 40.0))
    assert game.frame(13, 45) == expected
    # Reading its own path took no reference that would keep the DLL loaded by accident.
    assert game.plugin.references == 1

    # Threads come and go; a loader unloads its plugins; the process shuts down while the game
    # still draws a last frame.
    for reason in (DLL_THREAD_ATTACH, DLL_THREAD_DETACH):
        game.process.notify(game.plugin, reason)
    assert game.frame(13, 45) == expected
    game.process.free_library(game.plugin)
    assert game.plugin in game.process.modules
    assert game.frame(13, 45) == expected
    game.process.notify(game.plugin, DLL_PROCESS_DETACH, reserved=1)
    assert game.frame(13, 45) == expected


def test_missing_import_fails_the_load_with_its_name(dll_path, folder):
    game = Game()
    del game.process.windows["kernel32.dll!virtualquery"]
    with pytest.raises(LoadError, match="VirtualQuery"):
        game.load_plugin(dll_path, SCRIPTS + "\\halvdag.dll")
