"""The shipped DLL in the test host, loaded as a plugin loader loads it, under Wine's real
loader, msvcrt, profile reader and CPU (and in the emulated process, which runs the same host
and commands). Whole draws are compared with the expected-frame model bit for bit."""

import datetime
import os
import struct
import time

import pefile
import pytest

from host_runner import CLOCK_BUFFER, SITES, draw_command, local_time_in, windows_path

from reference import Layout, frame_calls  # tests/emulator, on the path through host_runner
from test_plugin_in_game import (EVERY_KEY, EVERY_KEY_LAYOUT, EVERY_KEY_NOTICE, NUMBER_FORMS,
                                 NUMBER_FORMS_LAYOUT, PLAYERS_CLOCKS)
from test_shipped_settings import SHIPPED_INI

WHITE = (255, 255, 255, 255)
CLOCK_START = 0x58EB00
CLOCK_PAGE = 0x58E000


def load(folder):
    return "load " + windows_path(folder / "halvdag.dll")


def expected(layout, hours, minutes, scale=(1.0, 1.0), colour=WHITE, at=(600.0, 40.0),
             notice=None):
    return frame_calls(layout, hours, minutes, scale, colour, at, notice)


def shipped_ini():
    with open(SHIPPED_INI, "rb") as file:
        return file.read()


@pytest.mark.parametrize("protection", [0x20, 0x40], ids=["execute-read", "execute-read-write"])
def test_install_rewrites_only_the_four_calls(host, plugins, dll_path, protection):
    folder = plugins[0]()
    run = host.run(f"protect {CLOCK_PAGE:x} 1000 {protection:x}", "code", load(folder), "code")
    before, after = run.codes
    base, size = run.loads[0], pefile.PE(dll_path, fast_load=True).OPTIONAL_HEADER.SizeOfImage
    assert base != 0
    for site in SITES.values():
        offset = site - CLOCK_START
        opcode, displacement = struct.unpack("<Bi", after[offset:offset + 5])
        assert opcode == 0xE8 and base <= site + 5 + displacement < base + size, hex(site)
    changed = {i for i in range(len(before)) if before[i] != after[i]}
    assert changed <= {site - CLOCK_START + 1 + i for site in SITES.values() for i in range(4)}
    # Every page has the protection it had before, whatever that was. (Windows reports an
    # image's page made execute-read-write as execute-write-copy.)
    assert run.protections[:5] == run.protections[5:]
    reported = {0x20: {"20"}, 0x40: {"40", "80"}}[protection]
    assert run.protections[0].split()[1] in reported, run.protections[0]


def test_another_mods_call_leaves_the_plugin_inert(host, plugins):
    folder = plugins[0](ini="[AMPM]\nSize=2\n")
    run = host.run(f"patch {SITES['print']:x}", "code", load(folder), "code",
                   draw_command(14, 5), "free 0")
    assert run.codes[0] == run.codes[1]
    calls, _ = run.draws[0]
    assert calls == [("SetScale", 1.0, 1.0), ("GameFormat", CLOCK_BUFFER, "%02d:%02d", 14, 5),
                     ("SetColor", WHITE), ("OtherModPrint", 600.0, 40.0, "14:05")]
    assert run.frees == ["1 unmapped"]  # nothing redirected, nothing pinned


@pytest.mark.parametrize("hours, minutes, scale", [
    (9, 5, (1.0, 1.0)), (0, 0, (1.25, 0.8)), (12, 30, (0.9, 0.9)), (23, 59, (2.0, 1.5))])
def test_clock_at_every_stack_alignment(host, plugins, hours, minutes, scale):
    folder = plugins[0]()
    colour, at = (200, 180, 160, 230), (612.0, 33.5)
    commands = [load(folder)]
    for misalignment in (0, 4, 8, 12):
        commands += ["state 1 2 3 4 5", draw_command(hours, minutes, scale, colour, at, misalignment)]
    run = host.run(*commands)
    assert len(run.draws) == 4
    for calls, state in run.draws:
        assert calls == expected(Layout(), hours, minutes, scale, colour, at)
        assert state == b"\x01\x02\x03\xc1\xd1"  # as the clock text's print and flush left it


# The files' lines as Wine reads them, and the notice the game's start shows for their first
# problem: Wine reads past a UTF-8 byte order mark, as the emulated process does here.
@pytest.mark.parametrize("ini, layout, notice", [
    pytest.param(EVERY_KEY, EVERY_KEY_LAYOUT, EVERY_KEY_NOTICE, id="every key"),
    pytest.param(NUMBER_FORMS, NUMBER_FORMS_LAYOUT,
                 "line 4: Size - not a usable number: 0.5 used (+6 more)", id="number forms"),
    pytest.param(shipped_ini(), Layout(), None, id="shipped"),
    pytest.param(b"\xef\xbb\xbf" + shipped_ini().replace(b"MoveRight=0", b"MoveRight=-6", 1),
                 Layout(clock_move_right=-6.0), None, id="shipped with a byte order mark"),
])
def test_settings_through_the_profile_reader(host, plugins, ini, layout, notice):
    folder = plugins[0](ini=ini)
    run = host.run(load(folder), draw_command(7, 41), draw_command(19, 41))
    assert [calls for calls, _ in run.draws] == \
        [expected(layout, 7, 41, notice=notice), expected(layout, 19, 41, notice=notice)]


@pytest.mark.parametrize("ini, layout, times, colour, notice", PLAYERS_CLOCKS)
def test_the_clock_as_players_write_it(host, plugins, ini, layout, times, colour, notice):
    folder = plugins[0](ini=ini)
    run = host.run(load(folder), *[draw_command(h, m, colour=colour) for h, m in times])
    assert [calls for calls, _ in run.draws] == \
        [expected(layout, h, m, colour=colour, notice=notice) for h, m in times]


def test_numbers_read_the_same_after_another_module_sets_a_decimal_comma(host, plugins):
    folder = plugins[0](ini="[AMPM]\nSize=0.75\n[Clock]\nMoveRight=2.5\n")
    run = host.run("locale German_Germany.1252", load(folder), draw_command(10, 0))
    assert run.lines[0].startswith("locale German")
    assert run.draws[0][0] == expected(Layout(size=0.75, clock_move_right=2.5), 10, 0)


def settings_files(folder, files):
    """Writes each file and sets its last-write time explicitly, as (text, seconds ago): the
    profile reader's caching depends on it, so nothing is left to the clock."""
    now = time.time()
    for name, (text, age) in files.items():
        (folder / name).write_text(text)
        os.utime(folder / name, (now - age, now - age))


def copy(folder, source):
    """CopyFileW over halvdag.ini, which keeps the source's last-write time."""
    return f"copy {windows_path(folder / source)} {windows_path(folder / 'halvdag.ini')}"


def fonts_drawn(run):
    return [next(call[1] for call in calls if call[0] == "SetFontStyle") for calls, _ in run.draws]


# The key alone: noticing a save by itself is switched off.
KEY_ONLY = "[Plugin]\nReloadOnSave=0\n"


def test_f9_edit_press_hold_release_press(host, plugins):
    folder = plugins[0]()
    settings_files(folder, {"halvdag.ini": (KEY_ONLY + "[AMPM]\nFont=1\n", 300),
                            "font2.ini": (KEY_ONLY + "[AMPM]\nFont=2\n", 200),
                            "font3.ini": (KEY_ONLY + "[AMPM]\nFont=3\n", 100)})
    run = host.run(load(folder), draw_command(15, 0),
                   copy(folder, "font2.ini"), draw_command(15, 0),  # saved, not yet reloaded
                   "key down", draw_command(15, 0),                 # pressed: read again
                   copy(folder, "font3.ini"), draw_command(15, 0),  # still held: once per press
                   "key up", draw_command(15, 0),
                   "key down", draw_command(15, 0), "key up")
    assert fonts_drawn(run) == [1, 1, 2, 2, 2, 3]


@pytest.mark.parametrize("preset", [
    pytest.param(KEY_ONLY + "[AMPM]\nFont=2\n", id="same size"),
    pytest.param(KEY_ONLY + "[AMPM]\nFont=2\n; a longer preset\n", id="another size"),
])
def test_f9_reads_a_replaced_file_that_kept_the_old_time(host, plugins, preset):
    # Presets unpacked from one zip often share a time stamp: copied over halvdag.ini, the new
    # file carries exactly the old one's last-write time, long past.
    folder = plugins[0]()
    settings_files(folder, {"halvdag.ini": (KEY_ONLY + "[AMPM]\nFont=1\n", 60),
                            "preset.ini": (preset, 60)})
    run = host.run(load(folder), draw_command(15, 0), copy(folder, "preset.ini"),
                   "key down", draw_command(15, 0), "key up",
                   "key down", draw_command(15, 0), "key up")
    assert fonts_drawn(run) == [1, 2, 2]
    # Reloading wrote nothing: the file is the preset's copy, bytes and time (to the 100 ns a
    # Windows file time holds).
    ini, source = folder / "halvdag.ini", folder / "preset.ini"
    assert ini.read_bytes() == source.read_bytes()
    assert os.stat(ini).st_mtime_ns // 100 == os.stat(source).st_mtime_ns // 100


F9_THEN_CTRL_F9 = ["key down 78", "draw", "key up 78",
                   "key down 11", "key down 78", "draw", "key up 78", "key up 11"]


@pytest.mark.parametrize("reload_key, keys, fonts", [
    # The game's own F9 does nothing; Ctrl with F9 reloads.
    pytest.param("Ctrl+F9", F9_THEN_CTRL_F9, [1, 1, 2], id="Ctrl+F9"),
    pytest.param("None", F9_THEN_CTRL_F9, [1, 1, 1], id="None"),
])
def test_reload_key_named_in_the_file(host, plugins, reload_key, keys, fonts):
    folder = plugins[0]()
    plugin = f"[Plugin]\nReloadKey={reload_key}\nReloadOnSave=0\n"
    settings_files(folder, {"halvdag.ini": (plugin + "[AMPM]\nFont=1\n", 120),
                            "preset.ini": (plugin + "[AMPM]\nFont=2\n", 60)})
    commands = [draw_command(15, 0) if step == "draw" else step for step in keys]
    run = host.run(load(folder), draw_command(15, 0), copy(folder, "preset.ini"), *commands)
    assert fonts_drawn(run) == fonts


def clocks_drawn(run):
    """Each draw's clock text, its label font, and how many labels it drew beside the clock."""
    drawn = []
    for calls, _ in run.draws:
        text = next(call[3] for call in calls if call[0] == "Print")
        font = next(call[1] for call in calls if call[0] == "SetFontStyle")
        drawn.append((text, font, sum(call[0] == "Measure" for call in calls)))
    return drawn


F10 = "79"


@pytest.mark.parametrize("switch_key, steps, clocks", [
    # Press, hold, release; a reload in between keeps the choice; press again.
    pytest.param("F10", [f"key down {F10}", "draw", "draw", f"key up {F10}", "draw",
                         "copy", "key down", "draw", "key up", "draw",
                         f"key down {F10}", "draw", f"key up {F10}"],
                 [("2:05", 1, 2), ("14:05", 1, 0), ("14:05", 1, 0), ("14:05", 1, 0),
                  ("14:05", 2, 0), ("14:05", 2, 0), ("2:05", 2, 2)], id="F10"),
    # The same key as the reload key: a press only reloads.
    pytest.param("F9", ["copy", "key down", "draw", "key up", "draw"],
                 [("2:05", 1, 2), ("2:05", 2, 2), ("2:05", 2, 2)], id="the reload key"),
])
def test_switch_key_through_real_presses(host, plugins, switch_key, steps, clocks):
    folder = plugins[0]()
    ini = KEY_ONLY + f"SwitchKey={switch_key}\n[Clock]\nFormat=h:mm\n[AMPM]\nFont="
    settings_files(folder, {"halvdag.ini": (ini + "1\n", 120), "preset.ini": (ini + "2\n", 60)})
    commands = [draw_command(14, 5) if step == "draw" else copy(folder, "preset.ini")
                if step == "copy" else step for step in steps]
    run = host.run(load(folder), draw_command(14, 5), *commands)
    assert clocks_drawn(run) == clocks


def offset_for(local_hour):
    """The time zone, in hours ahead of UTC (-12 to 11), whose clock is now in `local_hour`:
    wherever and whenever the test runs, one zone before noon and one after."""
    return (local_hour - datetime.datetime.now(datetime.timezone.utc).hour + 12) % 24 - 12


def clock_now(run, utc_offset, started):
    """The computer's time as Windows gave it to the host, before and after its draws; checked
    against the zone's own clock, so that the zone is known to have taken."""
    before, after = run.local_times
    assert started - datetime.timedelta(seconds=2) <= before <= after <= \
        local_time_in(utc_offset), (started, run.local_times)
    return before, after


@pytest.mark.parametrize("local_hour", [9, 15], ids=["before noon", "after noon"])
def test_the_clock_shows_the_computers_local_time(host, plugins, local_hour):
    # The game says 3:07 at night; the computer, in a zone set for the host's process alone,
    # says otherwise, and the clock and its labels follow it.
    folder = plugins[0](ini="[Clock]\nTime=PC\n")
    offset = offset_for(local_hour)
    started = local_time_in(offset)
    run = host.run(load(folder), "localtime", draw_command(3, 7), "localtime", utc_offset=offset)
    before, after = clock_now(run, offset, started)
    assert (before.hour < 12) == (local_hour < 12), before
    # Drawn between the two reads: the time of one of them, to the minute.
    assert run.draws[0][0] in [expected(Layout(), t.hour, t.minute) for t in (before, after)]


def test_switch_key_between_the_games_time_and_the_computers(host, plugins):
    ini = "[Plugin]\nSwitchKey=F10\n[Clock]\nFormat=h:mm\nSwitchTime=PC\nSwitchFormat=h:mm tt\n"
    folder = plugins[0](ini=ini)
    offset = offset_for(9)  # the computer's morning against the game's afternoon
    started = local_time_in(offset)
    run = host.run(load(folder), "localtime", draw_command(14, 5),
                   f"key down {F10}", draw_command(14, 5), f"key up {F10}", draw_command(14, 5),
                   f"key down {F10}", draw_command(14, 5), f"key up {F10}", "localtime",
                   utc_offset=offset)
    computers = {(f"{t.hour % 12 or 12}:{t.minute:02d} " + ("PM" if t.hour >= 12 else "AM"), 0, 0)
                 for t in clock_now(run, offset, started)}
    game, pressed, released, back = clocks_drawn(run)
    assert game == back == ("2:05", 0, 2)
    assert pressed in computers and released in computers, (pressed, released, computers)


def test_saved_file_shows_without_a_key_press(host, plugins):
    folder = plugins[0]()
    settings_files(folder, {"halvdag.ini": ("[AMPM]\nFont=1\n", 120),
                            "preset.ini": ("[AMPM]\nFont=2\n", 60)})
    # Real time passes between the draws, a few seconds at most: the plugin looks at the file
    # twice a second and reads it once two looks agree.
    waits = [f"wait 150\n{draw_command(15, 0)}" for _ in range(25)]
    run = host.run(load(folder), draw_command(15, 0), copy(folder, "preset.ini"),
                   draw_command(15, 0), *"\n".join(waits).split("\n"))
    fonts = fonts_drawn(run)
    assert fonts[:2] == [1, 1]  # never read in the same draw the save is first seen
    assert fonts == sorted(fonts) and fonts[-1] == 2, fonts


def notices_drawn(run):
    """The notice each draw printed, or None: every notice names the settings file."""
    return [next((call[3] for call in calls if call[0] == "Print" and "halvdag.ini" in call[3]),
                 None) for calls, _ in run.draws]


def test_a_saved_problem_shows_its_notice_within_a_second_and_a_half(host, plugins):
    folder = plugins[0]()
    settings_files(folder, {"halvdag.ini": ("[AMPM]\nFont=1\n", 120),
                            "comma.ini": ("[AMPM]\nFont=1\n[Clock]\nMoveRight=2,5\n", 60)})
    # A draw every tenth of a second, as the game goes on drawing while the player saves.
    waits = [f"wait 100\n{draw_command(15, 0)}" for _ in range(20)]
    run = host.run(load(folder), draw_command(15, 0), copy(folder, "comma.ini"),
                   *"\n".join(waits).split("\n"))
    notices = notices_drawn(run)
    notice = "halvdag.ini line 4: MoveRight 2,5 - write 2.5"
    assert notice in notices, notices
    assert notices.index(notice) <= 15, notices  # the first draw, then one every 0.1 s
    # Drawn as the model draws it, with the clock moved as the file says.
    shown = run.draws[notices.index(notice)][0]
    assert shown == expected(Layout(font=1, clock_move_right=2.0), 15, 0, notice=notice)


def test_the_reload_key_says_the_file_was_read_unless_notices_are_off(host, plugins):
    folder = plugins[0]()
    settings_files(folder, {"halvdag.ini": (KEY_ONLY + "[AMPM]\nFont=1\n", 120),
                            "off.ini": (KEY_ONLY + "Notices=0\n[AMPM]\nFont=2\nSize=big\n", 60)})
    run = host.run(load(folder), draw_command(15, 0),
                   "key down", draw_command(15, 0), "key up", draw_command(15, 0),
                   copy(folder, "off.ini"), "key down", draw_command(15, 0), "key up",
                   draw_command(15, 0))
    assert notices_drawn(run) == [None, "halvdag.ini read", "halvdag.ini read", None, None]
    assert run.draws[1][0] == expected(Layout(font=1), 15, 0, notice="halvdag.ini read")
    assert fonts_drawn(run) == [1, 1, 1, 2, 2]


def test_settings_in_a_folder_named_outside_the_ansi_code_page(host, plugins):
    folder = plugins[0]("Игры/ゲーム/plugins", ini="[AMPM]\nFont=3\n")
    run = host.run(load(folder), draw_command(8, 0))
    assert run.draws[0][0] == expected(Layout(font=3), 8, 0)


# Each file: a key of [Clock], the header, then a key of [AMPM] and one of [Clock]. Read as
# [AMPM], the labels take font 3, and the notice says [AMPM] has no Format; as a section of
# another name, neither key is read; and a line that is no header leaves both keys in [Clock],
# where the format is read.
AS_AMPM = (Layout(clock_move_right=4.0, font=3), "halvdag.ini line 5: [AMPM] has no Format")
AS_ANOTHER_SECTION = Layout(clock_move_right=4.0)
NOT_A_HEADER = (Layout(clock_move_right=4.0, format="h:mm"),
                "halvdag.ini line 3: \"[AMPM\" has no = (+1 more)")


def another_section(name):
    return AS_ANOTHER_SECTION, f"halvdag.ini line 4: the plugin has no section [{name}] (+1 more)"


@pytest.mark.parametrize("header, newline, layout, notice", [
    pytest.param("[AMPM]", "\r\n", *AS_AMPM, id="[AMPM]"),
    pytest.param("[ AMPM ]", "\r\n", *AS_AMPM, id="[ AMPM ]"),
    pytest.param("\t[\tAMPM\t]\t", "\r\n", *AS_AMPM, id="tabs"),
    pytest.param("\f[AMPM]\v\x1a", "\r\n", *AS_AMPM, id="form feed, vertical tab, Ctrl+Z"),
    pytest.param("[AMPM] the labels", "\r\n", *AS_AMPM, id="text after ]"),
    pytest.param("[AMPM]; the labels", "\r\n", *AS_AMPM, id="a comment after ]"),
    pytest.param("[AMPM] ; the labels [AM/PM]", "\r\n", AS_ANOTHER_SECTION,
                 "halvdag.ini line 3: [AMPM] is not read: a second ] after it",
                 id="a comment holding ]"),
    pytest.param("[AMPM]]", "\r\n", AS_ANOTHER_SECTION,
                 "halvdag.ini line 3: [AMPM] is not read: a second ] after it", id="[AMPM]]"),
    pytest.param("[[AMPM]", "\r\n", *another_section("[AMPM"), id="[[AMPM]"),
    pytest.param("[AMPM", "\r\n", *NOT_A_HEADER, id="no ]"),
    pytest.param("[AMPM]", "\n", *AS_AMPM, id="line feeds alone"),
    pytest.param("[AMPM]", "\r", *AS_AMPM, id="carriage returns alone"),
])
def test_section_headers_end_where_the_profile_reader_ends_them(host, plugins, header, newline,
                                                                 layout, notice):
    ini = newline.join(["[Clock]", "MoveRight=4", header, "Font=3", "Format=h:mm", ""])
    folder = plugins[0](ini=ini)
    run = host.run(load(folder), draw_command(9, 5))
    assert run.draws[0][0] == expected(layout, 9, 5, notice=notice)


def mixed_slashes(path):
    """Every other separator a slash: Z:\\tmp/a\\b/name."""
    parts = path.split("\\")
    return "".join(part + "\\/"[i % 2] for i, part in enumerate(parts[:-1])) + parts[-1]


def dot_segments(path):
    """The same file through "." and ".." and a doubled slash: Z:\\tmp\\a/./..//a\\name."""
    folder, _, name = path.rpartition("\\")
    last = folder.rpartition("\\")[2]
    return f"{folder}/./..//{last}\\{name}"


@pytest.mark.parametrize("form", [
    pytest.param(lambda path: path, id="backslashes"),
    pytest.param(lambda path: path.replace("\\", "/"), id="forward slashes"),
    pytest.param(mixed_slashes, id="mixed"),
    pytest.param(dot_segments, id="dot segments and a doubled slash"),
])
def test_paths_with_either_slash(host, plugins, form):
    # The loader and the file calls take "/" as "\\"; the plugin, which reads its folder from
    # the path the loader reports, still finds its settings file.
    folder = plugins[0]()
    settings_files(folder, {"halvdag.ini": (KEY_ONLY + "[AMPM]\nFont=1\n", 120),
                            "preset.ini": (KEY_ONLY + "[AMPM]\nFont=2\n", 60)})
    path = lambda name: form(windows_path(folder / name))
    run = host.run(f"load {path('halvdag.dll')}", draw_command(15, 0),
                   f"copy {path('preset.ini')} {path('halvdag.ini')}",
                   "key down", draw_command(15, 0), "key up")
    assert run.loads[0] != 0 and "copy 1" in run.lines
    assert fonts_drawn(run) == [1, 2]


def test_relocated_when_its_preferred_base_is_taken(host, plugins, dll_path):
    folder = plugins[0](ini="[AMPM]\nFont=2\n")
    header = pefile.PE(dll_path, fast_load=True).OPTIONAL_HEADER
    run = host.run(f"reserve {header.ImageBase:x} {header.SizeOfImage:x}", load(folder),
                   draw_command(21, 15))
    assert run.loads[0] not in (0, header.ImageBase)
    assert run.draws[0][0] == expected(Layout(font=2), 21, 15)


def test_second_copy_stays_inert_and_the_first_keeps_drawing(host, plugins):
    first = plugins[0]("first", ini="[AMPM]\nFont=1\n")
    second = plugins[0]("second", ini="[AMPM]\nFont=3\n")
    run = host.run(load(first), "code", load(second), "code", draw_command(13, 45), "free 1",
                   draw_command(13, 45), "free 0", draw_command(13, 45))
    assert run.codes[0] == run.codes[1]
    assert run.loads[0] != run.loads[1]
    assert run.frees == ["1 unmapped", "1 mapped"]  # the first is pinned: the game calls it
    for calls, _ in run.draws:
        assert calls == expected(Layout(font=1), 13, 45)
