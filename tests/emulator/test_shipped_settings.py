"""The settings file we ship, read by the shipped DLL in the emulated game."""

import os
import re

import pytest

from conftest import ROOT
from reference import Layout, frame_calls
from test_plugin_in_game import start
from windows_api import profile_value

SHIPPED_INI = os.path.join(ROOT, "package", "halvdag.ini")

# Every key, and the field of the reference layout it sets.
KEYS = {
    ("Clock", "MoveRight"): "clock_move_right",
    ("AMPM", "Size"): "size",
    ("AMPM", "ActiveSizeIncrease"): "active_size_increase",
    ("AMPM", "MoveRight"): "move_right",
    ("AMPM", "MoveDown"): "move_down",
    ("AMPM", "RowSpacing"): "row_spacing",
    ("AMPM", "ActiveBrightness"): "active_brightness",
    ("AMPM", "InactiveBrightness"): "inactive_brightness",
    ("AMPM", "Font"): "font",
    ("AMPM", "Outline"): "outline",
    ("AMPM", "OutlineMode"): "outline_mode",
    ("AMPM", "DuplicateSpacingX"): "duplicate_spacing_x",
    ("AMPM", "DuplicateSpacingY"): "duplicate_spacing_y",
    ("AMPM", "ColourMode"): "colour_mode",
}
# Left out, so that it follows the format: the shipped file names it only in a comment.
FOLLOWS_THE_FORMAT = ("AMPM", "Labels")
# The keys that hold text, with the field they set; and the keys that do not change the
# picture of a frame the game gives its time to, with their defaults.
TEXT_KEYS = {("Clock", "Format"): "format", ("AMPM", "AMText"): "am_text",
             ("AMPM", "PMText"): "pm_text"}
PLUGIN_KEYS = {("Clock", "Time"): "Game", ("Clock", "SwitchFormat"): "HH:mm",
               ("Clock", "SwitchTime"): "Game", ("Plugin", "ReloadKey"): "F9",
               ("Plugin", "ReloadOnSave"): "1", ("Plugin", "SwitchKey"): "None",
               ("Plugin", "Notices"): "1"}


def shipped_bytes():
    with open(SHIPPED_INI, "rb") as file:
        return file.read()


def test_shipped_file_sets_every_key_to_its_default():
    data = shipped_bytes()
    defaults = Layout()
    for (section, key), field in KEYS.items():
        value = profile_value(data, section, key)
        assert value is not None, f"[{section}] {key} missing"
        assert float(value) == getattr(defaults, field), f"[{section}] {key}"
    for (section, key), field in TEXT_KEYS.items():
        assert profile_value(data, section, key) == getattr(defaults, field), f"[{section}] {key}"
    for (section, key), default in PLUGIN_KEYS.items():
        assert profile_value(data, section, key) == default, f"[{section}] {key}"
    assert profile_value(data, *FOLLOWS_THE_FORMAT) is None
    assert f";{FOLLOWS_THE_FORMAT[1]}=2" in data.decode().splitlines()
    assigned = [line for line in data.decode().splitlines() if re.match(r"\s*[^;\[\s].*=", line)]
    assert len(assigned) == len(KEYS) + len(TEXT_KEYS) + len(PLUGIN_KEYS)


@pytest.mark.parametrize("hours", [9, 21])
def test_shipped_file_draws_as_the_built_in_defaults(dll_path, tmp_path, hours):
    (tmp_path / "halvdag.ini").write_bytes(shipped_bytes())
    game = start(dll_path, tmp_path)
    for _ in range(2):
        assert game.frame(hours, 15) == \
            frame_calls(Layout(), hours, 15, (1.0, 1.0), (255,) * 4, (600.0, 40.0))


def test_an_editor_adding_a_byte_order_mark_spoils_only_the_first_comment(dll_path, tmp_path):
    assert shipped_bytes().index(b"[Clock]") < shipped_bytes().index(b"MoveRight=0")
    text = shipped_bytes().replace(b"MoveRight=0", b"MoveRight=-6", 1)
    (tmp_path / "halvdag.ini").write_bytes(b"\xef\xbb\xbf" + text)
    game = start(dll_path, tmp_path)
    assert game.frame(9, 15) == \
        frame_calls(Layout(clock_move_right=-6.0), 9, 15, (1.0, 1.0), (255,) * 4, (600.0, 40.0))
