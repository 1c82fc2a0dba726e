"""What the plugin adds to each clock draw, in nanoseconds, in the test host under Wine.

Usage: /usr/bin/python3 tests/wine/bench.py [draws]

Runs the host three times: with the shipped DLL and its shipped settings loaded, with the same
settings but [Clock] Time=PC (the computer's clock asked for on every draw), and without the
DLL, each timing the same number of clock draws with recording off, and prints each and what
the plugin adds. A benchmark, not a test: the figures depend on the machine. Runs only where this
machine runs 32-bit programs itself: in the emulated PC that make test uses elsewhere, a time
per draw would measure the emulator, not the plugin.
"""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import conftest  # noqa: E402
import host_runner  # noqa: E402


def main():
    draws = int(sys.argv[1]) if len(sys.argv) > 1 else 200000
    if conftest.WINE_CANNOT_RUN:
        print(f"Wine bench not run: {conftest.WINE_CANNOT_RUN}; timed in an emulated PC it "
              "would measure the emulator (the instruction counts above hold everywhere)")
        return 0
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(host_runner.ROOT, "dist", "halvdag.ini"), "rb") as file:
            shipped = file.read()
        dlls = {}
        on_pc = shipped.replace(b"\nTime=Game", b"\nTime=PC", 1)
        assert on_pc != shipped, "the shipped halvdag.ini has no Time=Game line"
        for name, ini in (("shipped", shipped), ("pc", on_pc)):
            folder = os.path.join(work, name)
            os.mkdir(folder)
            shutil.copy(os.path.join(host_runner.ROOT, "dist", "halvdag.dll"), folder)
            with open(os.path.join(folder, "halvdag.ini"), "wb") as file:
                file.write(ini)
            dlls[name] = host_runner.windows_path(os.path.join(folder, "halvdag.dll"))
        runs = {"with the plugin": [f"load {dlls['shipped']}", f"bench {draws}"],
                "with Time=PC": [f"load {dlls['pc']}", f"bench {draws}"],
                "without it": [f"bench {draws}"]}
        figures = {name: host_runner.run_under_wine(commands, host_runner.PREFIX).benches[0]
                   for name, commands in runs.items()}
    for name, nanoseconds in figures.items():
        print(f"{name:16} {nanoseconds:10.1f} ns per clock draw")
    for name, label in (("with the plugin", "the plugin adds"),
                        ("with Time=PC", "Time=PC, it adds")):
        print(f"{label:16} {figures[name] - figures['without it']:10.1f} ns")
    return 0


if __name__ == "__main__":
    sys.exit(main())
