"""Renders what the plugin draws for one frame of the game's clock, as an SVG picture.

Loads the built DLL into the emulated game, lets it read a settings file, runs the game's clock
routine and draws every text call the game received: the clock and both labels at their
positions, sizes, greys and outlines. A plain monospace font stands in for the game's, stretched
to the widths the stand-in game measures.

    make render-clock ARGS="--ini my.ini --time 14:05 -o clock.svg"

(or, once make has installed what it needs, /usr/bin/python3 tools/render_clock.py ...)
"""

import argparse
import os
import re
import shutil
import sys
import tempfile
from html import escape

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "emulator"))

try:
    from game import CHARACTER_ADVANCE, Game  # noqa: E402
    from win32 import EmulationError, LoadError  # noqa: E402
    import pefile  # noqa: E402
except ModuleNotFoundError as missing:
    sys.exit(f"render_clock.py: error: {missing.name} is not installed; "
             f"run: scripts/install-deps.sh tools")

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


def clock_time(text):
    """HH:MM in 24-hour form, for argparse."""
    match = re.fullmatch(r"(\d{1,2}):(\d{2})", text)
    if not match or int(match.group(1)) > 23 or int(match.group(2)) > 59:
        raise argparse.ArgumentTypeError(
            f"{text!r} is not a time: give HH:MM, hours 0 to 23 and minutes 0 to 59")
    return int(match.group(1)), int(match.group(2))


def parse_options(arguments):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.ArgumentDefaultsHelpFormatter)
    parser.add_argument("--dll", default=os.path.relpath(os.path.join(ROOT, "dist", "halvdag.dll")),
                        help="the plugin DLL to load (built by make)")
    parser.add_argument("--ini", help="settings file to use; none means the built-in defaults")
    parser.add_argument("--time", type=clock_time, default="14:05",
                        help="the game's time, 24-hour HH:MM")
    parser.add_argument("--scale", type=float, default=1.0, help="the game's clock scale")
    parser.add_argument("-o", "--output", default="clock.svg", help="the SVG file to write")
    # "--time -1:30" would be read as a second option: keep the value with its option, so that
    # it gets the same clear message as any other bad time.
    arguments = list(arguments)
    for index in range(len(arguments) - 1):
        if arguments[index] == "--time" and arguments[index + 1].startswith("-"):
            arguments[index:index + 2] = [f"--time={arguments[index + 1]}"]
            break
    options = parser.parse_args(arguments)

    if not os.path.isfile(options.dll):
        parser.error(f"no DLL at {options.dll}: run make first, or give --dll")
    try:
        pefile.PE(options.dll, fast_load=True).close()
    except (pefile.PEFormatError, OSError) as error:
        parser.error(f"{options.dll} is not a Windows DLL ({error})")
    if options.ini is not None and not os.path.isfile(options.ini):
        what = "a folder" if os.path.isdir(options.ini) else "not found"
        parser.error(f"--ini {options.ini}: {what}; give the settings file itself")
    folder = os.path.dirname(os.path.abspath(options.output))
    if not os.path.isdir(folder):
        parser.error(f"-o {options.output}: the folder {folder} does not exist")
    if options.scale <= 0 or options.scale != options.scale or options.scale == float("inf"):
        parser.error(f"--scale {options.scale}: give a positive number")
    return parser, options


def main(arguments=None):
    parser, options = parse_options(sys.argv[1:] if arguments is None else arguments)
    hours, minutes = options.time
    try:
        calls = frame_calls(options.dll, options.ini, hours, minutes, options.scale)
    except (LoadError, EmulationError) as error:
        parser.error(f"{options.dll} could not be run as the plugin: {error}")
    if not any(call[0] == "Print" for call in calls):
        parser.error(f"{options.dll} drew nothing: is it halvdag.dll?")
    with open(options.output, "w") as file:
        file.write(svg(calls, f"The game's clock at {hours:02d}:{minutes:02d} with halvdag"))
    print(f"wrote {options.output}")


if __name__ == "__main__":
    main()
