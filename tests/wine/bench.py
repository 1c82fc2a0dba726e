"""What the plugin adds to each clock draw, in nanoseconds, in the test host under Wine.

Usage: /usr/bin/python3 tests/wine/bench.py [draws]

Runs the host twice: once with the shipped DLL and its shipped settings loaded, once without,
each timing the same number of clock draws with recording off, and prints both and the
difference. A benchmark, not a test: the figures depend on the machine. Runs only where this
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
    with tempfile.TemporaryDirectory() as folder:
        shutil.copy(os.path.join(host_runner.ROOT, "dist", "halvdag.dll"), folder)
        shutil.copy(os.path.join(host_runner.ROOT, "dist", "halvdag.ini"), folder)
        dll = host_runner.windows_path(os.path.join(folder, "halvdag.dll"))
        runs = {"with the plugin": [f"load {dll}", f"bench {draws}"],
                "without it": [f"bench {draws}"]}
        figures = {name: host_runner.run_under_wine(commands, host_runner.PREFIX).benches[0]
                   for name, commands in runs.items()}
    for name, nanoseconds in figures.items():
        print(f"{name:16} {nanoseconds:10.1f} ns per clock draw")
    print(f"{'the plugin adds':16} {figures['with the plugin'] - figures['without it']:10.1f} ns")
    return 0


if __name__ == "__main__":
    sys.exit(main())
