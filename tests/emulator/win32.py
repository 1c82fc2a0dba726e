"""A 32-bit Windows process on the unicorn CPU emulator, as far as halvdag.dll needs one.

Memory keeps real Windows page protections (a write to a read-only page faults), the DLL is
mapped and relocated like the Windows loader does, every import is resolved to a stub that
runs the harness's own version of that call, and the entry point runs with the attach
notification. An import the harness does not provide fails the load with its name.
"""

import os
import re
import struct

import pefile
from unicorn import (UC_ARCH_X86, UC_HOOK_CODE, UC_HOOK_MEM_INVALID, UC_MODE_32,
                     UC_PROT_ALL, UC_PROT_EXEC, UC_PROT_NONE, UC_PROT_READ, UC_PROT_WRITE,
                     Uc, UcError)
from unicorn.x86_const import (UC_X86_REG_EAX, UC_X86_REG_EBP, UC_X86_REG_EBX, UC_X86_REG_EDI,
                               UC_X86_REG_ESI, UC_X86_REG_ESP, UC_X86_REG_FS, UC_X86_REG_GDTR,
                               UC_X86_REG_SS, UC_X86_REG_DS, UC_X86_REG_ES,
                               UC_X86_REG_EIP, UC_X86_REG_EFLAGS)

PAGE = 0x1000

PAGE_NOACCESS = 0x01
PAGE_READONLY = 0x02
PAGE_READWRITE = 0x04
PAGE_WRITECOPY = 0x08
PAGE_EXECUTE = 0x10
PAGE_EXECUTE_READ = 0x20
PAGE_EXECUTE_READWRITE = 0x40
PAGE_EXECUTE_WRITECOPY = 0x80
PAGE_GUARD = 0x100

MEM_COMMIT = 0x1000
MEM_FREE = 0x10000
MEM_IMAGE = 0x1000000

DLL_PROCESS_DETACH = 0
DLL_PROCESS_ATTACH = 1
DLL_THREAD_ATTACH = 2
DLL_THREAD_DETACH = 3
ERROR_INVALID_PARAMETER = 87
ERROR_INSUFFICIENT_BUFFER = 122
ERROR_MOD_NOT_FOUND = 126
ERROR_PROC_NOT_FOUND = 127
ERROR_INVALID_ADDRESS = 487

_PERMISSIONS = {
    PAGE_NOACCESS: UC_PROT_NONE,
    PAGE_READONLY: UC_PROT_READ,
    PAGE_READWRITE: UC_PROT_READ | UC_PROT_WRITE,
    PAGE_WRITECOPY: UC_PROT_READ | UC_PROT_WRITE,
    PAGE_EXECUTE: UC_PROT_EXEC,
    PAGE_EXECUTE_READ: UC_PROT_READ | UC_PROT_EXEC,
    PAGE_EXECUTE_READWRITE: UC_PROT_ALL,
    PAGE_EXECUTE_WRITECOPY: UC_PROT_ALL,
}

# Where the harness keeps its own things, far from the game and the DLL.
STACK_TOP = 0x10000000
STACK_SIZE = 0x100000
HEAP_BASE = 0x20000000
HEAP_SIZE = 0x100000
STUBS = 0x7FE00000
HARNESS_DATA = 0x7FE10000
TEB = 0x7FFDE000
GDT = 0x7FFDF000
RETURN_SENTINEL = STUBS  # returning here ends a call from the harness


def align_up(value, alignment=PAGE):
    return (value + alignment - 1) & ~(alignment - 1)


class LoadError(Exception):
    pass


class EmulationError(Exception):
    pass


class Deferred(Exception):
    """Raised by a Windows call whose work runs code of the process itself (LoadLibrary runs
    the DLL's entry point): the emulator cannot be re-entered from a call, so `work(esp)` runs
    once the CPU has stopped, on the stack below the caller's, and the call then returns its
    result."""

    def __init__(self, work):
        super().__init__("deferred Windows call")
        self.work = work


class Module:
    def __init__(self, base, size, path):
        self.base, self.size, self.path = base, size, path
        self.references = 1  # what LoadLibrary and counted GetModuleHandleEx calls added
        self.pinned = False
        self.entry_point = None  # a DLL's, with its TLS callbacks: what notifications run
        self.tls_callbacks = []

    def __contains__(self, address):
        return self.base <= address < self.base + self.size


class Process:
    """Memory, threads' environment block, modules and Windows calls of one process."""

    def __init__(self, heap_size=HEAP_SIZE):
        self.uc = Uc(UC_ARCH_X86, UC_MODE_32)
        self.pages = {}  # page address -> Windows protection
        self.modules = []
        self.windows = {}  # name, lower case -> (handler, argument count, stdcall)
        self.data_imports = {}  # name, lower case -> address
        self.stubs = {}  # stub address -> name
        self.stub_end = STUBS + 16
        self.data_end = HARNESS_DATA
        self.heap_end = HEAP_BASE
        self.last_error = 0
        self.error = None
        self.api_log = []  # (name, args) of every Windows call
        self.counters = {"heap allocations": 0, "file opens": 0, "attribute queries": 0,
                         "key queries": 0, "local time reads": 0}

        self.map(STACK_TOP - STACK_SIZE, STACK_SIZE, PAGE_READWRITE)
        self.heap_size = heap_size  # allocations are never reused: room for one run
        self.map(HEAP_BASE, heap_size, PAGE_READWRITE)
        self.map(STUBS, 0x10000, PAGE_EXECUTE_READ)
        self.map(HARNESS_DATA, 0x10000, PAGE_READWRITE)
        self.write(RETURN_SENTINEL, b"\xf4")  # hlt, never reached: emulation stops first
        self._set_up_thread()
        self.uc.hook_add(UC_HOOK_CODE, self._on_stub, begin=STUBS + 16, end=STUBS + 0xFFFF)
        self.uc.hook_add(UC_HOOK_MEM_INVALID, self._on_fault)

    # Memory -----------------------------------------------------------------------------

    def map(self, address, size, protect, data=b""):
        size = align_up(size)
        self.uc.mem_map(address, size, UC_PROT_ALL)
        if data:
            self.uc.mem_write(address, bytes(data))
        for page in range(address, address + size, PAGE):
            self.pages[page] = PAGE_NOACCESS
        self.protect(address, size, protect)

    def protect(self, address, size, protect):
        first = address & ~(PAGE - 1)
        end = align_up(address + size)
        permissions = UC_PROT_NONE if protect & PAGE_GUARD else _PERMISSIONS[protect]
        self.uc.mem_protect(first, end - first, permissions)
        for page in range(first, end, PAGE):
            self.pages[page] = protect

    def read(self, address, size):
        return bytes(self.uc.mem_read(address, size))

    def write(self, address, data):
        self.uc.mem_write(address, bytes(data))

    def u32(self, address):
        return struct.unpack("<I", self.read(address, 4))[0]

    def put_u32(self, address, value):
        self.write(address, struct.pack("<I", value & 0xFFFFFFFF))

    def cstr(self, address):
        data = bytearray()
        while (byte := self.read(address + len(data), 1)) != b"\0":
            data += byte
        return bytes(data)

    def wstr(self, address):
        units = []
        while (unit := struct.unpack("<H", self.read(address + 2 * len(units), 2))[0]) != 0:
            units.append(unit)
        return struct.pack(f"<{len(units)}H", *units).decode("utf-16-le")

    def alloc_data(self, data):
        address = self.data_end
        self.write(address, data)
        self.data_end = align_up(address + len(data) + 1, 16)
        return address

    # Thread environment ------------------------------------------------------------------

    def _set_up_thread(self):
        # FS points at the thread environment block through a data segment of its own.
        self.map(TEB, PAGE, PAGE_READWRITE)
        self.map(GDT, PAGE, PAGE_READWRITE)
        tls_slots = TEB + 0x800
        teb = struct.pack("<7I", 0xFFFFFFFF, STACK_TOP, STACK_TOP - STACK_SIZE, 0, 0, 0, TEB)
        self.write(TEB, teb)
        self.put_u32(TEB + 0x2C, tls_slots)
        self.put_u32(TEB + 0x30, TEB + 0x900)  # process environment block, left empty
        # Loading FS makes the CPU look at the stack segment too: give it a flat 32-bit one.
        self.write(GDT + 8, _segment_descriptor(TEB, PAGE - 1))
        self.write(GDT + 16, _segment_descriptor(0, 0xFFFFF, page_granular=True))
        self.uc.reg_write(UC_X86_REG_GDTR, (0, GDT, 23, 0))
        self.uc.reg_write(UC_X86_REG_SS, 2 << 3)
        self.uc.reg_write(UC_X86_REG_DS, 2 << 3)
        self.uc.reg_write(UC_X86_REG_ES, 2 << 3)
        self.uc.reg_write(UC_X86_REG_FS, 1 << 3)

    # Windows calls ------------------------------------------------------------------------

    def provide(self, name, argument_count, handler, stdcall=True):
        self.windows[name.lower()] = (handler, argument_count, stdcall)

    def provide_code(self, name, code):
        """A call implemented as machine code, for the ones that call back into the DLL."""
        address = self._new_stub(name, code)
        self.data_imports[name.lower()] = address
        self.windows.pop(name.lower(), None)
        return address

    def provide_data(self, name, data):
        self.data_imports[name.lower()] = self.alloc_data(data)

    def import_address(self, dll, name):
        key = f"{dll}!{name}".lower()
        if key in self.data_imports:
            return self.data_imports[key]
        if key not in self.windows:
            raise LoadError(f"the harness does not provide {dll}!{name}")
        for address, stub_name in self.stubs.items():
            if stub_name == key:
                return address
        _, argument_count, stdcall = self.windows[key]
        ret = b"\xc2" + struct.pack("<H", 4 * argument_count) if stdcall else b"\xc3"
        return self._new_stub(key, ret)

    def _new_stub(self, name, code):
        address = self.stub_end
        self.write(address, code)
        self.stubs[address] = name.lower()
        self.stub_end = align_up(address + len(code), 16)
        return address

    def _on_stub(self, uc, address, size, _):
        name = self.stubs.get(address)
        if name is None or name not in self.windows:
            return
        handler, argument_count, _ = self.windows[name]
        esp = uc.reg_read(UC_X86_REG_ESP)
        args = [self.u32(esp + 4 + 4 * i) for i in range(argument_count)]
        self.api_log.append((name, args))
        try:
            result = handler(*args)
        except Deferred as deferred:
            self.deferred = (deferred.work, argument_count, self.windows[name][2])
            uc.emu_stop()
            return
        except Exception as error:  # handed back to the caller of run()
            self.error = error
            uc.emu_stop()
            return
        uc.reg_write(UC_X86_REG_EAX, result & 0xFFFFFFFF)

    def _on_fault(self, uc, access, address, size, value, _):
        eip = uc.reg_read(UC_X86_REG_EIP)
        self.error = EmulationError(
            f"memory fault (access {access}) at {address:#x}, size {size}, eip {eip:#x}")
        return False

    # Running code -------------------------------------------------------------------------

    def call(self, address, *args, stack_pointer=STACK_TOP - 0x1000):
        """Calls a function with 32-bit arguments and returns EAX."""
        esp = stack_pointer - 4 * len(args) - 4
        for index, value in enumerate(args):
            self.put_u32(esp + 4 + 4 * index, value)
        self.put_u32(esp, RETURN_SENTINEL)
        self.uc.reg_write(UC_X86_REG_ESP, esp)
        while True:
            self.error, self.deferred = None, None
            try:
                self.uc.emu_start(address, RETURN_SENTINEL)
            except UcError as error:
                raise self.error or EmulationError(str(error)) from error
            if self.error is not None:
                raise self.error
            if self.deferred is None:
                return self.uc.reg_read(UC_X86_REG_EAX)
            address = self._finish_deferred(*self.deferred)

    def _finish_deferred(self, work, argument_count, stdcall):
        """Does a deferred call's work, returns from the call and says where to go on."""
        registers = [UC_X86_REG_EBX, UC_X86_REG_ESI, UC_X86_REG_EDI, UC_X86_REG_EBP,
                     UC_X86_REG_ESP, UC_X86_REG_EFLAGS]
        saved = [self.uc.reg_read(register) for register in registers]
        esp = saved[4]
        result = work(esp - 0x100)
        for register, value in zip(registers, saved):
            self.uc.reg_write(register, value)
        self.uc.reg_write(UC_X86_REG_EAX, result & 0xFFFFFFFF)
        self.uc.reg_write(UC_X86_REG_ESP, esp + 4 + (4 * argument_count if stdcall else 0))
        return self.u32(esp)

    def registers(self):
        return {name: self.uc.reg_read(register) for name, register in
                (("ebx", UC_X86_REG_EBX), ("esi", UC_X86_REG_ESI), ("edi", UC_X86_REG_EDI),
                 ("ebp", UC_X86_REG_EBP))}

    def set_registers(self, values):
        names = {"ebx": UC_X86_REG_EBX, "esi": UC_X86_REG_ESI, "edi": UC_X86_REG_EDI,
                 "ebp": UC_X86_REG_EBP}
        for name, value in values.items():
            self.uc.reg_write(names[name], value)

    # Modules ------------------------------------------------------------------------------

    def module_at(self, address):
        return next((module for module in self.modules if address in module), None)

    def load_dll(self, path, windows_path, base, stack_pointer=STACK_TOP - 0x1000):
        """Maps, relocates and binds the DLL, then runs its entry point with the attach."""
        module = self.map_image(path, windows_path, base)
        if not self.notify(module, DLL_PROCESS_ATTACH, stack_pointer=stack_pointer):
            raise LoadError("the DLL's entry point refused the attach")
        return module

    def map_image(self, path, windows_path, base=None):
        """Maps, relocates and binds a program or DLL at `base` (its preferred base if None),
        with its sections' protections and its thread-local data."""
        pe = pefile.PE(path)
        base = pe.OPTIONAL_HEADER.ImageBase if base is None else base
        preferred = pe.OPTIONAL_HEADER.ImageBase
        imports = [(entry.dll.decode().lower(), symbol.name, symbol.address - preferred)
                   for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])
                   for symbol in entry.imports]
        if base != preferred:
            pe.relocate_image(base)
        size = align_up(pe.OPTIONAL_HEADER.SizeOfImage)
        self.map(base, size, PAGE_READWRITE, pe.get_memory_mapped_image())
        module = Module(base, size, windows_full_path(windows_path))  # as the loader reports it
        self.modules.append(module)

        for dll, name, slot in imports:
            if name is None:
                raise LoadError(f"import by ordinal from {dll}")
            self.put_u32(base + slot, self.import_address(dll, name.decode()))

        self.protect(base, pe.OPTIONAL_HEADER.SizeOfHeaders, PAGE_READONLY)
        for section in pe.sections:
            start = base + section.VirtualAddress
            length = align_up(max(section.Misc_VirtualSize, section.SizeOfRawData))
            self.protect(start, length, _section_protection(section.Characteristics))

        self._set_up_tls(pe, module, preferred)
        module.entry_point = base + pe.OPTIONAL_HEADER.AddressOfEntryPoint
        module.tls_callbacks = self._tls_callbacks(pe, module, preferred)
        return module

    def notify(self, module, reason, reserved=0, stack_pointer=STACK_TOP - 0x1000):
        """Tells a DLL of a process or thread attach or detach, as the loader does: its TLS
        callbacks first, then its entry point. Returns what the entry point returned."""
        for callback in module.tls_callbacks:
            self.call(callback, module.base, reason, reserved, stack_pointer=stack_pointer)
        return self.call(module.entry_point, module.base, reason, reserved,
                         stack_pointer=stack_pointer)

    def free_library(self, module, stack_pointer=STACK_TOP - 0x1000):
        """FreeLibrary from the loader: drops one reference and, at the last one, detaches
        the DLL and unmaps its image. A pinned DLL stays as it is."""
        if module.pinned:
            return
        module.references -= 1
        if module.references > 0:
            return
        self.notify(module, DLL_PROCESS_DETACH, stack_pointer=stack_pointer)
        self.uc.mem_unmap(module.base, module.size)
        for page in range(module.base, module.base + module.size, PAGE):
            del self.pages[page]
        self.modules.remove(module)

    @staticmethod
    def _rebased(address, module, preferred):
        # pefile rebases the directories it parsed when it relocates the image; be sure.
        return address if address in module else address - preferred + module.base

    def _set_up_tls(self, pe, module, preferred):
        tls = getattr(pe, "DIRECTORY_ENTRY_TLS", None)
        if tls is None:
            return
        start = self._rebased(tls.struct.StartAddressOfRawData, module, preferred)
        end = self._rebased(tls.struct.EndAddressOfRawData, module, preferred)
        block = self.alloc_data(self.read(start, end - start) + bytes(tls.struct.SizeOfZeroFill))
        self.put_u32(TEB + 0x800, block)
        self.put_u32(self._rebased(tls.struct.AddressOfIndex, module, preferred), 0)

    def _tls_callbacks(self, pe, module, preferred):
        tls = getattr(pe, "DIRECTORY_ENTRY_TLS", None)
        if tls is None or not tls.struct.AddressOfCallBacks:
            return []
        callbacks = []
        slot = self._rebased(tls.struct.AddressOfCallBacks, module, preferred)
        while (callback := self.u32(slot)) != 0:
            callbacks.append(callback)
            slot += 4
        return callbacks


def _segment_descriptor(base, limit, page_granular=False):
    # Present, writable data, 32-bit.
    entry = limit & 0xFFFF
    entry |= (base & 0xFFFFFF) << 16
    entry |= 0x92 << 40
    entry |= ((limit >> 16) & 0xF) << 48
    entry |= (0xC if page_granular else 0x4) << 52
    entry |= ((base >> 24) & 0xFF) << 56
    return struct.pack("<Q", entry)


def _section_protection(characteristics):
    executable = characteristics & 0x20000000
    writable = characteristics & 0x80000000
    if executable:
        return PAGE_EXECUTE_READWRITE if writable else PAGE_EXECUTE_READ
    return PAGE_READWRITE if writable else PAGE_READONLY


def windows_full_path(path):
    """A path with its drive as Windows makes it whole before using it: "/" separates as "\\"
    does, a run of separators counts as one, and "." and ".." are the folder itself and the
    one above it."""
    if not re.match(r"[A-Za-z]:[\\/]", path):
        return path.replace("/", "\\")
    parts = []
    for part in re.split(r"[\\/]+", path[3:]):
        if part == "..":
            parts = parts[:-1]
        elif part not in ("", "."):
            parts.append(part)
    folder_end = "\\" if parts and path[-1] in "\\/" else ""
    return path[:2] + "\\" + "\\".join(parts) + folder_end


def windows_to_host_path(mounts, windows_path):
    """The host file behind a Windows path, through the folders mounted into the process."""
    windows_path = windows_full_path(windows_path)
    lowered = windows_path.lower()
    for folder, host_folder in mounts.items():
        prefix = windows_full_path(folder).lower().rstrip("\\") + "\\"
        if lowered == prefix[:-1]:
            return host_folder
        if lowered.startswith(prefix):
            rest = windows_path[len(prefix):].split("\\")
            # Windows file names ignore case: find the file whatever its case on disk.
            path = host_folder
            for part in rest:
                names = {name.lower(): name for name in os.listdir(path)} if os.path.isdir(path) else {}
                path = os.path.join(path, names.get(part.lower(), part))
            return path
    return None
