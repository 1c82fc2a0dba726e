"""What one frame of the game's clock must send to the game's text routines, written from the
plugin's rules and computed step by step in 32-bit floats. The tests compare the emulated DLL's
calls with this, so it must never be derived from running the plugin."""

from dataclasses import dataclass

from game import CLOCK_BUFFER, Game, f32


@dataclass
class Layout:
    clock_move_right: float = 0.0
    size: float = 0.5
    active_size_increase: float = 5.0
    move_right: float = 7.0
    move_down: float = 1.0
    row_spacing: float = 8.0
    active_brightness: int = 255
    inactive_brightness: int = 70
    font: int = 0
    outline: int = 1
    outline_mode: int = 0
    duplicate_spacing_x: float = 0.65
    duplicate_spacing_y: float = 0.65
    format: str = "hh:mm"
    am_text: str = "AM"
    pm_text: str = "PM"
    labels: int = 2
    colour_mode: int = 0


# strftime's codes the clock knows, after the '%': each the Windows code it reads as.
PERCENT_CODES = {"I": "hh", "l": "h", "-I": "h", "H": "HH", "k": "H", "-H": "H", "M": "mm",
                 "p": "tt"}


def clock_text(hours, minutes, layout=Layout()):
    """The clock's text in the layout's format: h and hh the 12-hour hour, H and HH the hour as
    the game gives it, m and mm the minutes ("%d" and "%02d"), t and tt the half's text, a
    longer run of one letter as two; strftime's %I %l %-I %H %k %-H %M %p as those, and %% a
    per cent sign; quoted text and a character after a backslash as written. Cut to the 31
    characters the game's 32-byte buffer holds. (A format the plugin refuses never gets here:
    the layout then holds the default.)"""
    hour = abs(hours) % 12 * (1 if hours >= 0 else -1) or 12
    half = layout.pm_text if hours >= 12 else layout.am_text
    values = {"h": (f"{hour}", f"{hour:02d}"), "H": (f"{hours}", f"{hours:02d}"),
              "m": (f"{minutes}", f"{minutes:02d}"), "t": (half[0], half)}
    text, at, fmt = "", 0, layout.format
    while at < len(fmt):
        c = fmt[at]
        code = next((code for code in PERCENT_CODES if fmt.startswith("%" + code, at)), None)
        if c in "'\"":
            close = fmt.index(c, at + 1)
            text, at = text + fmt[at + 1:close], close + 1
        elif (c == "\\" and at + 1 < len(fmt)) or fmt.startswith("%%", at):
            text, at = text + fmt[at + 1], at + 2
        elif c == "%" and code is not None:
            windows = PERCENT_CODES[code]
            text, at = text + values[windows[0]][len(windows) > 1], at + 1 + len(code)
        elif c in values:
            run = len(fmt[at:]) - len(fmt[at:].lstrip(c))
            text, at = text + values[c][run > 1], at + run
        else:
            text, at = text + c, at + 1
    return text[:31]


def label_calls(layout, text, active, x, y, scale, colour):
    sx, sy = f32(scale[0]), f32(scale[1])
    alpha = colour[3]
    factor = f32(1.0 + f32(f32(layout.active_size_increase) / 100.0)) if active else 1.0
    label_scale = (f32(f32(sx * f32(layout.size)) * factor), f32(f32(sy * f32(layout.size)) * factor))
    width = Game.width(text, label_scale[0])
    shift = f32(f32(width - f32(width / factor)) * 0.5) if active else 0.0
    draw_x = f32(f32(width + x) - shift)
    level = (layout.active_brightness if active else layout.inactive_brightness) & 0xFF
    if layout.colour_mode == 1:
        fill = tuple(c * level // 255 for c in colour[:3]) + (alpha,)
    else:
        fill = (level, level, level, alpha)

    calls = [("SetScale", *label_scale), ("SetTextMode", 0), ("SetOutline", 0),
             ("Measure", text, 1, 0)]
    if layout.outline_mode in (1, 2) and layout.outline > 0:
        dx = f32(f32(layout.duplicate_spacing_x) * sx)
        dy = f32(f32(layout.duplicate_spacing_y) * sy)
        calls.append(("SetColor", (0, 0, 0, alpha)))
        for row in (-1, 0, 1):
            for column in (-1, 0, 1):
                if row or column:
                    calls.append(("Print", f32(draw_x + f32(column * dx)), f32(y + f32(row * dy)), text))
        calls.append(("Flush",))
    host_outline = layout.outline if layout.outline_mode in (0, 2) else 0
    calls += [("SetOutline", host_outline), ("SetColor", fill),
              ("Print", draw_x, y, text), ("Flush",)]
    return calls


# A row of the game's text at scale 1 is about this tall: the notice goes just below the lowest
# row drawn, the clock's or a label's.
ROW_HEIGHT = 16.0


def notice_calls(layout, text, clock_x, rows, scale, colour):
    """The notice after a read: one line at the labels' size (from their default to the clock's)
    in the clock's colour, right-aligned
    with the clock's end, its top just below the lowest of `rows` (each a row's top and its
    size, the clock's 1)."""
    sx, sy = f32(scale[0]), f32(scale[1])
    clock_row = f32(ROW_HEIGHT * sy)
    below = max(f32(top + (clock_row if size == 1 else f32(clock_row * f32(size))))
                for top, size in rows)
    outline = 0 if layout.outline_mode == 1 else layout.outline
    size = f32(min(max(layout.size, 0.5), 1.0))  # readable, and on the screen, whatever Size
    return [("SetScale", f32(sx * size), f32(sy * size)),
            ("SetTextMode", 0), ("SetOutline", outline), ("SetColor", colour),
            ("Print", clock_x, below, text), ("Flush",)]


def frame_calls(layout, hours, minutes, scale, colour, at, notice=None):
    """Every call into the game during one run of its clock routine with the plugin installed,
    with the notice of a read where one shows."""
    sx, sy = f32(scale[0]), f32(scale[1])
    x, y = f32(at[0]), f32(at[1])
    clock_x = f32(x + f32(f32(layout.clock_move_right) * sx))
    label_x = f32(clock_x + f32(f32(layout.move_right) * sx))
    upper_y = f32(y + f32(f32(layout.move_down) * sy))
    lower_y = f32(upper_y + f32(f32(layout.row_spacing) * sy))
    pm = hours >= 12

    calls = [("SetScale", sx, sy), ("SetColor", colour),  # the game's own, passed through
             ("SetScale", sx, sy), ("SetColor", colour),
             ("Print", clock_x, y, clock_text(hours, minutes, layout)), ("Flush",),
             ("SetFontStyle", layout.font)]
    am = lambda active, y: label_calls(layout, layout.am_text, active, label_x, y, scale, colour)
    pm_label = lambda active, y: label_calls(layout, layout.pm_text, active, label_x, y, scale,
                                             colour)
    if layout.labels == 2:
        calls += am(False, upper_y) + pm_label(True, lower_y) if pm else \
            pm_label(False, lower_y) + am(True, upper_y)
    elif layout.labels == 1:  # the current one alone, on the upper row
        calls += pm_label(True, upper_y) if pm else am(True, upper_y)
    if notice is not None:
        rows = [(y, 1), (upper_y, layout.size), (lower_y, layout.size)][:1 + layout.labels]
        calls += notice_calls(layout, notice, clock_x, rows, scale, colour)
    calls += [("SetScale", sx, sy), ("SetColor", colour)]
    return calls


def game_only_calls(hours, minutes, scale, colour, at):
    """The same frame in a game the plugin left alone: the game's own 24-hour clock."""
    return [("SetScale", f32(scale[0]), f32(scale[1])),
            ("GameFormat", CLOCK_BUFFER, "%02d:%02d", hours, minutes),
            ("SetColor", colour),
            ("Print", f32(at[0]), f32(at[1]), f"{hours:02d}:{minutes:02d}")]
