"""The game, as far as the plugin meets it: a small clock routine of real x86 code holding the
four call sites, and the game's text routines as tiny stubs that record every call. Like any
C function, each stub is free to change EAX, ECX, EDX and the XMM registers, and does, so that
the plugin relying on a value in them across a call into the game is caught.

The clock routine calls the sites in the game's order (scale, format, colour, print) with the
stack aligned to 4 bytes only, and checks nothing: like the real game, it trusts that whatever
its calls reach follows the C calling convention.
"""

import struct

from unicorn import UC_HOOK_CODE
from unicorn.x86_const import UC_X86_REG_ESP

from win32 import (PAGE, PAGE_EXECUTE_READ, PAGE_READONLY, PAGE_READWRITE, STACK_TOP, Module,
                   Process)
import windows_api

GAME_BASE = 0x400000

SET_SCALE = 0x719380
SET_COLOR = 0x719430
SET_FONT_STYLE = 0x719490
SET_TEXT_MODE = 0x719570
SET_OUTLINE = 0x719590
MEASURE_TEXT = 0x71A0E0
PRINT_TEXT = 0x71A700
FLUSH_TEXT = 0x71A210
FORMAT_TEXT = 0x821BB5
STATE_BYTES = (0xC71A94, 0xC71A95, 0xC71A96, 0xC71A9B, 0xC71A9C)

SITES = {"scale": 0x58EB4E, "format": 0x58EBAF, "colour": 0x58EBDD, "print": 0x58EC21}
CLOCK_ROUTINE = 0x58EB00

# The clock routine's inputs and its buffer, in the game's data.
DATA = 0xC70000
HOURS, MINUTES, SCALE_X, SCALE_Y, COLOUR, PRINT_X, PRINT_Y = (DATA + 4 * i for i in range(7))
CLOCK_BUFFER = DATA + 0x100
CLOCK_FORMAT = DATA + 0x200
MEASURED_WIDTH = DATA + 0x300

# A width per character at scale 1: the stand-in font's advance.
CHARACTER_ADVANCE = 9.5

# Gives the registers a C function may change values nobody could rely on: EAX, ECX, EDX, then
# all ones (a NaN) in XMM0 to XMM7.
SCRAMBLE_CODE = (bytes([0xB8, 0x0D, 0xF0, 0xAD, 0x0B, 0xB9, 0xEF, 0xBE, 0xAD, 0xDE,
                        0xBA, 0xCE, 0xFA, 0xED, 0xFE]) +
                 b"".join(bytes([0x66, 0x0F, 0x76, 0xC0 + 9 * n]) for n in range(8)))
SCRAMBLE = 0x71AF00  # a shared copy, called by the text routines' stubs

ROUTINES = {
    SET_SCALE: ("SetScale", "ff"),
    SET_COLOR: ("SetColor", "c"),
    SET_FONT_STYLE: ("SetFontStyle", "i"),
    SET_TEXT_MODE: ("SetTextMode", "i"),
    SET_OUTLINE: ("SetOutline", "i"),
    MEASURE_TEXT: ("Measure", "sii"),
    PRINT_TEXT: ("Print", "ffs"),
    FLUSH_TEXT: ("Flush", ""),
    FORMAT_TEXT: ("GameFormat", "xsii"),
}


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


class CodeWriter:
    """Emits x86 code at a known address, padding with NOPs to place calls at exact sites."""

    def __init__(self, base):
        self.base, self.code = base, bytearray()

    @property
    def here(self):
        return self.base + len(self.code)

    def emit(self, *data):
        self.code += bytes(data)

    def push_memory(self, address):
        self.emit(0xFF, 0x35, *struct.pack("<I", address))

    def push_value(self, value):
        self.emit(0x68, *struct.pack("<I", value))

    def call(self, site, target):
        assert site >= self.here, f"site {site:#x} already passed"
        self.code += b"\x90" * (site - self.here)
        self.emit(0xE8, *struct.pack("<I", (target - (site + 5)) & 0xFFFFFFFF))

    def drop(self, argument_bytes):
        self.emit(0x83, 0xC4, argument_bytes)  # add esp, n


def clock_routine(base, sites, targets):
    """The game's clock routine: scale, format, colour and print, each a call at its site."""
    code = CodeWriter(base)
    code.emit(0x55, 0x89, 0xE5)  # push ebp; mov ebp, esp
    code.push_memory(SCALE_Y)
    code.push_memory(SCALE_X)
    code.call(sites["scale"], targets["scale"])
    code.drop(8)
    code.push_memory(MINUTES)
    code.push_memory(HOURS)
    code.push_value(CLOCK_FORMAT)
    code.push_value(CLOCK_BUFFER)
    code.call(sites["format"], targets["format"])
    code.drop(16)
    code.push_memory(COLOUR)
    code.call(sites["colour"], targets["colour"])
    code.drop(4)
    code.push_value(CLOCK_BUFFER)
    code.push_memory(PRINT_Y)
    code.push_memory(PRINT_X)
    code.call(sites["print"], targets["print"])
    code.drop(12)
    code.emit(0x5D, 0xC3)  # pop ebp; ret
    return bytes(code.code)


GAME_TARGETS = {"scale": SET_SCALE, "format": FORMAT_TEXT, "colour": SET_COLOR, "print": PRINT_TEXT}


class Game:
    """A game process: the game image mapped at its preferred base, ready to load the DLL."""

    def __init__(self, build="matching"):
        self.process = Process()
        self.windows = windows_api.install(self.process)
        self.calls = []
        self.scale = (1.0, 1.0)  # the scale the game's text routines last received
        self.routine = CLOCK_ROUTINE
        self.routines = dict(ROUTINES)
        self.code_pages = []
        self.process.modules.append(Module(GAME_BASE, 0x900000, "C:\\Games\\Game\\game.exe"))
        self._map_image(build)

    def _map_image(self, build):
        p = self.process
        p.map(GAME_BASE, PAGE, PAGE_READONLY, b"MZ")
        sites, targets = dict(SITES), dict(GAME_TARGETS)
        if build == "print moved":  # a build whose print routine lies elsewhere
            targets["print"] = PRINT_TEXT + 0x10
            self.routines[PRINT_TEXT + 0x10] = ("Print", "ffs")
        elif build == "scale taken":  # another plugin already redirected the scale call
            targets["scale"] = SET_SCALE + 0x80
            self.routines[SET_SCALE + 0x80] = ("SetScale", "ff")
        elif build == "elsewhere":  # a build whose clock routine is not at these addresses
            self.routine = 0x600100
            sites = {name: site - CLOCK_ROUTINE + self.routine for name, site in SITES.items()}
        routine_page = self.routine & ~(PAGE - 1)
        code = clock_routine(self.routine, sites, targets)
        image = bytearray(b"\xcc" * 0x2000)
        image[self.routine - routine_page:self.routine - routine_page + len(code)] = code
        p.map(routine_page - PAGE, 0x3000, PAGE_EXECUTE_READ, b"\xcc" * PAGE + image)
        self.code_pages.append((routine_page - PAGE, 0x3000))

        stubs = bytearray(b"\xcc" * 0x2000)
        stubs[SCRAMBLE - 0x719000:SCRAMBLE - 0x719000 + len(SCRAMBLE_CODE) + 1] = \
            SCRAMBLE_CODE + b"\xc3"
        for address in self.routines:
            if 0x719000 <= address < 0x71B000:
                # The measuring routine answers on the x87 stack: fld dword [MEASURED_WIDTH]
                answer = bytes([0xD9, 0x05, *struct.pack("<I", MEASURED_WIDTH)]) \
                    if address == MEASURE_TEXT else b""
                call = address + len(answer)
                code = answer + bytes([0xE8, *struct.pack("<i", SCRAMBLE - (call + 5)), 0xC3])
                stubs[address - 0x719000:address - 0x719000 + len(code)] = code
        p.map(0x719000, 0x2000, PAGE_EXECUTE_READ, stubs)
        formatter = bytearray(b"\xcc" * PAGE)
        offset = FORMAT_TEXT & 0xFFF
        formatter[offset:offset + len(SCRAMBLE_CODE) + 1] = SCRAMBLE_CODE + b"\xc3"
        p.map(FORMAT_TEXT & ~0xFFF, PAGE, PAGE_EXECUTE_READ, formatter)
        self.code_pages += [(0x719000, 0x2000), (FORMAT_TEXT & ~0xFFF, PAGE)]

        p.map(DATA, 0x2000, PAGE_READWRITE)
        p.write(CLOCK_FORMAT, b"%02d:%02d\0")
        for address in self.routines:
            p.uc.hook_add(UC_HOOK_CODE, self._on_routine, begin=address, end=address)

    def _on_routine(self, uc, address, size, _):
        name, kinds = self.routines[address]
        esp = uc.reg_read(UC_X86_REG_ESP)
        args, p = [], self.process
        for index, kind in enumerate(kinds):
            raw = p.read(esp + 4 + 4 * index, 4)
            if kind == "f":
                args.append(struct.unpack("<f", raw)[0])
            elif kind == "i":
                args.append(struct.unpack("<i", raw)[0])
            elif kind == "c":
                args.append(tuple(raw))
            elif kind == "x":
                args.append(struct.unpack("<I", raw)[0])
            else:
                args.append(p.cstr(struct.unpack("<I", raw)[0]).decode("latin-1"))
        self.calls.append((name, *args))
        self._act(name, args)

    def _act(self, name, args):
        """What the game's routines do that the plugin can observe."""
        p = self.process
        if name == "SetScale":
            self.scale = (args[0], args[1])
        elif name == "SetFontStyle":
            p.write(STATE_BYTES[0], bytes([0xF0 | (args[0] & 0xF)]))
        elif name == "SetTextMode":
            p.write(STATE_BYTES[1], b"\xa1")
            p.write(STATE_BYTES[4], b"\xa4")
        elif name == "SetOutline":
            p.write(STATE_BYTES[2], bytes([0xB0 | (args[0] & 0xF)]))
            p.write(STATE_BYTES[3], b"\xb3")
        elif name == "Print":  # printing and flushing change the text state too
            self.prints += 1
            p.write(STATE_BYTES[3], bytes([0xC0 | self.prints & 0xF]))
        elif name == "Flush":
            self.flushes += 1
            p.write(STATE_BYTES[4], bytes([0xD0 | self.flushes & 0xF]))
        elif name == "Measure":
            p.write(MEASURED_WIDTH, struct.pack("<f", self.width(args[0], self.scale[0])))
        elif name == "GameFormat":  # the game's own 24-hour text
            hours, minutes = args[2], args[3]
            p.write(CLOCK_BUFFER, f"{hours:02d}:{minutes:02d}\0".encode())

    @staticmethod
    def width(text, scale_x):
        return f32(f32(len(text) * CHARACTER_ADVANCE) * scale_x)

    # Driving ------------------------------------------------------------------------------

    def load_plugin(self, dll_path, windows_path, base=0x10000000):
        """Loads the DLL away from its preferred base, so that its relocations are exercised,
        and counts from then on every instruction executed inside it."""
        self.plugin = self.process.load_dll(dll_path, windows_path, base)
        self.plugin_instructions = 0
        self.process.uc.hook_add(UC_HOOK_CODE, self._count_plugin_instruction,
                                 begin=self.plugin.base, end=self.plugin.base + self.plugin.size - 1)
        return self.plugin

    def _count_plugin_instruction(self, uc, address, size, _):
        self.plugin_instructions += 1

    def frame(self, hours, minutes, scale=(1.0, 1.0), colour=(255, 255, 255, 255),
              at=(600.0, 40.0), keys=(), pressed_since_last_frame=()):
        """Runs the game's clock routine once and returns the calls it made into the game.
        `keys` are held down during the frame; `pressed_since_last_frame` went down and up
        again before it."""
        p = self.process
        p.write(DATA, struct.pack("<iiffBBBBff", hours, minutes, *scale, *colour, *at))
        self.windows.keys_down = set(keys)
        self.windows.keys_pressed_since_query = set(pressed_since_last_frame)
        self.calls, self.prints, self.flushes = [], 0, 0
        # Entered with ESP = 4 (mod 16): after its push of EBP the replacements are entered on
        # stacks that are 4-byte but not 16-byte aligned.
        saved = {"ebx": 0x1B1B1B1B, "esi": 0x5E5E5E5E, "edi": 0xD1D1D1D1, "ebp": 0xEBEBEBEB}
        p.set_registers(saved)
        p.call(self.routine, stack_pointer=STACK_TOP - 0x1000 + 8)
        if p.registers() != saved:
            raise AssertionError(f"registers the caller keeps were changed: {p.registers()}")
        return self.calls

    def state_bytes(self):
        return bytes(self.process.read(address, 1)[0] for address in STATE_BYTES)

    def set_state_bytes(self, values):
        for address, value in zip(STATE_BYTES, values):
            self.process.write(address, bytes([value]))

    def code_snapshot(self):
        """Every byte and page protection of the game's code."""
        p = self.process
        return [(start, p.read(start, size),
                 [p.pages[page] for page in range(start, start + size, PAGE)])
                for start, size in self.code_pages]
