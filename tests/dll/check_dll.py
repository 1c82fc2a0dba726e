"""Checks the shipped DLL: a 32-bit x86 DLL that exports nothing, imports only from Windows'
own DLLs, and stays small. Prints its size."""

import os
import sys

import pefile

ALLOWED_IMPORTS = {"kernel32.dll", "user32.dll", "msvcrt.dll"}
# Numbers must read the same whatever the process: the system msvcrt.dll's strtod reads neither
# hexadecimal nor the words for infinity and NaN and differs between Windows versions, and
# anything that consults msvcrt's locale takes its decimal point from whichever module last
# called setlocale.
FORBIDDEN_FUNCTIONS = {"strtod", "strtof", "atof", "_strtod_l", "localeconv", "setlocale",
                       "_wsetlocale", "_create_locale"}
MAX_SIZE = 64 * 1024


def problems(path):
    pe = pefile.PE(path)
    found = []
    if pe.FILE_HEADER.Machine != pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"]:
        found.append("not a 32-bit x86 image")
    if not pe.is_dll():
        found.append("not a DLL")
    exports = getattr(pe, "DIRECTORY_ENTRY_EXPORT", None)
    if exports is not None and exports.symbols:
        names = [s.name.decode() if s.name else f"#{s.ordinal}" for s in exports.symbols]
        found.append("exports " + ", ".join(names))
    for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        name = entry.dll.decode()
        if name.lower() not in ALLOWED_IMPORTS:
            found.append("imports from " + name)
        for symbol in entry.imports:
            if symbol.name and symbol.name.decode() in FORBIDDEN_FUNCTIONS:
                found.append(f"imports {symbol.name.decode()} from {name}")
    size = os.path.getsize(path)
    if size > MAX_SIZE:
        found.append(f"{size} bytes, over {MAX_SIZE}")
    return found


def main():
    path = sys.argv[1]
    found = problems(path)
    print(f"{path}: {os.path.getsize(path)} bytes")
    for problem in found:
        print("FAIL:", problem)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
