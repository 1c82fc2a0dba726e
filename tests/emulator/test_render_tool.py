"""The modders' picture tool draws what the DLL sent to the game, and answers bad input with
one clear error and exit status 2."""

import os
import subprocess
import sys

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


BAD_TIME = "is not a time: give HH:MM, hours 0 to 23 and minutes 0 to 59"


@pytest.mark.parametrize("arguments, message", [
    pytest.param(["--dll", "missing/halvdag.dll"], "no DLL at missing/halvdag.dll: run make first", id="dll missing"),
    pytest.param(["--dll", "not-a-dll.dll"], "not-a-dll.dll is not a Windows DLL", id="not a dll"),
    pytest.param(["--ini", "missing.ini"], "--ini missing.ini: not found", id="ini missing"),
    pytest.param(["--ini", "folder"], "--ini folder: a folder; give the settings file itself", id="ini is a folder"),
    pytest.param(["--time", "2pm"], f"'2pm' {BAD_TIME}", id="2pm"),
    pytest.param(["--time", "14"], f"'14' {BAD_TIME}", id="hours only"),
    pytest.param(["--time", "25:00"], f"'25:00' {BAD_TIME}", id="hour 25"),
    pytest.param(["--time", "12:60"], f"'12:60' {BAD_TIME}", id="minute 60"),
    pytest.param(["--time", "-1:30"], f"'-1:30' {BAD_TIME}", id="negative hour"),
    pytest.param(["-o", "no-such-folder/clock.svg"], "the folder", id="no output folder"),
    pytest.param(["--scale", "-1"], "--scale -1.0: give a positive number", id="negative scale"),
])
def test_bad_input_gives_one_clear_error(dll_path, tmp_path, arguments, message):
    (tmp_path / "folder").mkdir()
    (tmp_path / "not-a-dll.dll").write_text("plain text\n")
    if "--dll" not in arguments:
        arguments = ["--dll", dll_path] + arguments
    result = run_tool(*arguments, cwd=tmp_path)
    assert result.returncode == 2
    errors = [line for line in result.stderr.splitlines() if "error:" in line]
    assert len(errors) == 1 and message in errors[0], result.stderr
    assert "Traceback" not in result.stderr
    assert not (tmp_path / "clock.svg").exists()


def test_help_explains_every_option_and_its_default():
    text = run_tool("--help").stdout
    for option in ("--dll", "--ini", "--time", "--scale", "--output"):
        assert option in text
    assert "(default: 14:05)" in text and "(default: clock.svg)" in text
