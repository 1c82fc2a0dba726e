"""The modders' picture tool draws what the DLL sent to the game, and answers bad input with
one line, what is wrong and what to do, and exit status 2."""

import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

import pytest

from conftest import ROOT

TOOL = os.path.join(ROOT, "tools", "render_clock.py")


def run_tool(*arguments, cwd=None):
    return subprocess.run([sys.executable, TOOL, *arguments], capture_output=True, text=True,
                          cwd=cwd)


def test_renders_the_clock_and_both_labels(dll_path, tmp_path):
    ini = tmp_path / "mine.ini"
    ini.write_text("[AMPM]\nInactiveBrightness=10\n")
    output = tmp_path / "clock.svg"
    result = run_tool("--dll", dll_path, "--ini", str(ini), "--time", "00:07", "-o", str(output))
    assert result.returncode == 0, result.stderr
    picture = output.read_text()
    assert ">12:07</text>" in picture
    assert 'fill="rgb(10,10,10)" fill-opacity="1.000" stroke="#000" stroke-width="0.40" ' \
           'paint-order="stroke">PM</text>' in picture
    assert 'fill="rgb(255,255,255)" fill-opacity="1.000" stroke="#000" stroke-width="0.42" ' \
           'paint-order="stroke">AM</text>' in picture


def render(dll_path, tmp_path, settings, *arguments):
    """The SVG text the tool draws for these settings."""
    ini, output = tmp_path / "mine.ini", tmp_path / "clock.svg"
    ini.write_text(settings)
    result = run_tool("--dll", dll_path, "--ini", str(ini), "-o", str(output), *arguments)
    assert result.returncode == 0, result.stderr
    return output.read_text()


SVG = "{http://www.w3.org/2000/svg}"


def drawn(picture, text):
    """The one text element drawing `text` in the game's picture (not the legend)."""
    found = [element for element in ElementTree.fromstring(picture).iter(SVG + "text")
             if element.text == text and element.get("class") != "legend"]
    assert len(found) == 1, picture
    return found[0]


def font(element):
    return tuple(element.get(name) for name in ("font-family", "font-weight", "font-style"))


@pytest.mark.parametrize("move_right, scale, shift", [
    pytest.param("-40", "1", -40.0, id="left"),
    pytest.param("12.5", "2", 25.0, id="right, growing with the clock"),
    pytest.param("-300", "1", -300.0, id="far beyond the usual frame"),
])
def test_clock_shift_shows_against_where_the_game_ends_the_clock(dll_path, tmp_path, move_right,
                                                                  scale, shift):
    pictures = [render(dll_path, tmp_path, f"[Clock]\nMoveRight={value}\n", "--scale", scale)
                for value in ("0", move_right)]
    assert pictures[0] != pictures[1]
    ends = []
    for picture in pictures:
        root = ElementTree.fromstring(picture)
        mark = root.find(f"{SVG}line[@id='game-clock-end']")
        assert mark.get("x1") == mark.get("x2") == "200.000"  # where the game prints its clock
        clock = drawn(picture, "02:05")
        assert clock.get("text-anchor") == "end"
        ends.append(float(clock.get("x")) - float(mark.get("x1")))
        left = float(clock.get("x")) - float(clock.get("textLength"))
        assert float(root.get("viewBox").split()[0]) < left  # the shifted clock is not cut off
    assert ends == [0.0, pytest.approx(shift, abs=0.001)]


# The legend names each stand-in by its look; the font it draws in must have that look.
FAMILIES = {"monospace": "DejaVu Sans Mono,", "sans-serif": "DejaVu Sans,", "serif": "DejaVu Serif,"}


def named_look(name):
    """The font attributes a legend's name for a stand-in promises: "bold italic monospace"."""
    words = name.split()
    return (FAMILIES[words[-1]], "bold" if "bold" in words else "normal",
            "italic" if "italic" in words else "normal")


def test_each_label_font_style_is_drawn_as_the_legend_says(dll_path, tmp_path):
    label_fonts = []
    for style in range(4):
        picture = render(dll_path, tmp_path, f"[AMPM]\nFont={style}\n")
        # Each legend line but the mark's starts with the texts drawn in one style.
        legend = {"".join(line.itertext()): line
                  for line in ElementTree.fromstring(picture).iter(SVG + "text")
                  if line.get("class") == "legend"}
        said, labels = next((said, line) for said, line in legend.items() if "AM, PM: " in said)
        assert said.startswith("02:05, AM, PM: " if style == 0 else "AM, PM: ")
        assert said.endswith(f"standing in for the game's font style {style}")
        # The legend names the stand-in in the stand-in itself: both AM and PM are drawn in it.
        assert font(drawn(picture, "AM")) == font(drawn(picture, "PM")) == \
            font(labels.find(SVG + "tspan"))
        name = said.split(": ", 1)[1].split(", standing in")[0]
        family, weight, slant = font(drawn(picture, "AM"))
        promised_family, promised_weight, promised_slant = named_look(name)
        assert (family.startswith(promised_family), weight, slant) == \
            (True, promised_weight, promised_slant), f"style {style}, named {name!r}: {family}"
        label_fonts.append(font(drawn(picture, "AM")))
        assert font(drawn(picture, "02:05")) == label_fonts[0]  # the clock keeps style 0
    assert len(set(label_fonts)) == 4


@pytest.mark.parametrize("settings, arguments, fills", [
    # (settings, tool arguments, each text drawn in the game's picture with its fill)
    pytest.param("[Clock]\nFormat=h:mm tt\n[AMPM]\nLabels=0\n", [],
                 {"2:05 PM": "rgb(255,255,255)"}, id="h:mm tt, no labels"),
    pytest.param("[Clock]\nFormat=h:mm\n[AMPM]\nLabels=1\nPMText=p.m.\n", [],
                 {"2:05": "rgb(255,255,255)", "p.m.": "rgb(255,255,255)"}, id="h:mm, one label"),
    pytest.param("[AMPM]\nColourMode=1\n", ["--colour", "250,210,40"],
                 {"02:05": "rgb(250,210,40)", "PM": "rgb(250,210,40)", "AM": "rgb(68,57,10)"},
                 id="labels in the clock's colour"),
    # Any key set for one picture: changed where the file has it, added where it has not.
    pytest.param("[Clock]\nFormat=hh:mm\n[AMPM]\n;Labels=2\nSize=0.5\n",
                 ["--set", "[Clock] Format=h:mm tt"], {"2:05 PM": "rgb(255,255,255)"},
                 id="--set a format showing the half, labels left out"),
    pytest.param("[AMPM]\n;Labels=2\n", ["--set", "[ampm] Labels = 1", "--set", "[Extra] X=1"],
                 {"02:05": "rgb(255,255,255)", "PM": "rgb(255,255,255)"}, id="--set one label"),
    # The look after a press of the switch key: the game's own clock unless the file says.
    pytest.param("[Clock]\nFormat=h:mm\n", ["--switched"], {"14:05": "rgb(255,255,255)"},
                 id="--switched"),
    pytest.param("[Clock]\nSwitchFormat=H:mm 'h'\n[Plugin]\nReloadKey=Ctrl+F24\n", ["--switched"],
                 {"14:05 h": "rgb(255,255,255)"}, id="--switched, with the reload key on F24"),
    # --time is the time shown, the computer's too: the same picture whichever the clock shows.
    pytest.param("[Clock]\nTime=PC\nFormat=h:mm tt\n", ["--time", "09:05"],
                 {"9:05 AM": "rgb(255,255,255)"}, id="Time=PC"),
    pytest.param("[Clock]\nSwitchTime=PC\nSwitchFormat=h:mm tt\n",
                 ["--time", "21:30", "--switched"], {"9:30 PM": "rgb(255,255,255)"},
                 id="--switched to SwitchTime=PC"),
    # The notice a read of the file shows below the clock, in its colour, when asked for: what
    # the plugin says of this file, or a text of the player's own in its place.
    pytest.param("[AMPM]\nSize=0.8\n", ["--notice"],
                 {"02:05": "rgb(255,255,255)", "AM": "rgb(70,70,70)", "PM": "rgb(255,255,255)",
                  "halvdag.ini read": "rgb(255,255,255)"}, id="--notice, a clean file"),
    pytest.param("[Plugin]\nReloadOnSave=0\nNotices=0\n[AMPM]\nSize=big\n", ["--notice"],
                 {"02:05": "rgb(255,255,255)", "AM": "rgb(70,70,70)", "PM": "rgb(255,255,255)",
                  "halvdag.ini line 5: Size big - not a number: 0.5 used": "rgb(255,255,255)"},
                 id="--notice, a problem on line 5 of a file that turns notices off"),
    pytest.param("[AMPM]\nSize=big\n", ["--notice", "line 9: a text of my own"],
                 {"02:05": "rgb(255,255,255)", "AM": "rgb(70,70,70)", "PM": "rgb(255,255,255)",
                  "line 9: a text of my own": "rgb(255,255,255)"}, id="--notice TEXT"),
    # Spaces around the numbers change nothing.
    pytest.param("[AMPM]\nColourMode=1\n", ["--colour", "250, 210 ,40 "],
                 {"02:05": "rgb(250,210,40)", "PM": "rgb(250,210,40)", "AM": "rgb(68,57,10)"},
                 id="a colour written with spaces"),
])
def test_draws_the_clock_as_the_player_writes_it(dll_path, tmp_path, settings, arguments, fills):
    picture = render(dll_path, tmp_path, settings, *arguments)
    texts = {element.text: element.get("fill")
             for element in ElementTree.fromstring(picture).iter(SVG + "text")
             if element.get("class") != "legend"}
    assert texts == fills


def test_says_which_system_it_draws_where_windows_and_wine_differ(dll_path, tmp_path):
    """A byte order mark before the first section: Windows' profile reader loses that section,
    Wine's reads it. The tool draws Windows' way and says so, or Wine's with --wine."""
    ini, output = tmp_path / "mine.ini", tmp_path / "clock.svg"
    ini.write_bytes(b"\xef\xbb\xbf[Clock]\r\nFormat=h:mm\r\n")
    clocks = []
    for wine in (False, True):
        result = run_tool("--dll", dll_path, "--ini", str(ini), "-o", str(output),
                          *(["--wine"] if wine else []))
        assert result.returncode == 0, result.stderr
        clocks.append((result.stdout.splitlines()[0], drawn(output.read_text(), "2:05" if wine
                                                               else "02:05").text))
    assert clocks == [
        ("note: the file starts with a UTF-8 byte order mark before [Clock]. As on Windows, the "
         "plugin does not read [Clock] or its keys; under Wine it would (--wine draws that).",
         "02:05"),
        ("note: the file starts with a UTF-8 byte order mark before [Clock]. As under Wine, the "
         "plugin reads [Clock]; on Windows it would not.", "2:05")]


BAD_TIME = "is not a time: give HH:MM, hours 0 to 23 and minutes 0 to 59"


@pytest.mark.parametrize("arguments, message", [
    pytest.param(["--dll", "missing/halvdag.dll"],
                 "--dll names no file: missing/halvdag.dll: run make first", id="dll missing"),
    pytest.param(["--dll", "not-a-dll.dll"], "--dll not-a-dll.dll is not a Windows DLL (",
                 id="not a dll"),
    pytest.param(["--ini", "missing.ini"],
                 "--ini names no file: missing.ini: give the settings file itself", id="ini missing"),
    pytest.param(["--ini", "folder"], "--ini names a folder: folder: give the settings file itself",
                 id="ini is a folder"),
    pytest.param(["--time", "2pm"], f"'2pm' {BAD_TIME}", id="2pm"),
    pytest.param(["--time", "14"], f"'14' {BAD_TIME}", id="hours only"),
    pytest.param(["--time", "25:00"], f"'25:00' {BAD_TIME}", id="hour 25"),
    pytest.param(["--time", "12:60"], f"'12:60' {BAD_TIME}", id="minute 60"),
    pytest.param(["--time", "-1:30"], f"'-1:30' {BAD_TIME}", id="negative hour"),
    pytest.param(["-o", "no-such-folder/clock.svg"], "the folder", id="no output folder"),
    pytest.param(["-o", "folder"], "-o names a folder: folder: give the SVG file to write",
                 id="output is a folder"),
    pytest.param(["-o", "not-a-dll.dll/clock.svg"], "not-a-dll.dll is a file, not a folder", id="output under a file"),
    pytest.param(["-o", "x" * 300 + ".svg"], "cannot write it (File name too long)", id="output name too long"),
    # Even root may not create files in /sys, so this case runs as any user.
    pytest.param(["-o", "/sys/clock.svg"], "-o /sys/clock.svg: cannot write it (",
                 id="folder nobody may write in"),
    pytest.param(["--scale", "-1"], "--scale -1.0: give a positive number", id="negative scale"),
    pytest.param(["--colour", "255,0"], "'255,0' is not a colour", id="colour of two parts"),
    pytest.param(["--colour", "300,0,0"], "'300,0,0' is not a colour", id="colour above 255"),
    pytest.param(["--set", "Labels=1"], "'Labels=1' is not a key to set: give \"[Section] Key=value\"",
                 id="--set without a section"),
    pytest.param(["--colour", "1,2,3,4,5"], "'1,2,3,4,5' is not a colour", id="colour of five parts"),
    pytest.param(["--colour", "250, 210, 40, 255, 0"], "'250, 210, 40, 255, 0' is not a colour",
                 id="five parts with spaces"),
    pytest.param(["--colour", "250,,40"], "'250,,40' is not a colour", id="colour with an empty part"),
    pytest.param(["--colour", "250 210 40"], "'250 210 40' is not a colour", id="colour without commas"),
    pytest.param(["--colour", "\u00b2,0,0"], "'\u00b2,0,0' is not a colour", id="superscript digit"),
    pytest.param(["--colour", "\u0662\u0665\u0665,0,0"], "is not a colour",
                 id="digits of another script"),
    pytest.param(["--colour", "1" + "0" * 5000 + ",0,0"], "is not a colour",
                 id="a number of 5000 digits"),
    pytest.param(["--notice", "caf\u00e9"], "--notice 'caf\u00e9': give 1 to 63 characters of "
                 "plain ASCII, as the game's font draws", id="a notice the game's font cannot draw"),
    # argparse's own complaints, with where to look for the options.
    pytest.param(["--frobnicate"], "unrecognized arguments: --frobnicate (render_clock.py --help "
                 "lists the options)", id="unknown option"),
    pytest.param(["--ini"], "argument --ini: expected one argument (render_clock.py --help",
                 id="option without its value"),
    pytest.param(["--scale", "big"], "argument --scale: invalid float value: 'big' (",
                 id="scale not a number"),
    pytest.param(["--s", "1"], "ambiguous option: --s could match", id="ambiguous option"),
])
def test_bad_input_gives_one_clear_error(dll_path, tmp_path, arguments, message):
    (tmp_path / "folder").mkdir()
    (tmp_path / "not-a-dll.dll").write_text("plain text\n")
    if "--dll" not in arguments:
        arguments = ["--dll", dll_path] + arguments
    if "-o" not in arguments:  # so that a wrongly written picture shows here
        arguments = arguments + ["-o", "clock.svg"]
    result = run_tool(*arguments, cwd=tmp_path)
    assert result.returncode == 2
    # One line, no usage block above it.
    assert result.stderr.count("\n") == 1 and result.stderr.endswith("\n"), result.stderr
    assert result.stderr.startswith("render_clock.py: ") and message in result.stderr, \
        result.stderr
    assert result.stdout == ""
    assert not (tmp_path / "clock.svg").exists()


def test_help_explains_every_option_and_its_default():
    text = run_tool("--help", cwd=ROOT).stdout
    for option in ("--dll", "--ini", "--time", "--scale", "--colour", "--set", "--switched",
                   "--wine", "--output"):
        assert option in text
    assert "(default: 14:05)" in text and "(default: build/clock.svg)" in text


def test_without_o_the_picture_goes_to_the_checkouts_build_folder(dll_path, tmp_path):
    # A checkout of the tool alone, with no build/ yet, run from a folder outside it.
    checkout = tmp_path / "checkout"
    (checkout / "tools").mkdir(parents=True)
    shutil.copy(TOOL, checkout / "tools")
    (checkout / "tests").symlink_to(os.path.join(ROOT, "tests"))
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    result = subprocess.run([sys.executable, str(checkout / "tools" / "render_clock.py"),
                             "--dll", dll_path], capture_output=True, text=True, cwd=elsewhere)
    assert result.returncode == 0, result.stderr
    assert ">02:05</text>" in (checkout / "build" / "clock.svg").read_text()
    assert os.listdir(elsewhere) == []
