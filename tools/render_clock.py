"""Renders what the plugin draws for one frame of the game's clock, as an SVG picture.

Loads the built DLL into the emulated game, lets it read a settings file, runs the game's clock
routine and draws every text call the game received: the clock and both labels at their
positions, sizes, greys and outlines, in the game's own coordinates around the point where the
game prints its clock. A dashed line marks where the game itself ends the clock, so that a
[Clock] MoveRight shift shows. The game's fonts are not at hand: each of its font styles 0 to 3
is drawn in a font of its own standing in for it, stretched to the widths the stand-in game
measures, and a legend under the picture says which style each text was printed in.

    cp package/halvdag.ini ~/halvdag-mine.ini     # then change it as you like
    make render-clock ARGS="--ini ~/halvdag-mine.ini --time 14:05"

writes build/clock.svg; -o names another file. --time is the time the clock shows, whichever
the file says it shows: the game's, or the computer's ([Clock] Time=PC). --set "[AMPM]
Labels=1" changes one key of the file for this picture (as often as needed), and --switched
draws the clock as it looks after a press of [Plugin] SwitchKey. --notice adds the line the
game shows below the clock after the file is read again, for this file ("halvdag.ini read", or
its first problem), and --notice TEXT draws TEXT there instead. (Or, once make has installed
what it needs, /usr/bin/python3 tools/render_clock.py ...)
"""

import argparse
import os
import re
import sys
import tempfile
from html import escape

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "emulator"))

try:
    from game import CHARACTER_ADVANCE, Game  # noqa: E402
    from win32 import EmulationError, LoadError  # noqa: E402
    from windows_api import profile_value  # noqa: E402
    import pefile  # noqa: E402
except ModuleNotFoundError as missing:
    sys.exit(f"render_clock.py: {missing.name} is not installed: "
             f"run scripts/install-deps.sh tools")

SCRIPTS = "C:\\Games\\Game\\scripts"
DEFAULT_OUTPUT = os.path.relpath(os.path.join(ROOT, "build", "clock.svg"))
FONT_SIZE = CHARACTER_ADVANCE / 0.6  # a monospace advance is about 0.6 of its size
BACKGROUND = "#2f3b47"
LEGEND_COLOUR = "#d5dde5"
LEGEND_SIZE = 3.5
MARK = 'stroke="#ffa630" stroke-width="0.6" stroke-dasharray="1.6 1.2"'

# Where the game prints its clock: the point the clock text ends at when nothing shifts it.
GAME_X, GAME_Y = 200.0, 40.0
# The part of the screen always shown around that point, at the game's clock scale 1: the clock
# and labels where the shipped settings put them, with room for a shift either way. Anything
# drawn beyond it widens the picture rather than being cut off.
FRAME_LEFT, FRAME_RIGHT, FRAME_UP, FRAME_DOWN = 90.0, 45.0, 12.0, FONT_SIZE + 12.0

# The game's font styles (SetFontStyle 0 to 3; the clock is printed in 0), each drawn in a font
# that differs from the others, standing in for the game's own: what the legend calls it, and
# its SVG font attributes.
STYLES = {
    0: ("monospace", 'font-family="DejaVu Sans Mono, monospace" font-weight="normal" '
                     'font-style="normal"'),
    1: ("bold serif", 'font-family="DejaVu Serif, serif" font-weight="bold" font-style="normal"'),
    2: ("italic sans-serif", 'font-family="DejaVu Sans, sans-serif" font-weight="normal" '
                             'font-style="italic"'),
    3: ("bold italic monospace", 'font-family="DejaVu Sans Mono, monospace" font-weight="bold" '
                                 'font-style="italic"'),
}


def style_of(number):
    """The stand-in for one of the game's font styles; one the game does not have is drawn as
    style 0, and the legend says so."""
    if number in STYLES:
        return STYLES[number]
    return f"{STYLES[0][0]}, as for style 0", STYLES[0][1]


UTF8_MARK = b"\xef\xbb\xbf"
# The key --switched presses, named in the copy of the file as the switch key; another when
# the reload key is this one, as a press of both would only reload.
SWITCH_KEYS = (("F24", 0x87), ("F23", 0x86))


def with_key_set(text, section, key, value, add=True):
    """The settings text with `key` of the first [section] set to `value`: the key's first line
    there changed, or (unless not to `add` it) a line added at the end of the section, or the
    section added."""
    lines = text.split("\n")
    header = next((i for i, line in enumerate(lines)
                   if line.strip().lower() == f"[{section.lower()}]"), None)
    if header is None:
        return text.rstrip("\r\n") + f"\n[{section}]\n{key}={value}\n" if add else text
    end = next((i for i in range(header + 1, len(lines)) if lines[i].strip().startswith("[")),
               len(lines))
    for i in range(header + 1, end):
        name, equals, _ = lines[i].partition("=")
        if equals and name.strip().lower() == key.lower():
            lines[i] = f"{key}={value}\r" if lines[i].endswith("\r") else f"{key}={value}"
            return "\n".join(lines)
    if not add:
        return text
    while end > header + 1 and not lines[end - 1].strip():
        end -= 1
    lines.insert(end, f"{key}={value}")
    return "\n".join(lines)


def settings_bytes(ini, changes, switched, notice):
    """The file the plugin reads for this picture: the player's (or none), with --set's
    changes, and for --switched a switch key of the tool's own. The notice a read shows is in
    the picture only when asked for: then the plugin reads the file again once it is saved, as
    it does by default; else it shows no notice at all."""
    data = open(ini, "rb").read() if ini else b""
    mark = data.startswith(UTF8_MARK)
    text = data[len(UTF8_MARK) if mark else 0:].decode("cp1252", "replace")
    for section, key, value in changes:
        text = with_key_set(text, section, key, value)
    if notice:
        # Both are on unless the file says otherwise; a line changed where it stands keeps
        # every line the notice may name where the player has it.
        text = with_key_set(text, "Plugin", "Notices", "1", add=False)
        text = with_key_set(text, "Plugin", "ReloadOnSave", "1", add=False)
    else:
        text = with_key_set(text, "Plugin", "Notices", "0")
    switch_key = None
    if switched:
        reload_key = (profile_value(text.encode("cp1252", "replace"), "Plugin", "ReloadKey") or
                      "F9").split(";")[0].split("+")[-1].strip().upper()
        switch_key = next(key for key in SWITCH_KEYS if key[0] != reload_key)
        text = with_key_set(text, "Plugin", "SwitchKey", switch_key[0])
    return (UTF8_MARK if mark else b"") + text.encode("cp1252", "replace"), switch_key


def header_behind_mark(data):
    """The section header a UTF-8 byte order mark stands before, or None: Windows' profile
    reader then loses that section, Wine's reads it."""
    if not data.startswith(UTF8_MARK):
        return None
    first = data[len(UTF8_MARK):].split(b"\n", 1)[0].strip()
    return first.decode("cp1252", "replace") if first.startswith(b"[") else None


def frame_calls(dll, data, hours, minutes, scale, colour, switch_key=None, wine=False,
                notice=False):
    """The calls of one frame of the game's clock; with `notice`, of the frame after the file
    was saved and read again, which shows the notice of that read."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "halvdag.ini")
        with open(path, "wb") as file:
            file.write(data)
        game = Game()
        game.windows.wine = wine
        # The time shown, whichever the file says the clock shows: the game's or the computer's.
        game.windows.local_time = game.windows.local_time.replace(hour=hours, minute=minutes)
        game.windows.mounts[SCRIPTS] = folder
        game.load_plugin(dll, SCRIPTS + "\\halvdag.dll")
        keys = (switch_key[1],) if switch_key else ()
        frame = lambda: game.frame(hours, minutes, (scale, scale), colour, (GAME_X, GAME_Y),
                                   keys=keys)
        if notice:
            # Saved later: the plugin looks twice, half a second apart, then reads it.
            frame()
            later = os.stat(path).st_mtime + 10
            os.utime(path, (later, later))
            for _ in range(2):
                game.windows.tick_count += 500
                frame()
        return frame()


def texts(calls):
    """Each printed text with the scale, colour, outline and font style in force when it was
    printed. A frame starts in style 0, the clock's."""
    scale, colour, outline, style = (1.0, 1.0), (255, 255, 255, 255), 0, 0
    for call in calls:
        name, args = call[0], call[1:]
        if name == "SetScale":
            scale = args
        elif name == "SetColor":
            colour = args[0]
        elif name == "SetOutline":
            outline = args[0]
        elif name == "SetFontStyle":
            style = args[0]
        elif name == "Print":
            x, y, text = args
            yield x, y, text, scale, colour, outline, style


def legend(items):
    """The legend's lines after the dashed mark's, as SVG and as their length in characters:
    for each font style used, the texts printed in it (each once, sorted) and its stand-in, the
    name itself drawn in that stand-in."""
    styles = {}
    for _, _, text, _, _, _, style in items:
        names = styles.setdefault(style, [])
        if text not in names:
            names.append(text)
    for style, names in styles.items():
        name, font = style_of(style)
        texts_in_it = ", ".join(sorted(names))
        tail = f", standing in for the game's font style {style}"
        yield (f"{escape(texts_in_it)}: <tspan {font}>{escape(name)}</tspan>{escape(tail)}",
               len(f"{texts_in_it}: {name}{tail}"))


def svg(calls, title, scale):
    items = list(texts(calls))
    mark_top, mark_bottom = GAME_Y - 4 * scale, GAME_Y + (FONT_SIZE + 4) * scale
    left = min([GAME_X - FRAME_LEFT * scale] +
               [x - Game.width(text, s[0]) - 4 for x, _, text, s, *_ in items])
    right = max([GAME_X + FRAME_RIGHT * scale] + [x + 4 for x, *_ in items])
    top = min([GAME_Y - FRAME_UP * scale] + [y - 4 for _, y, *_ in items])
    bottom = max([GAME_Y + FRAME_DOWN * scale] + [y + FONT_SIZE * s[1] + 4
                                                  for _, y, _, s, *_ in items])
    step = 1.5 * LEGEND_SIZE
    first = "where the game ends the clock; [Clock] MoveRight shifts it from here"
    lines = [(escape(first), len(first))] + list(legend(items))
    # A monospace character is about 0.6 of the font size wide.
    right = max(right, left + 2 * step + 0.61 * LEGEND_SIZE * max(length for _, length in lines))
    legend_top = bottom
    bottom = legend_top + step * (len(lines) + 0.6)

    out = [f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="{left:.2f} {top:.2f} '
           f'{right - left:.2f} {bottom - top:.2f}" width="{3 * (right - left):.0f}" '
           f'height="{3 * (bottom - top):.0f}">',
           f"<title>{escape(title)}</title>",
           f'<rect x="{left:.2f}" y="{top:.2f}" width="{right - left:.2f}" '
           f'height="{bottom - top:.2f}" fill="{BACKGROUND}"/>',
           f'<line id="game-clock-end" x1="{GAME_X:.3f}" y1="{mark_top:.3f}" x2="{GAME_X:.3f}" '
           f'y2="{mark_bottom:.3f}" {MARK}/>']
    for x, y, text, scale_xy, (r, g, b, a), outline, style in items:
        size = FONT_SIZE * scale_xy[1]
        stroke = (f' stroke="#000" stroke-width="{outline * 0.8 * scale_xy[1]:.2f}" '
                  f'paint-order="stroke"' if outline else "")
        out.append(
            f'<text x="{x:.3f}" y="{y + 0.8 * size:.3f}" text-anchor="end" '
            f'{style_of(style)[1]} font-size="{size:.3f}" '
            f'textLength="{Game.width(text, scale_xy[0]):.3f}" lengthAdjust="spacingAndGlyphs" '
            f'fill="rgb({r},{g},{b})" fill-opacity="{a / 255:.3f}"{stroke}>{escape(text)}</text>')
    out.append(f'<line x1="{left:.2f}" y1="{legend_top:.3f}" x2="{right:.2f}" '
               f'y2="{legend_top:.3f}" stroke="{LEGEND_COLOUR}" stroke-width="0.2"/>')
    out.append(f'<line x1="{left + step / 2:.3f}" y1="{legend_top + 0.4 * step:.3f}" '
               f'x2="{left + step / 2:.3f}" y2="{legend_top + 1.3 * step:.3f}" {MARK}/>')
    for index, (line, _) in enumerate(lines):
        out.append(f'<text class="legend" x="{left + step:.3f}" '
                   f'y="{legend_top + step * (index + 1):.3f}" '
                   f'font-family="DejaVu Sans Mono, monospace" font-size="{LEGEND_SIZE}" '
                   f'fill="{LEGEND_COLOUR}">{line}</text>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def clock_time(text):
    """HH:MM in 24-hour form, for argparse."""
    match = re.fullmatch(r"(\d{1,2}):(\d{2})", text)
    if not match or int(match.group(1)) > 23 or int(match.group(2)) > 59:
        raise argparse.ArgumentTypeError(
            f"{text!r} is not a time: give HH:MM, hours 0 to 23 and minutes 0 to 59")
    return int(match.group(1)), int(match.group(2))


def clock_colour(text):
    """R,G,B or R,G,B,A, each 0 to 255 in the digits 0 to 9, spaces around each allowed
    ("250, 210, 40"), for argparse. Anything else is refused with the same line, never with
    what int() says of it."""
    numbers = [re.fullmatch(r"[ \t]*0*([0-9]{1,3})[ \t]*", part) for part in text.split(",")]
    if len(numbers) not in (3, 4) or not all(numbers) or \
            any(int(number.group(1)) > 255 for number in numbers):
        raise argparse.ArgumentTypeError(
            f"{text!r} is not a colour: give R,G,B or R,G,B,A, each 0 to 255")
    return tuple(int(number.group(1)) for number in numbers) + ((255,) if len(numbers) == 3 else ())


def key_change(text):
    """[Section] Key=value, for argparse."""
    match = re.fullmatch(r"\s*\[\s*(\w+)\s*\]\s*(\w+)\s*=(.*)", text)
    if not match:
        raise argparse.ArgumentTypeError(
            f"{text!r} is not a key to set: give \"[Section] Key=value\", as \"[AMPM] Labels=1\"")
    return match.group(1), match.group(2), match.group(3).strip()


class OneLineParser(argparse.ArgumentParser):
    """Wrong usage is answered in one line, "render_clock.py: what is wrong: what to do", with
    argparse's exit status 2: the usage block argparse prints above it would bury the one line
    that matters, and --help shows it to whoever wants it."""

    # argparse's own complaints, which say what is wrong but not what to do.
    ARGPARSE_OWN = re.compile(r"^(unrecognized arguments|ambiguous option)|"
                              r"^argument [^:]*: (expected|invalid)")

    def error(self, message):
        if self.ARGPARSE_OWN.search(message):
            message += f" ({self.prog} --help lists the options)"
        # A path or a library's reason may hold a line break of its own.
        self.exit(2, f"{self.prog}: {' '.join(message.splitlines())}\n")


def parse_options(arguments):
    parser = OneLineParser(description=__doc__.split("\n\n")[0],
                           formatter_class=argparse.ArgumentDefaultsHelpFormatter)
    parser.add_argument("--dll", default=os.path.relpath(os.path.join(ROOT, "dist", "halvdag.dll")),
                        help="the plugin DLL to load (built by make)")
    parser.add_argument("--ini", help="settings file to use; none means the built-in defaults")
    parser.add_argument("--time", type=clock_time, default="14:05",
                        help="the time shown, 24-hour HH:MM")
    parser.add_argument("--scale", type=float, default=1.0, help="the game's clock scale")
    parser.add_argument("--colour", type=clock_colour, default="255,255,255,255",
                        help="the game's clock colour, R,G,B or R,G,B,A (for [AMPM] ColourMode)")
    parser.add_argument("--set", type=key_change, action="append", default=[],
                        metavar='"[SECTION] KEY=VALUE"',
                        help="set one key of the settings file for this picture; repeatable")
    parser.add_argument("--switched", action="store_true",
                        help="draw the clock as after a press of [Plugin] SwitchKey")
    parser.add_argument("--notice", nargs="?", const=True, default=None, metavar="TEXT",
                        help="draw the notice the game shows after a read of the file: what it "
                             "says of this file, or TEXT in its place")
    parser.add_argument("--wine", action="store_true",
                        help="read the file as the plugin does under Wine, where that differs "
                             "from Windows")
    parser.add_argument("-o", "--output", default=DEFAULT_OUTPUT, help="the SVG file to write")
    # "--time -1:30" would be read as a second option: keep the value with its option, so that
    # it gets the same clear message as any other bad time.
    arguments = list(arguments)
    for index in range(len(arguments) - 1):
        if arguments[index] == "--time" and arguments[index + 1].startswith("-"):
            arguments[index:index + 2] = [f"--time={arguments[index + 1]}"]
            break
    options = parser.parse_args(arguments)

    if not os.path.isfile(options.dll):
        parser.error(f"--dll names no file: {options.dll}: run make first, or give the DLL")
    try:
        pefile.PE(options.dll, fast_load=True).close()
    except (pefile.PEFormatError, OSError) as error:
        parser.error(f"--dll {options.dll} is not a Windows DLL ({error}): give halvdag.dll")
    if options.ini is not None and not os.path.isfile(options.ini):
        what = "a folder" if os.path.isdir(options.ini) else "no file"
        parser.error(f"--ini names {what}: {options.ini}: give the settings file itself")
    folder = os.path.dirname(os.path.abspath(options.output))
    if options.output == DEFAULT_OUTPUT:
        try:
            os.makedirs(folder, exist_ok=True)  # build/ is there only once make has run
        except OSError:
            pass  # said below
    if os.path.isdir(options.output):
        parser.error(f"-o names a folder: {options.output}: give the SVG file to write")
    if os.path.exists(folder) and not os.path.isdir(folder):
        parser.error(f"-o {options.output}: {folder} is a file, not a folder: give another path")
    if not os.path.isdir(folder):
        parser.error(f"-o {options.output}: the folder {folder} does not exist: make it first")
    if isinstance(options.notice, str) and not re.fullmatch(r"[ -~]{1,63}", options.notice):
        parser.error(f"--notice {options.notice!r}: give 1 to 63 characters of plain ASCII, "
                     f"as the game's font draws")
    if options.scale <= 0 or options.scale != options.scale or options.scale == float("inf"):
        parser.error(f"--scale {options.scale}: give a positive number")
    return parser, options


def main(arguments=None):
    parser, options = parse_options(sys.argv[1:] if arguments is None else arguments)
    hours, minutes = options.time
    data, switch_key = settings_bytes(options.ini, options.set, options.switched, options.notice)
    hidden = header_behind_mark(data)
    if hidden:
        print(f"note: the file starts with a UTF-8 byte order mark before {hidden}. "
              + (f"As under Wine, the plugin reads {hidden}; on Windows it would not."
                 if options.wine else
                 f"As on Windows, the plugin does not read {hidden} or its keys; under Wine "
                 f"it would (--wine draws that)."))
    try:
        calls = frame_calls(options.dll, data, hours, minutes, options.scale, options.colour,
                            switch_key, options.wine, options.notice is not None)
    except (LoadError, EmulationError) as error:
        parser.error(f"--dll {options.dll} could not be run as the plugin ({error}): "
                     f"give halvdag.dll")
    if not any(call[0] == "Print" for call in calls):
        parser.error(f"--dll {options.dll} drew nothing: give halvdag.dll")
    if isinstance(options.notice, str):
        # The notice is the last text of the frame: printed and flushed before the clock's
        # scale and colour are set again.
        print_call = calls[-4]
        calls[-4] = (*print_call[:3], options.notice)
    picture = svg(calls, f"The game's clock at {hours:02d}:{minutes:02d} with halvdag"
                  + (", switched" if options.switched else ""), options.scale)
    try:
        with open(options.output, "w") as file:
            file.write(picture)
    except OSError as error:  # a folder nobody may write in, a name too long, a full disk
        parser.error(f"-o {options.output}: cannot write it ({error.strerror}): give another path")
    print(f"wrote {options.output}")


if __name__ == "__main__":
    main()
