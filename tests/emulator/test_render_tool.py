"""The modders' picture tool draws what the DLL sent to the game."""

import os
import subprocess
import sys

from conftest import ROOT


def test_renders_the_clock_and_both_labels(dll_path, tmp_path):
    ini = tmp_path / "mine.ini"
    ini.write_text("[AMPM]\nInactiveBrightness=10\n")
    output = tmp_path / "clock.svg"
    subprocess.run([sys.executable, os.path.join(ROOT, "tools", "render_clock.py"), "--dll",
                    dll_path, "--ini", str(ini), "--time", "00:07", "-o", str(output)], check=True)
    picture = output.read_text()
    assert ">12:07</text>" in picture
    assert 'fill="rgb(10,10,10)" fill-opacity="1.000" stroke="#000" stroke-width="0.40" ' \
           'paint-order="stroke">PM</text>' in picture
    assert 'fill="rgb(255,255,255)" fill-opacity="1.000" stroke="#000" stroke-width="0.42" ' \
           'paint-order="stroke">AM</text>' in picture
