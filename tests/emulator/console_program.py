"""A 32-bit Windows console program run in the emulated process: halvdag-check.exe.

The program is mapped at its own base, its C runtime starts it with the command line given,
and the files it opens, lists and reads through the profile calls come from folders of this
machine mounted at Windows paths. What it writes to standard output is kept, as through a pipe.

Other programs running beside it are other emulated processes, stopped where they are (the test
host at its hold command): it sees them in the process list and may read their memory and their
list of modules, and nothing more.
"""

import fnmatch
import os
import shutil
import struct
import time

import pefile

from win32 import (PAGE, PAGE_GUARD, PAGE_NOACCESS, Deferred, EmulationError, Process, align_up,
                   windows_full_path, windows_to_host_path)
import windows_api
from windows_api import Unexpected

INVALID_HANDLE = 0xFFFFFFFF
ERROR_FILE_NOT_FOUND = 2
ERROR_NO_MORE_FILES = 18
CP_UTF8 = 65001
# UTF-8, and the system's ANSI code page (CP_ACP) as on a Western European Windows.
CODE_PAGES = {CP_UTF8: "utf-8", 0: "cp1252"}
TEMP_FOLDER = "C:\\Users\\Player\\AppData\\Local\\Temp\\"
# As TEMP often names it, with the user's folder in its short form.
SHORT_TEMP_FOLDER = "C:\\Users\\PLAYER~1\\AppData\\Local\\Temp\\"
STD_HANDLES = {0xFFFFFFF6: "input", 0xFFFFFFF5: "output", 0xFFFFFFF4: "error"}
FIRST_HANDLE = 0x2000
WINDOWS_FOLDER = "C:\\windows"
ERROR_INVALID_PARAMETER = 87
ERROR_PARTIAL_COPY = 299
# Querying a process and reading its memory: all that a program that only looks may ask for.
PROCESS_QUERY_LIMITED_INFORMATION = 0x1000
PROCESS_VM_READ = 0x10
OWN_PROCESS_ID = 0x1F4
# The stand-in game's clock routine, at the game's own address.
CLOCK_ROUTINE = 0x58EB00
# Now, as Windows' system time gives it (100 ns since 1601): a programs' start is before it.
SYSTEM_TIME = 134_100_000_000_000_000
CONSOLE_WINDOW = 0x10030


class ProcessExit(Exception):
    def __init__(self, status):
        super().__init__(f"exit({status})")
        self.status = status


class Holding(Exception):
    """The test host said "holding": it stays as it is, a program running beside the next."""


class ConsoleCalls:
    """The calls a console program's C runtime and halvdag-check make, beyond the plugin's."""

    def __init__(self, process, windows, argv, from_explorer, current_folder, temp_folder,
                 terminal=False, running=(), own_id=OWN_PROCESS_ID):
        self.p, self.windows = process, windows
        self.own_id = own_id
        self.argv = argv
        self.from_explorer = from_explorer
        # Under Wine, started from a Unix terminal: a console of its own with a hidden window.
        self.terminal = terminal
        # The other programs running, by process id.
        self.running = {getattr(other, "pid", OWN_PROCESS_ID + 4 * (index + 1)): other
                        for index, other in enumerate(running)}
        self.current_folder = current_folder
        self.temp_folder = temp_folder
        self.output = bytearray()
        self.console = []  # what went to a console, had there been one
        self.handles = {}  # handle -> ("file", bytes, position) or ("find", names, folder)
        self.next_handle = FIRST_HANDLE
        self.tls = {}
        self.waited_for_enter = False

    def install(self):
        for name, count, handler in self.stdcalls():
            self.p.provide(name, count, handler)
        for name, count, handler in self.cdecls():
            self.p.provide(name, count, handler, stdcall=False)
        self.p.provide_data("msvcrt.dll!__mb_cur_max", struct.pack("<i", 1))
        self.environment = self.p.alloc_data(bytes(8))
        self.p.provide_data("msvcrt.dll!__winitenv", struct.pack("<I", self.environment))
        self.mode = self.p.alloc_data(bytes(8))

    def stdcalls(self):
        return [
            ("kernel32.dll!CloseHandle", 1, self.close_handle),
            ("kernel32.dll!CreateFileW", 7, self.create_file),
            ("kernel32.dll!CreateSemaphoreW", 4, lambda *a: self._new_handle(("semaphore",))),
            ("kernel32.dll!ReleaseSemaphore", 3, lambda *a: 1),
            ("kernel32.dll!WaitForSingleObject", 2, lambda *a: 0),
            ("kernel32.dll!FindFirstFileW", 2, self.find_first_file),
            ("kernel32.dll!FindNextFileW", 2, self.find_next_file),
            ("kernel32.dll!FindClose", 1, self.close_handle),
            ("kernel32.dll!GetConsoleMode", 2, lambda handle, mode: 0),  # output is a pipe
            ("kernel32.dll!GetConsoleProcessList", 2,
             lambda ids, count: 1 if self.from_explorer or self.terminal else 2),
            ("kernel32.dll!GetConsoleWindow", 0, lambda: CONSOLE_WINDOW),
            ("user32.dll!IsWindowVisible", 1,
             lambda window: int(window == CONSOLE_WINDOW and not self.terminal)),
            ("kernel32.dll!GetCurrentProcessId", 0, lambda: self.own_id),
            ("kernel32.dll!GetSystemWindowsDirectoryW", 2,
             lambda buffer, size: self._write_path(WINDOWS_FOLDER, size, buffer)),
            ("kernel32.dll!K32EnumProcesses", 3, self.enum_processes),
            ("kernel32.dll!OpenProcess", 3, self.open_process),
            ("kernel32.dll!K32EnumProcessModulesEx", 5, self.enum_process_modules),
            ("kernel32.dll!K32GetModuleInformation", 4, self.get_module_information),
            ("kernel32.dll!K32GetModuleFileNameExW", 4, self.get_module_file_name_ex),
            ("kernel32.dll!ReadProcessMemory", 5, self.read_process_memory),
            ("kernel32.dll!GetProcessTimes", 5, self.get_process_times),
            ("kernel32.dll!Sleep", 1, self.sleep),
            ("kernel32.dll!GetSystemTimeAsFileTime", 1,
             lambda time: self.p.write(time, struct.pack("<Q", SYSTEM_TIME)) or 0),
            ("kernel32.dll!ReadConsoleW", 5, self.read_console),
            ("kernel32.dll!WriteConsoleW", 5, self.write_console),
            ("kernel32.dll!GetCurrentThreadId", 0, lambda: 1),
            ("kernel32.dll!GetFileAttributesW", 1, self.get_file_attributes),
            ("kernel32.dll!GetCurrentDirectoryW", 2,
             lambda size, buffer: self._write_path(self.current_folder, size, buffer)),
            ("kernel32.dll!GetTempPathW", 2,
             lambda size, buffer: self._write_path(SHORT_TEMP_FOLDER, size, buffer)),
            ("kernel32.dll!GetLongPathNameW", 3, self.get_long_path_name),
            ("kernel32.dll!GetFileSizeEx", 2, self.get_file_size),
            ("kernel32.dll!ReadFile", 5, self.read_file),
            ("kernel32.dll!WriteFile", 5, self.write_file),
            ("kernel32.dll!GetStdHandle", 1, lambda which: which),
            ("kernel32.dll!GetStartupInfoW", 1, lambda info: self.p.write(info, bytes(68)) or 0),
            ("kernel32.dll!IsDBCSLeadByteEx", 2, lambda *a: 0),
            ("kernel32.dll!LoadLibraryW", 1, self.load_library),
            ("kernel32.dll!FreeLibrary", 1, self.free_library),
            ("kernel32.dll!VirtualAlloc", 4, self.virtual_alloc),
            ("kernel32.dll!QueryPerformanceFrequency", 1,
             lambda frequency: self.p.write(frequency, struct.pack("<q", 10**9)) or 1),
            ("kernel32.dll!QueryPerformanceCounter", 1,
             lambda counter: self.p.write(counter, struct.pack("<q", time.perf_counter_ns())) or 1),
            ("user32.dll!SendInput", 3, self.send_input),
            ("kernel32.dll!CopyFileW", 3, self.copy_file),
            ("kernel32.dll!MultiByteToWideChar", 6, self.multi_byte_to_wide_char),
            ("kernel32.dll!WideCharToMultiByte", 8, self.wide_char_to_multi_byte),
            ("kernel32.dll!SetLastError", 1, self.set_last_error),
            ("kernel32.dll!SetUnhandledExceptionFilter", 1, lambda handler: 0),
            ("kernel32.dll!TlsAlloc", 0, lambda: len(self.tls) + 1),
            ("kernel32.dll!TlsFree", 1, lambda index: 1),
            ("kernel32.dll!TlsGetValue", 1, lambda index: self.tls.get(index, 0)),
            ("kernel32.dll!TlsSetValue", 2, self.tls_set_value),
        ]

    def cdecls(self):
        fail = self.windows.fail
        return [
            ("msvcrt.dll!__p__commode", 0, lambda: self.mode),
            ("msvcrt.dll!__p__fmode", 0, lambda: self.mode + 4),
            ("msvcrt.dll!__p__wcmdln", 0, self.command_line),
            ("msvcrt.dll!__set_app_type", 1, lambda kind: 0),
            ("msvcrt.dll!__setusermatherr", 1, lambda handler: 0),
            ("msvcrt.dll!__wgetmainargs", 5, self.get_main_args),
            ("msvcrt.dll!_cexit", 0, lambda: 0),
            ("msvcrt.dll!_onexit", 1, lambda function: function),
            ("msvcrt.dll!exit", 1, self.exit),
            ("msvcrt.dll!_wcsicmp", 2, self.wcsicmp),
            ("msvcrt.dll!_wcsnicmp", 3, self.wcsnicmp),
            ("msvcrt.dll!wcslen", 1, lambda text: len(self.p.wstr(text))),
            ("msvcrt.dll!towlower", 1, lambda c: ord(chr(c).lower()) if len(chr(c).lower()) == 1 else c),
            ("msvcrt.dll!iswdigit", 1, lambda c: int(0x30 <= c <= 0x39)),
            ("msvcrt.dll!memcmp", 3, self.memcmp),
            ("msvcrt.dll!memchr", 3, self.memchr),
            ("msvcrt.dll!strcmp", 2, lambda a, b: self.windows.strncmp(a, b, 1 << 30)),
            ("msvcrt.dll!setlocale", 2, self.setlocale),
            ("msvcrt.dll!signal", 2, lambda number, handler: 0),
            ("msvcrt.dll!atoi", 1, lambda text: int(self.p.cstr(text) or b"0")),
            ("msvcrt.dll!strtol", 3, self.strtol),
            ("msvcrt.dll!strtoul", 3, lambda text, end, base: self.strtol(text, end, base)),
            ("msvcrt.dll!strcspn", 2, self.strcspn),
            ("msvcrt.dll!strchr", 2, self.strchr),
            ("msvcrt.dll!strerror", 1, fail("strerror")),
            ("msvcrt.dll!fprintf", 2, fail("fprintf")),
            ("msvcrt.dll!fputc", 2, fail("fputc")),
            ("msvcrt.dll!_read", 3, fail("_read")),
            ("msvcrt.dll!_close", 1, fail("_close")),
        ]

    # Start and end ------------------------------------------------------------------------

    def get_main_args(self, argc, argv, env, wildcards, startup):
        pointers = [self.p.alloc_data(arg.encode("utf-16-le") + b"\0\0") for arg in self.argv]
        array = self.p.alloc_data(struct.pack(f"<{len(pointers) + 1}I", *pointers, 0))
        self.p.put_u32(argc, len(pointers))
        self.p.put_u32(argv, array)
        self.p.put_u32(env, self.environment)
        return 0

    def command_line(self):
        line = " ".join(f'"{arg}"' for arg in self.argv)
        text = self.p.alloc_data(line.encode("utf-16-le") + b"\0\0")
        return self.p.alloc_data(struct.pack("<I", text))

    def exit(self, status):
        raise ProcessExit(status)

    # Files --------------------------------------------------------------------------------

    def host_path(self, address):
        return windows_to_host_path(self.windows.mounts, self.p.wstr(address))

    def _new_handle(self, value):
        handle = self.next_handle
        self.next_handle += 4
        self.handles[handle] = value
        return handle

    def close_handle(self, handle):
        self.handles.pop(handle, None)
        return 1

    def create_file(self, name, access, share, security, disposition, flags, template):
        path = self.host_path(name)
        if disposition != 3 or access & 0x40000000:  # OPEN_EXISTING, never GENERIC_WRITE
            raise Unexpected(f"CreateFileW to write {self.p.wstr(name)}")
        if path is None or not os.path.isfile(path):
            self.p.last_error = ERROR_FILE_NOT_FOUND
            return INVALID_HANDLE
        with open(path, "rb") as file:
            return self._new_handle(["file", file.read(), 0])

    def copy_file(self, source, target, fail_if_exists):
        source, target = self.host_path(source), self.host_path(target)
        if source is None or target is None or not os.path.isfile(source):
            self.p.last_error = ERROR_FILE_NOT_FOUND
            return 0
        shutil.copyfile(source, target)
        shutil.copystat(source, target)  # as Windows: the copy keeps the source's times
        return 1

    def _write_path(self, path, size, buffer):
        """As Windows hands out a folder: the length written, or the size needed with the
        terminator when the buffer is too small."""
        units = path.encode("utf-16-le")
        if len(units) // 2 + 1 > size:
            return len(units) // 2 + 1
        self.p.write(buffer, units + b"\0\0")
        return len(units) // 2

    def get_long_path_name(self, short, buffer, size):
        """Every name here is long already; a short form names the temporary folder."""
        path = self.p.wstr(short)
        if path.lower() == SHORT_TEMP_FOLDER.lower():
            path = self.temp_folder
        return self._write_path(path, size, buffer)

    def get_file_attributes(self, name):
        path = self.host_path(name)
        if path is None or not os.path.exists(path):
            self.p.last_error = ERROR_FILE_NOT_FOUND
            return INVALID_HANDLE
        return 0x10 if os.path.isdir(path) else 0x80

    def get_file_size(self, handle, size):
        self.p.write(size, struct.pack("<q", len(self.handles[handle][1])))
        return 1

    def read_file(self, handle, buffer, count, read, overlapped):
        entry = self.handles[handle]
        data = entry[1][entry[2]:entry[2] + count]
        entry[2] += len(data)
        self.p.write(buffer, data)
        self.p.put_u32(read, len(data))
        return 1

    def write_file(self, handle, buffer, count, written, overlapped):
        if STD_HANDLES.get(handle) != "output":
            raise Unexpected(f"WriteFile to handle {handle:#x}")
        self.output += self.p.read(buffer, count)
        self.p.put_u32(written, count)
        if self.output.endswith(b"holding\n"):
            raise Holding()
        return 1

    def find_first_file(self, pattern, data):
        text = self.p.wstr(pattern)
        folder, _, mask = windows_full_path(text).rpartition("\\")
        host = windows_to_host_path(self.windows.mounts, folder)
        if host is None or not os.path.isdir(host):
            self.p.last_error = ERROR_FILE_NOT_FOUND
            return INVALID_HANDLE
        # Windows matches names without regard to case; "." and ".." are left out.
        names = sorted(name for name in os.listdir(host)
                       if fnmatch.fnmatchcase(name.lower(), mask.lower()))
        if not names:
            self.p.last_error = ERROR_FILE_NOT_FOUND
            return INVALID_HANDLE
        handle = self._new_handle(["find", names, host])
        self.find_next_file(handle, data)
        return handle

    def find_next_file(self, handle, data):
        names, host = self.handles[handle][1], self.handles[handle][2]
        if not names:
            self.p.last_error = ERROR_NO_MORE_FILES
            return 0
        name = names.pop(0)
        attributes = 0x10 if os.path.isdir(os.path.join(host, name)) else 0x80
        record = struct.pack("<I", attributes) + bytes(40)
        self.p.write(data, record + (name.encode("utf-16-le") + b"\0\0").ljust(2 * 274, b"\0"))
        return 1

    # Modules ------------------------------------------------------------------------------

    def load_library(self, name):
        """A plugin loader's LoadLibraryW: the DLL at its preferred base when that is free,
        elsewhere (relocated) when not; a DLL already loaded from that path only counts."""
        windows_path = windows_full_path(self.p.wstr(name))
        path = windows_to_host_path(self.windows.mounts, windows_path)
        for module in self.p.modules:
            if module.path.lower() == windows_path.lower():
                module.references += 1
                return module.base
        if path is None or not os.path.isfile(path):
            self.p.last_error = ERROR_FILE_NOT_FOUND
            return 0
        pe = pefile.PE(path, fast_load=True)
        base, size = pe.OPTIONAL_HEADER.ImageBase, align_up(pe.OPTIONAL_HEADER.SizeOfImage)
        while any(page in self.p.pages for page in range(base, base + size, PAGE)):
            base = align_up(base + size, 0x10000)
        raise Deferred(lambda stack: self.p.load_dll(path, windows_path, base, stack).base)

    def free_library(self, handle):
        module = next((m for m in self.p.modules if m.base == handle and m.entry_point), None)
        if module is None:
            return 1
        raise Deferred(lambda stack: self.p.free_library(module, stack) or 1)

    def virtual_alloc(self, address, size, kind, protect):
        start, end = address & ~(PAGE - 1), align_up(address + size)
        if kind != 0x2000 or any(page in self.p.pages for page in range(start, end, PAGE)):
            raise Unexpected(f"VirtualAlloc({address:#x}, {size:#x}, {kind:#x})")
        self.p.map(start, end - start, PAGE_NOACCESS)
        return start

    def send_input(self, count, inputs, size):
        for index in range(count):
            kind, key, _, flags = struct.unpack("<IHHI", self.p.read(inputs + index * size, 12))
            if kind != 1:  # keyboard
                raise Unexpected("SendInput of anything but a key")
            if flags & 2:  # key up
                self.windows.keys_down.discard(key)
            else:
                self.windows.keys_down.add(key)
                self.windows.keys_pressed_since_query.add(key)
        return count

    # Other programs ---------------------------------------------------------------------

    def enum_processes(self, ids, size, needed):
        found = [self.own_id, *self.running]
        self.p.write(ids, struct.pack(f"<{len(found)}I", *found)[:size - size % 4])
        self.p.put_u32(needed, 4 * min(len(found), size // 4))
        return 1

    def open_process(self, access, inherit, process_id):
        if access != PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ:
            raise Unexpected(f"OpenProcess for access {access:#x}: more than query and read")
        if process_id not in self.running:
            self.p.last_error = ERROR_INVALID_PARAMETER
            return 0
        return self._new_handle(["process", self.running[process_id]])

    def _other(self, handle):
        entry = self.handles.get(handle)
        if entry is None or entry[0] != "process":
            raise Unexpected(f"a process call on handle {handle:#x}, not an open process")
        return entry[1]

    def _module(self, handle, base):
        other = self._other(handle)
        return next((module for module in other.modules if module.base == base), None) \
            if base else other.modules[0]

    def enum_process_modules(self, handle, modules, size, needed, filter_flag):
        bases = [module.base for module in self._other(handle).modules]
        shown = bases[:size // 4]
        self.p.write(modules, struct.pack(f"<{len(shown)}I", *shown))
        self.p.put_u32(needed, 4 * len(bases))
        return 1

    def get_module_information(self, handle, module, info, size):
        found = self._module(handle, module)
        if found is None or size < 12:
            self.p.last_error = ERROR_INVALID_PARAMETER
            return 0
        self.p.write(info, struct.pack("<III", found.base, found.size, found.entry_point or 0))
        return 1

    def get_module_file_name_ex(self, handle, module, buffer, size):
        found = self._module(handle, module)
        if found is None or size == 0:
            self.p.last_error = ERROR_INVALID_PARAMETER
            return 0
        path = found.path[:size - 1]
        self.p.write(buffer, path.encode("utf-16-le") + b"\0\0")
        return len(path)

    def read_process_memory(self, handle, address, buffer, size, read):
        """As Windows reads another process: all of it, or nothing where a page is not mapped,
        not accessible or a guard page."""
        other = self._other(handle)
        pages = range(address & ~(PAGE - 1), address + size, PAGE)
        protections = [other.pages.get(page, PAGE_NOACCESS) for page in pages]
        if any(protect == PAGE_NOACCESS or protect & PAGE_GUARD for protect in protections):
            self.p.last_error = ERROR_PARTIAL_COPY
            if read:
                self.p.put_u32(read, 0)
            return 0
        self.p.write(buffer, other.read(address, size))
        if read:
            self.p.put_u32(read, size)
        return 1

    def sleep(self, milliseconds):
        """Time passes at once, and a game held drawing beside this program draws meanwhile,
        a frame every 16 ms as at 60 a second, on this machine's one tick count."""
        start = self.windows.tick_count
        self.windows.tick_count += milliseconds
        for other in self.running.values():
            if not getattr(other, "draws", False):
                continue
            for frame in range(1, min(milliseconds // 16, 8) + 1):
                other.windows_calls.tick_count = start + 16 * frame
                other.call(CLOCK_ROUTINE)
            other.windows_calls.tick_count = self.windows.tick_count
        return 0

    def get_process_times(self, handle, created, exited, kernel, user):
        started = getattr(self._other(handle), "started", SYSTEM_TIME - 60 * 10**7)
        self.p.write(created, struct.pack("<Q", started))
        for time in (exited, kernel, user):
            self.p.write(time, bytes(8))
        return 1

    # Console and text ---------------------------------------------------------------------

    def read_console(self, handle, buffer, count, read, control):
        self.waited_for_enter = True
        self.p.write(buffer, "\r\n".encode("utf-16-le"))
        self.p.put_u32(read, 2)
        return 1

    def write_console(self, handle, buffer, count, written, reserved):
        raise Unexpected("WriteConsoleW although standard output is not a console")

    def multi_byte_to_wide_char(self, code_page, flags, text, length, out, size):
        if code_page not in CODE_PAGES:
            raise Unexpected(f"MultiByteToWideChar from code page {code_page}")
        data = self.p.cstr(text) + b"\0" if length == 0xFFFFFFFF else self.p.read(text, length)
        units = data.decode(CODE_PAGES[code_page], "replace").encode("utf-16-le")
        if size:
            self.p.write(out, units[: 2 * size])
        return len(units) // 2

    def wide_char_to_multi_byte(self, code_page, flags, text, length, out, size, default, used):
        if code_page not in CODE_PAGES:
            raise Unexpected(f"WideCharToMultiByte to code page {code_page}")
        units = self.p.read(text, 2 * length).decode("utf-16-le", "surrogatepass")
        if code_page == CP_UTF8:
            data = units.encode("utf-8", "surrogatepass")
        else:  # a character the code page lacks becomes '?', and the caller is told
            data = units.encode(CODE_PAGES[code_page], "replace")
            if used:
                lost = any(not c.encode(CODE_PAGES[code_page], "ignore") for c in units)
                self.p.put_u32(used, int(lost))
        if size:
            self.p.write(out, data[:size])
        return len(data)

    # C runtime ----------------------------------------------------------------------------

    def set_last_error(self, error):
        self.p.last_error = error
        return 0

    def tls_set_value(self, index, value):
        self.tls[index] = value
        return 1

    def wcsicmp(self, a, b):
        left, right = self.p.wstr(a).lower(), self.p.wstr(b).lower()
        return (left > right) - (left < right)

    def wcsnicmp(self, a, b, count):
        left, right = self.p.wstr(a)[:count].lower(), self.p.wstr(b)[:count].lower()
        return (left > right) - (left < right)

    def memcmp(self, a, b, count):
        left, right = self.p.read(a, count), self.p.read(b, count)
        return (left > right) - (left < right)

    def memchr(self, address, value, count):
        index = self.p.read(address, count).find(bytes([value & 0xFF]))
        return 0 if index < 0 else address + index

    def strchr(self, text, character):
        data = self.p.cstr(text) + b"\0"
        index = data.find(bytes([character & 0xFF]))
        return 0 if index < 0 else text + index

    def strtol(self, text, end, base):
        data = self.p.cstr(text).decode("latin-1")
        stripped = data.lstrip(" \t\r\n")
        digits = "0123456789abcdef"[:base]
        sign = stripped[:1] if stripped[:1] in "+-" else ""
        body = stripped[len(sign):]
        count = 0
        while count < len(body) and body[count].lower() in digits:
            count += 1
        value = int(sign + body[:count], base) if count else 0
        if end:
            consumed = len(data) - len(stripped) + len(sign) + count if count else 0
            self.p.put_u32(end, text + consumed)
        return value

    def strcspn(self, text, reject):
        data, stop = self.p.cstr(text), self.p.cstr(reject)
        return next((i for i, byte in enumerate(data) if byte in stop), len(data))

    def setlocale(self, category, locale):
        """Only "C" and the German locale, whose decimal point is a comma, are known here."""
        name = self.p.cstr(locale).decode("latin-1") if locale else "C"
        if name.lower().startswith(("german", "de")):
            self.windows.set_decimal_point(",")
        elif name in ("C", ""):
            self.windows.set_decimal_point(".")
        else:
            return 0
        return self.p.alloc_data(name.encode("latin-1") + b"\0")


def _prepare(exe_path, windows_exe_path, mounts, arguments, from_explorer, current_folder, wine,
             terminal=False, running=(), local_time=None, own_id=OWN_PROCESS_ID):
    process = Process(heap_size=0x10000000)  # game files are read whole
    windows = windows_api.install(process)
    windows.mounts.update(mounts)
    windows.wine = wine
    if local_time is not None:
        windows.local_time = local_time
    # One machine, one tick count: the programs beside this one have counted as far.
    for other in running:
        if hasattr(other, "windows_calls"):
            windows.tick_count = max(windows.tick_count, other.windows_calls.tick_count)
    calls = ConsoleCalls(process, windows, [windows_exe_path, *arguments], from_explorer,
                         current_folder or windows_exe_path.rpartition("\\")[0], TEMP_FOLDER,
                         terminal, running, own_id)
    calls.install()
    program = process.map_image(exe_path, windows_exe_path)
    process.modules.insert(0, process.modules.pop())  # the main module comes first
    return process, calls, program


def _start(process, program):
    for callback in program.tls_callbacks:
        process.call(callback, program.base, 1, 0)
    process.call(program.entry_point)


def run(exe_path, windows_exe_path, mounts, arguments=(), from_explorer=False,
        current_folder=None, wine=False, terminal=False, running=(), local_time=None):
    """Runs the program once with `arguments`, started from `current_folder` (its own folder,
    as Explorer starts it, unless given) under Windows or Wine (from a Unix terminal with
    `terminal`), beside the emulated processes `running`, with the computer's clock at
    `local_time` if given; returns (exit status, standard output as text, whether it waited for
    Enter)."""
    process, calls, program = _prepare(exe_path, windows_exe_path, mounts, arguments,
                                       from_explorer, current_folder, wine, terminal, running,
                                       local_time)
    try:
        _start(process, program)
    except ProcessExit as finished:
        return finished.status, calls.output.decode("utf-8"), calls.waited_for_enter
    raise EmulationError("the program returned from its entry point without calling exit")


_held_processes = 0


def run_until_holding(exe_path, windows_exe_path, mounts, arguments=()):
    """Runs the program until it prints "holding", as the test host does at its hold command;
    returns the process stopped there, a program still running for another to look at, and its
    output so far."""
    global _held_processes
    _held_processes += 1
    own_id = OWN_PROCESS_ID + 4 * _held_processes  # each program held its own id
    process, calls, program = _prepare(exe_path, windows_exe_path, mounts, arguments, False,
                                       None, False, own_id=own_id)
    try:
        _start(process, program)
    except Holding:
        process.pid = own_id
        process.windows_calls = calls.windows
        return process, calls.output.decode("utf-8")
    except ProcessExit:
        pass
    raise EmulationError("the program ended without holding: " + calls.output.decode("utf-8"))
