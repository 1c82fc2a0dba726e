"""Renders what the plugin draws for one frame of the game's clock, as an SVG picture.

Loads the built DLL into the emulated game, lets it read a settings file, runs the game's clock
routine and draws every text call the game received: the clock and both labels at their
positions, sizes, greys and outlines. A plain monospace font stands in for the game's, stretched
to the widths the stand-in game measures.

    /usr/bin/python3 tools/render_clock.py --ini my.ini --time 14:05 -o clock.svg
"""

import argparse
import os
import shutil
import sys
import tempfile
from html import escape

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "emulator"))

from game import CHARACTER_ADVANCE, Game  # noqa: E402

SCRIPTS = "C:\\Games\\Game\\scripts"
FONT_SIZE = CHARACTER_ADVANCE / 0.6  # a monospace advance is about 0.6 of its size
BACKGROUND = "#2f3b47"


def frame_calls(dll, ini, hours, minutes, scale):
    with tempfile.TemporaryDirectory() as folder:
        if ini:
            shutil.copy(ini, os.path.join(folder, "halvdag.ini"))
        game = Game()
        game.windows.mounts[SCRIPTS] = folder
        game.load_plugin(dll, SCRIPTS + "\\halvdag.dll")
        return game.frame(hours, minutes, (scale, scale), (255, 255, 255, 255), (200.0, 40.0))


def texts(calls):
    """Each printed text with the scale, colour and outline in force when it was printed."""
    scale, colour, outline = (1.0, 1.0), (255, 255, 255, 255), 0
    for call in calls:
        name, args = call[0], call[1:]
        if name == "SetScale":
            scale = args
        elif name == "SetColor":
            colour = args[0]
        elif name == "SetOutline":
            outline = args[0]
        elif name == "Print":
            x, y, text = args
            yield x, y, text, scale, colour, outline


def svg(calls, title):
    items = list(texts(calls))
    left = min(x - Game.width(text, scale[0]) for x, _, text, scale, _, _ in items) - 12
    right = max(x for x, *_ in items) + 12
    top = min(y for _, y, *_ in items) - 12
    bottom = max(y + FONT_SIZE * scale[1] for _, y, _, scale, _, _ in items) + 12
    lines = [f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="{left:.2f} {top:.2f} '
             f'{right - left:.2f} {bottom - top:.2f}" width="{3 * (right - left):.0f}" '
             f'height="{3 * (bottom - top):.0f}">',
             f"<title>{escape(title)}</title>",
             f'<rect x="{left:.2f}" y="{top:.2f}" width="{right - left:.2f}" '
             f'height="{bottom - top:.2f}" fill="{BACKGROUND}"/>']
    for x, y, text, scale, (r, g, b, a), outline in items:
        size = FONT_SIZE * scale[1]
        stroke = (f' stroke="#000" stroke-width="{outline * 0.8 * scale[1]:.2f}" '
                  f'paint-order="stroke"' if outline else "")
        lines.append(
            f'<text x="{x:.3f}" y="{y + 0.8 * size:.3f}" text-anchor="end" '
            f'font-family="DejaVu Sans Mono, monospace" font-size="{size:.3f}" '
            f'textLength="{Game.width(text, scale[0]):.3f}" lengthAdjust="spacingAndGlyphs" '
            f'fill="rgb({r},{g},{b})" fill-opacity="{a / 255:.3f}"{stroke}>{escape(text)}</text>')
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--dll", default=os.path.join(ROOT, "dist", "halvdag.dll"))
    parser.add_argument("--ini", help="settings file to use (default: none, built-in defaults)")
    parser.add_argument("--time", default="14:05", help="the game's time, 24-hour HH:MM")
    parser.add_argument("--scale", type=float, default=1.0, help="the game's clock scale")
    parser.add_argument("-o", "--output", default="clock.svg")
    options = parser.parse_args()
    hours, minutes = (int(part) for part in options.time.split(":"))
    calls = frame_calls(options.dll, options.ini, hours, minutes, options.scale)
    with open(options.output, "w") as file:
        file.write(svg(calls, f"The game's clock at {options.time} with halvdag"))
    print(f"wrote {options.output}")


if __name__ == "__main__":
    main()
