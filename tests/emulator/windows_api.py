"""The Windows and C runtime calls halvdag.dll imports, written from their documented behaviour.

Calls that must never happen in a healthy run (abort, printing an error) stop the emulation
with their name instead of pretending to work.
"""

import datetime
import os
import re
import struct
import time

from win32 import (ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_ADDRESS, ERROR_INVALID_PARAMETER,
                   ERROR_MOD_NOT_FOUND, ERROR_PROC_NOT_FOUND, HEAP_BASE, MEM_COMMIT,
                   MEM_FREE, MEM_IMAGE, PAGE, PAGE_NOACCESS, EmulationError, LoadError,
                   align_up, windows_full_path, windows_to_host_path)

ERROR_FILE_NOT_FOUND = 2
WINDOWS_EPOCH_IN_FILETIME = 116444736000000000  # 1970-01-01 in 100 ns units since 1601
GET_MODULE_HANDLE_EX_FLAG_PIN = 0x1
GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2
GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4
MSVCRT_HANDLE = 0x77C00000
NTDLL_HANDLE = 0x7C900000
UTF8_BOM = b"\xef\xbb\xbf"


class Unexpected(EmulationError):
    pass


def install(process):
    """Gives the process every call the DLL may import."""
    windows = WindowsCalls(process)
    for name, count, handler in windows.stdcalls():
        process.provide(name, count, handler)
    for name, count, handler in windows.cdecls():
        process.provide(name, count, handler, stdcall=False)
    process.provide_code("msvcrt.dll!_initterm", INITTERM_CODE)
    process.provide_data("msvcrt.dll!_iob", bytes(3 * 32))
    return windows


# _initterm(begin, end): calls every non-null function pointer in [begin, end) in order. It is
# machine code because the calls go back into the DLL.
INITTERM_CODE = bytes([
    0x56,                    # push esi
    0x57,                    # push edi
    0x8B, 0x74, 0x24, 0x0C,  # mov esi, [esp+12]
    0x8B, 0x7C, 0x24, 0x10,  # mov edi, [esp+16]
    0x39, 0xFE,              # next: cmp esi, edi
    0x73, 0x0D,              # jae done
    0x8B, 0x06,              # mov eax, [esi]
    0x85, 0xC0,              # test eax, eax
    0x74, 0x02,              # jz skip
    0xFF, 0xD0,              # call eax
    0x83, 0xC6, 0x04,        # skip: add esi, 4
    0xEB, 0xEF,              # jmp next
    0x5F,                    # done: pop edi
    0x5E,                    # pop esi
    0xC3,                    # ret
])


class WindowsCalls:
    def __init__(self, process):
        self.p = process
        self.mounts = {}  # Windows folder -> host folder
        self.keys_down = set()
        # The millisecond clock GetTickCount reads. It moves only when a test moves it, so that
        # what happens between frames is the test's choice.
        self.tick_count = 0x10000
        # The computer's local time GetLocalTime gives, as Windows' own clock shows it. Like the
        # tick count it moves only when a test sets it, and its hours and minutes are none a
        # test gives the game, so that a clock on the wrong time shows.
        self.local_time = datetime.datetime(2026, 12, 17, 7, 41, 30)
        # Keys pressed and released since the last query: Windows reports them with the low
        # bit alone, once.
        self.keys_pressed_since_query = set()
        self.protect_refused = set()  # pages whose protection may not change
        self.flushes = []
        self.profile_copies = {}  # the profile reader's parsed files: path -> (time, bytes)
        self.open_files = {}  # handle -> the bytes still to read of a file the DLL opened
        self.next_handle = 0x1000
        # Whether this stands for Wine rather than Windows: Wine's ntdll names its version, and
        # its profile reader reads a file that starts with a UTF-8 byte order mark as UTF-8.
        self.wine = False
        self.allocations = {}  # address -> size
        self.errno = process.alloc_data(bytes(4))
        self.lconv = process.alloc_data(bytes(64))
        self.set_decimal_point(".")
        process.put_u32(self.lconv + 4, process.alloc_data(b"\0"))  # thousands_sep
        process.put_u32(self.lconv + 8, process.alloc_data(b"\0"))  # grouping

    def set_decimal_point(self, point):
        """What another module's setlocale would do to msvcrt's process-wide locale: every
        module sharing msvcrt.dll then formats and parses with this decimal point."""
        self.decimal_point = point
        self.p.put_u32(self.lconv, self.p.alloc_data(point.encode() + b"\0"))

    def stdcalls(self):
        fail = self.fail
        return [
            ("kernel32.dll!VirtualQuery", 3, self.virtual_query),
            ("kernel32.dll!VirtualProtect", 4, self.virtual_protect),
            ("kernel32.dll!FlushInstructionCache", 3, self.flush_instruction_cache),
            ("kernel32.dll!GetCurrentProcess", 0, lambda: 0xFFFFFFFF),
            ("kernel32.dll!GetLastError", 0, lambda: self.p.last_error),
            ("kernel32.dll!GetModuleHandleA", 1, self.get_module_handle_a),
            ("kernel32.dll!GetModuleHandleW", 1, self.get_module_handle_w),
            ("kernel32.dll!GetModuleHandleExW", 3, self.get_module_handle_ex_w),
            ("kernel32.dll!GetModuleFileNameW", 3, self.get_module_file_name_w),
            ("kernel32.dll!GetProcAddress", 2, self.get_proc_address),
            ("kernel32.dll!LoadLibraryA", 1, self.load_library_a),
            ("kernel32.dll!FreeLibrary", 1, self.free_library),
            ("kernel32.dll!GetPrivateProfileStringW", 6, self.get_private_profile_string_w),
            ("kernel32.dll!WritePrivateProfileStringW", 4, self.write_private_profile_string_w),
            ("kernel32.dll!InitializeCriticalSection", 1, lambda section: 0),
            ("kernel32.dll!DeleteCriticalSection", 1, lambda section: 0),
            ("kernel32.dll!EnterCriticalSection", 1, lambda section: 0),
            ("kernel32.dll!LeaveCriticalSection", 1, lambda section: 0),
            ("kernel32.dll!TlsGetValue", 1, lambda index: 0),
            ("kernel32.dll!Sleep", 1, self.sleep),
            ("kernel32.dll!GetTickCount", 0, lambda: self.tick_count & 0xFFFFFFFF),
            ("kernel32.dll!GetLocalTime", 1, self.get_local_time),
            ("kernel32.dll!GetFileAttributesExW", 3, self.get_file_attributes_ex_w),
            ("kernel32.dll!CreateFileW", 7, self.create_file_w),
            ("kernel32.dll!ReadFile", 5, self.read_file),
            ("kernel32.dll!CloseHandle", 1, self.close_handle),
            ("user32.dll!GetAsyncKeyState", 1, self.get_async_key_state),
            ("kernel32.dll!ExitProcess", 1, fail("ExitProcess")),
        ]

    def cdecls(self):
        fail = self.fail
        return [
            ("msvcrt.dll!_vsnprintf", 4, self.vsnprintf),
            # Present in every msvcrt.dll since Vista; the DLL asks for it by name.
            ("msvcrt.dll!vsprintf_s", 4, self.vsprintf_s),
            ("msvcrt.dll!malloc", 1, self.malloc),
            ("msvcrt.dll!calloc", 2, lambda count, size: self.malloc(count * size, zero=True)),
            ("msvcrt.dll!realloc", 2, self.realloc),
            ("msvcrt.dll!free", 1, self.free),
            ("msvcrt.dll!memcpy", 3, self.memcpy),
            ("msvcrt.dll!memmove", 3, self.memcpy),
            ("msvcrt.dll!memset", 3, self.memset),
            ("msvcrt.dll!strlen", 1, lambda text: len(self.p.cstr(text))),
            ("msvcrt.dll!wcslen", 1, lambda text: len(self.p.wstr(text))),
            ("msvcrt.dll!memcmp", 3, self.memcmp),
            ("msvcrt.dll!strncmp", 3, self.strncmp),
            ("msvcrt.dll!wcsrchr", 2, self.wcsrchr),
            ("msvcrt.dll!localeconv", 0, lambda: self.lconv),
            ("msvcrt.dll!_errno", 0, lambda: self.errno),
            ("msvcrt.dll!_lock", 1, lambda lock: 0),
            ("msvcrt.dll!_unlock", 1, lambda lock: 0),
            ("msvcrt.dll!_amsg_exit", 1, fail("_amsg_exit")),
            ("msvcrt.dll!abort", 0, fail("abort")),
            ("msvcrt.dll!vfprintf", 3, fail("vfprintf")),
            ("msvcrt.dll!fwrite", 4, fail("fwrite")),
        ]

    @staticmethod
    def fail(name):
        def handler(*args):
            raise Unexpected(f"the DLL called {name}")
        return handler

    # Memory -------------------------------------------------------------------------------

    def region(self, address):
        """(base, size, state, protect) of the run of like pages holding the address."""
        page = address & ~(PAGE - 1)
        protect = self.p.pages.get(page)
        end = page
        while self.p.pages.get(end) == protect:
            end += PAGE
            if protect is None and end - page >= 0x10000:
                break
        if protect is None:
            return page, end - page, MEM_FREE, PAGE_NOACCESS
        return page, end - page, MEM_COMMIT, protect

    def virtual_query(self, address, info, length):
        if length < 28:
            self.p.last_error = ERROR_INVALID_PARAMETER
            return 0
        base, size, state, protect = self.region(address)
        module = self.p.module_at(address)
        kind = MEM_IMAGE if module else (0 if state == MEM_FREE else 0x20000)
        allocation = module.base if module else (0 if state == MEM_FREE else base)
        self.p.write(info, struct.pack("<7I", base, allocation, protect if state != MEM_FREE else 0,
                                       size, state, protect if state != MEM_FREE else 0, kind))
        return 28

    def virtual_protect(self, address, size, protect, old_protect):
        first = address & ~(PAGE - 1)
        pages = range(first, align_up(address + size), PAGE)
        if any(page not in self.p.pages for page in pages):
            self.p.last_error = ERROR_INVALID_ADDRESS
            return 0
        if any(page in self.protect_refused for page in pages):
            self.p.last_error = ERROR_INVALID_PARAMETER
            return 0
        old = self.p.pages[first]
        self.p.protect(address, size, protect)
        self.p.put_u32(old_protect, old)
        return 1

    def flush_instruction_cache(self, process, address, size):
        self.flushes.append((address, size))
        return 1

    # Modules ------------------------------------------------------------------------------

    def _module_named(self, name):
        if name.lower() in ("msvcrt.dll", "msvcrt"):
            return MSVCRT_HANDLE
        if name.lower() in ("ntdll.dll", "ntdll"):
            return NTDLL_HANDLE
        for module in self.p.modules:
            if module.path.lower().split("\\")[-1] == name.lower():
                return module.base
        self.p.last_error = ERROR_MOD_NOT_FOUND
        return 0

    def get_module_handle_a(self, name):
        if name == 0:
            return self.p.modules[0].base
        return self._module_named(self.p.cstr(name).decode("latin-1"))

    def get_module_handle_w(self, name):
        if name == 0:
            return self.p.modules[0].base
        return self._module_named(self.p.wstr(name))

    def get_module_handle_ex_w(self, flags, name, result):
        if not flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS:
            raise Unexpected("GetModuleHandleExW by name")
        if flags & GET_MODULE_HANDLE_EX_FLAG_PIN and flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT:
            self.p.last_error = ERROR_INVALID_PARAMETER
            return 0
        module = self.p.module_at(name)
        self.p.put_u32(result, module.base if module else 0)
        if module is None:
            self.p.last_error = ERROR_MOD_NOT_FOUND
            return 0
        if flags & GET_MODULE_HANDLE_EX_FLAG_PIN:
            module.pinned = True
        elif not flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT:
            module.references += 1
        return 1

    def free_library(self, handle):
        # The runtime may free what it loaded itself (by name, never an image of ours); a DLL
        # freeing a loaded image from inside its own code is outside what the harness models.
        if any(module.base == handle and module.entry_point for module in self.p.modules):
            raise Unexpected("FreeLibrary on a loaded DLL from inside the process")
        return 1

    def get_module_file_name_w(self, handle, buffer, size):
        module = self.p.modules[0] if handle == 0 else \
            next((m for m in self.p.modules if m.base == handle), None)
        if module is None:
            self.p.last_error = ERROR_MOD_NOT_FOUND
            return 0
        units = module.path.encode("utf-16-le")
        length = len(units) // 2
        if length >= size:  # cut to size - 1 characters and terminated, as Windows does
            self.p.write(buffer, units[: 2 * (size - 1)] + b"\0\0")
            self.p.last_error = ERROR_INSUFFICIENT_BUFFER
            return size
        self.p.write(buffer, units + b"\0\0")
        return length

    def get_proc_address(self, module, name):
        if module == NTDLL_HANDLE and name > 0xFFFF and self.wine and \
                self.p.cstr(name) == b"wine_get_version":
            return self.p.alloc_data(b"\xc3")  # found is all a caller may do with it here
        if module == MSVCRT_HANDLE and name > 0xFFFF:
            try:
                return self.p.import_address("msvcrt.dll", self.p.cstr(name).decode())
            except LoadError:  # a function this msvcrt does not offer
                pass
        self.p.last_error = ERROR_PROC_NOT_FOUND
        return 0

    def load_library_a(self, name):
        return self._module_named(self.p.cstr(name).decode("latin-1"))

    # Settings file ------------------------------------------------------------------------

    def profile_data(self, file_name):
        """The settings file's bytes as the profile reader sees them. Like Wine's, it keeps
        each file it has read and serves that copy again while the file's last-write time is
        unchanged and over two seconds old, even if the bytes on disk have changed; a file
        that has gone keeps being served from the copy too. Only a flush drops the copy."""
        self.p.counters["file opens"] += 1
        path = windows_to_host_path(self.mounts, file_name)
        key = windows_full_path(file_name).lower()
        copy = self.profile_copies.get(key)
        if path is None or not os.path.isfile(path):
            if copy is None:
                self.profile_copies[key] = copy = (None, b"")
            return copy[1]
        written = os.stat(path).st_mtime_ns
        if copy is not None and copy[0] == written and time.time_ns() - written >= 2 * 10**9:
            return copy[1]
        with open(path, "rb") as file:
            data = file.read()
        if self.wine and data.startswith(UTF8_BOM):
            data = b"\xff\xfe" + data[3:].decode("utf-8", "replace").encode("utf-16-le")
        self.profile_copies[key] = (written, data)
        return data

    def get_file_attributes_ex_w(self, file_name, level, info):
        """A file's attributes, times and size, as its directory entry holds them: the file
        itself is not opened."""
        self.p.counters["attribute queries"] += 1
        path = windows_to_host_path(self.mounts, self.p.wstr(file_name))
        if level != 0:
            raise Unexpected(f"GetFileAttributesExW at level {level}")
        if path is None or not os.path.exists(path):
            self.p.last_error = ERROR_FILE_NOT_FOUND
            return 0
        status = os.stat(path)
        times = [ns // 100 + WINDOWS_EPOCH_IN_FILETIME
                 for ns in (status.st_ctime_ns, status.st_atime_ns, status.st_mtime_ns)]
        attributes = 0x10 if os.path.isdir(path) else 0x20
        size = 0 if os.path.isdir(path) else status.st_size
        self.p.write(info, struct.pack("<I6I2I", attributes,
                                       *(part for t in times for part in (t & 0xFFFFFFFF, t >> 32)),
                                       size >> 32, size & 0xFFFFFFFF))
        return 1

    def create_file_w(self, file_name, access, share, security, disposition, flags, template):
        """Opens an existing file for reading, as the DLL opens its settings file to read its
        lines: every byte of it, at once, for ReadFile to hand out."""
        self.p.counters["file opens"] += 1
        GENERIC_READ, OPEN_EXISTING = 0x80000000, 3
        if access != GENERIC_READ or disposition != OPEN_EXISTING:
            raise Unexpected(f"CreateFileW with access {access:#x}, disposition {disposition}")
        path = windows_to_host_path(self.mounts, self.p.wstr(file_name))
        if path is None or not os.path.isfile(path):
            self.p.last_error = ERROR_FILE_NOT_FOUND
            return 0xFFFFFFFF  # INVALID_HANDLE_VALUE
        with open(path, "rb") as file:
            data = file.read()
        self.next_handle += 4
        self.open_files[self.next_handle] = data
        return self.next_handle

    def read_file(self, handle, buffer, size, read, overlapped):
        if handle not in self.open_files or overlapped:
            raise Unexpected(f"ReadFile on handle {handle:#x}")
        data = self.open_files[handle]
        piece, self.open_files[handle] = data[:size], data[size:]
        self.p.write(buffer, piece)
        if read:
            self.p.put_u32(read, len(piece))
        return 1

    def close_handle(self, handle):
        if self.open_files.pop(handle, None) is None:
            raise Unexpected(f"CloseHandle on handle {handle:#x}, which is not open")
        return 1

    def get_private_profile_string_w(self, section, key, default, buffer, size, file_name):
        if section == 0 or key == 0:
            raise Unexpected("GetPrivateProfileStringW listing sections or keys")
        value = profile_value(self.profile_data(self.p.wstr(file_name)), self.p.wstr(section),
                              self.p.wstr(key))
        if value is None:
            value = self.p.wstr(default).rstrip(" ") if default else ""
        # The buffer holds size - 1 UTF-16 units and the terminator, whatever the characters.
        units = value.encode("utf-16-le")[: 2 * (size - 1)]
        self.p.write(buffer, units + b"\0\0")
        return len(units) // 2

    def write_private_profile_string_w(self, section, key, value, file_name):
        if section or key or value:
            raise Unexpected("WritePrivateProfileStringW writing to a settings file")
        # The documented flush: the reader forgets its copy and writes nothing.
        self.profile_copies.pop(windows_full_path(self.p.wstr(file_name)).lower(), None)
        return 0

    def sleep(self, milliseconds):
        self.tick_count += milliseconds  # time passes at once
        return 0

    def get_local_time(self, system_time):
        """SYSTEMTIME: year, month, day of the week (0 for Sunday), day, hour, minute, second,
        milliseconds, each 16 bits."""
        self.p.counters["local time reads"] += 1
        t = self.local_time
        self.p.write(system_time, struct.pack("<8H", t.year, t.month, (t.weekday() + 1) % 7, t.day,
                                              t.hour, t.minute, t.second, t.microsecond // 1000))
        return 0

    def get_async_key_state(self, key):
        self.p.counters["key queries"] += 1
        pressed = key in self.keys_pressed_since_query
        self.keys_pressed_since_query.discard(key)
        return (0x8000 if key in self.keys_down else 0) | (1 if pressed else 0)

    # C runtime ----------------------------------------------------------------------------

    def malloc(self, size, zero=False):
        self.p.counters["heap allocations"] += 1
        address = self.p.heap_end
        self.p.heap_end = align_up(address + max(size, 1), 16)
        if self.p.heap_end > HEAP_BASE + self.p.heap_size:
            raise Unexpected("the harness heap is exhausted")
        self.allocations[address] = size
        if zero:
            self.p.write(address, bytes(size))
        return address

    def realloc(self, address, size):
        new = self.malloc(size)
        if address:
            self.p.write(new, self.p.read(address, min(size, self.allocations.pop(address))))
        return new

    def free(self, address):
        self.allocations.pop(address, None)
        return 0

    def memcpy(self, target, source, size):
        self.p.write(target, self.p.read(source, size))
        return target

    def memset(self, target, value, size):
        self.p.write(target, bytes([value & 0xFF]) * size)
        return target

    def memcmp(self, a, b, count):
        x, y = self.p.read(a, count), self.p.read(b, count)
        return 0 if x == y else (-1 if x < y else 1)

    def strncmp(self, a, b, count):
        left, right = self.p.cstr(a)[:count], self.p.cstr(b)[:count]
        return (left > right) - (left < right)

    def wcsrchr(self, text, character):
        found = 0
        address = text
        while True:
            unit = struct.unpack("<H", self.p.read(address, 2))[0]
            if unit == character & 0xFFFF:
                found = address
            if unit == 0:
                return found
            address += 2

    def vsnprintf(self, buffer, count, format_address, arguments):
        text = c_format(self.p, self.p.cstr(format_address).decode("latin-1"), arguments,
                        self.decimal_point)
        data = text.encode("latin-1")
        if len(data) > count:
            self.p.write(buffer, data[:count])
            return 0xFFFFFFFF
        self.p.write(buffer, data + (b"\0" if len(data) < count else b""))
        return len(data)

    def vsprintf_s(self, buffer, size, format_address, arguments):
        text = c_format(self.p, self.p.cstr(format_address).decode("latin-1"), arguments,
                        self.decimal_point)
        data = text.encode("latin-1")
        if len(data) >= size:
            raise Unexpected(f"vsprintf_s would overflow with {text!r}")
        self.p.write(buffer, data + b"\0")
        return len(data)


_CONVERSION = re.compile(r"%([-+ #0]*)(\d+|\*)?(?:\.(\d+|\*))?(?:hh|h|ll|l|I64)?([diuxXfFgGeEcs%])")


def c_format(process, format_text, arguments, decimal_point="."):
    """printf for the conversions the plugin and halvdag-check use: integers in decimal and
    hexadecimal, floating point, characters and strings, with flags, widths and precisions
    (also given as *). Floating point writes the decimal point of msvcrt's current locale,
    as msvcrt does."""
    cursor = arguments

    def take(fmt="<i", size=4):
        nonlocal cursor
        value = struct.unpack(fmt, process.read(cursor, size))[0]
        cursor += size
        return value

    def convert(match):
        flags, width, precision, kind = match.groups()
        if kind == "%":
            return "%"
        width = str(take()) if width == "*" else width or ""
        precision = str(take()) if precision == "*" else precision
        precision = f".{precision}" if precision is not None else ""
        if kind in "di":
            value, kind = take(), "d"
        elif kind in "uxX":
            value, kind = take("<I"), "d" if kind == "u" else kind
        elif kind in "fFgGeE":
            value = take("<d", 8)
        elif kind == "c":
            value = chr(take() & 0xFF)
        else:
            value = process.cstr(take("<I")).decode("latin-1")
        text = f"%{flags}{width}{precision}{kind}" % value
        return text.replace(".", decimal_point) if kind in "fFgGeE" else text

    return _CONVERSION.sub(convert, format_text)


# What the profile reader trims around a line, a name and a value: besides spaces and tabs,
# the form feed, the vertical tab and the end-of-file mark old editors write (Ctrl+Z).
PROFILE_SPACE = " \t\v\f\r\x1a"


def profile_sections(data):
    """The file's sections in order, each as (name, [(key, value)]), by the rules the profile
    reader follows: a line ends at a carriage return or a line feed, and nothing else; white
    space around lines, names and values is trimmed; a section line runs from its "[" to the
    last "]" on it, and a "[" line without "]" is an ordinary line of the section before; one
    pair of surrounding quotes is removed from a value; and comment lines and lines without
    "=" hold no key."""
    text = data[2:].decode("utf-16-le") if data.startswith(b"\xff\xfe") else data.decode("cp1252", "replace")
    sections = []
    for line in re.split("\r\n|\r|\n", text):
        line = line.strip(PROFILE_SPACE)
        if line.startswith("[") and "]" in line:
            sections.append((line[1:line.rindex("]")].strip(PROFILE_SPACE), []))
        elif sections and not line.startswith(";") and "=" in line:
            name, value = line.split("=", 1)
            value = value.strip(PROFILE_SPACE)
            if len(value) >= 2 and value[0] == value[-1] and value[0] in "\"'":
                value = value[1:-1]
            sections[-1][1].append((name.strip(PROFILE_SPACE), value))
    return sections


def profile_section(data, section):
    """The keys of the first section of that name, whose case is ignored; None when absent."""
    return next((keys for name, keys in profile_sections(data) if name.lower() == section.lower()),
                None)


def profile_value(data, section, key):
    """A key's value: the first key of that name, whose case is ignored, in the first section
    of that name. None when absent."""
    keys = profile_section(data, section) or []
    return next((value for name, value in keys if name.lower() == key.lower()), None)
