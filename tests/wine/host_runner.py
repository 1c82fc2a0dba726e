"""Drives the test host (host/host.c): writes its command file, runs it under Wine or in the
emulated process, and reads back what the game's text routines received.

Both runners see the same folders at Windows paths: under Wine, drive Z: is this machine's
root; in the emulated process a folder is mounted at the same Z: path.
"""

import contextlib
import datetime
import os
import struct
import subprocess
import sys
import tempfile
import threading

EMULATOR = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "emulator")
sys.path.insert(0, EMULATOR)

import console_program  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HOST = os.path.join(ROOT, "build", "dll", "wine-host.exe")
# Wine's own prefix, kept out of the user's; the test PC names the one made with its image.
PREFIX = os.environ.get("HALVDAG_WINE_PREFIX") or os.path.join(ROOT, "build", "wine-prefix")
CLOCK_BUFFER = 0xC71100
SITES = {"format": 0x58EBAF, "scale": 0x58EB4E, "colour": 0x58EBDD, "print": 0x58EC21}


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def f32(bits):
    return struct.unpack("<f", struct.pack("<I", int(bits, 16)))[0]


def parse_call(line):
    """One recorded call, as the emulated game's tests write it. Texts may hold spaces."""
    name, *args = line.split(" ")
    if name in ("SetScale",):
        return (name, f32(args[0]), f32(args[1]))
    if name == "SetColor":
        return (name, tuple(int(a) for a in args))
    if name in ("SetFontStyle", "SetTextMode", "SetOutline"):
        return (name, int(args[0]))
    if name == "Measure":
        return (name, " ".join(args[:-2]), int(args[-2]), int(args[-1]))
    if name in ("Print", "OtherModPrint"):
        return (name, f32(args[0]), f32(args[1]), " ".join(args[2:]))
    if name == "GameFormat":
        return (name, CLOCK_BUFFER, args[0], int(args[1]), int(args[2]))
    return (name,)


class Run:
    """What one run of the host printed, command by command."""

    def __init__(self, text):
        self.lines = text.splitlines()
        self.draws = []  # (calls, state bytes)
        self.loads, self.frees, self.codes, self.protections = [], [], [], []
        self.violations = [line for line in self.lines if line.startswith("violation")]
        self.benches = []
        self.local_times = []  # what GetLocalTime gave the host, at each localtime command
        calls = None
        for line in self.lines:
            word, _, rest = line.partition(" ")
            if line == "draw":
                calls = []
            elif word == "state" and calls is not None:
                self.draws.append((calls, bytes(int(b, 16) for b in rest.split())))
            elif line == "end":
                calls = None
            elif calls is not None and word != "violation":
                calls.append(parse_call(line))
            elif word == "load":
                self.loads.append(int(rest.split()[0], 16))
            elif word == "free":
                self.frees.append(rest)
            elif word == "code":
                self.codes.append(bytes.fromhex(rest))
            elif word == "protect":
                self.protections.append(rest)
            elif word == "bench":
                self.benches.append(float(rest.split()[1]))
            elif word == "localtime":
                self.local_times.append(datetime.datetime.strptime(rest, "%Y-%m-%d %H:%M:%S"))
        assert self.lines and self.lines[-1] == "done", text


def bits(value):
    return struct.unpack("<I", struct.pack("<f", value))[0]


def draw_command(hours, minutes, scale=(1.0, 1.0), colour=(255, 255, 255, 255), at=(600.0, 40.0),
                 misalignment=0):
    floats = [f"{bits(value):08x}" for value in (*scale, *at)]
    return (f"draw {hours} {minutes} {floats[0]} {floats[1]} {' '.join(map(str, colour))} "
            f"{floats[2]} {floats[3]} {misalignment}")


def wine_environment(prefix):
    env = dict(os.environ)
    env.update(WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
               WINEARCH="win32")
    env.pop("DISPLAY", None)
    return env


def posix_time_zone(utc_offset):
    """TZ for a zone `utc_offset` hours ahead of UTC, without daylight saving. POSIX counts the
    hours the other way: "HDG-3" is three hours ahead."""
    return f"HDG{-utc_offset:+d}"


def local_time_in(utc_offset):
    """The time now in a zone `utc_offset` hours ahead of UTC, as a clock there shows it."""
    now = datetime.datetime.now(datetime.timezone.utc) + datetime.timedelta(hours=utc_offset)
    return now.replace(tzinfo=None, microsecond=0)


def run_under_wine(commands, prefix, timeout=120, utc_offset=None):
    """The host under Wine; `utc_offset`, in hours, sets the time zone of its process, which
    Wine's local time follows."""
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False, encoding="utf-8") as file:
        file.write("\n".join(commands) + "\n")
    env = wine_environment(prefix)
    if utc_offset is not None:
        env["TZ"] = posix_time_zone(utc_offset)
    try:
        result = subprocess.run(["wine", HOST, windows_path(file.name)], capture_output=True,
                                env=env, timeout=timeout)
    finally:
        os.unlink(file.name)
    return Run(result.stdout.decode("utf-8", "replace").replace("\r\n", "\n"))


def run_in_emulator(commands, folders, utc_offset=None):
    """The same host in the emulated process; `folders` are the host folders it may see, and
    with `utc_offset` the computer's clock shows the time now in that zone."""
    with tempfile.TemporaryDirectory() as work:
        command_file = os.path.join(work, "commands.txt")
        with open(command_file, "w", encoding="utf-8") as file:
            file.write("\n".join(commands) + "\n")
        mounts = {windows_path(folder): folder for folder in [work, os.path.dirname(HOST), *folders]}
        local_time = None if utc_offset is None else local_time_in(utc_offset)
        _, output, _ = console_program.run(HOST, windows_path(HOST), mounts,
                                           [windows_path(command_file)], local_time=local_time)
    return Run(output)


CHECK = os.path.join(ROOT, "dist", "halvdag-check.exe")
# Stand-ins for other mods (host/other_plugin.c, host/print_mod.c).
OTHER_PLUGIN = os.path.join(ROOT, "build", "dll", "wine-other-plugin.dll")
PRINT_MOD = os.path.join(ROOT, "build", "dll", "wine-print-mod.dll")
PRINT_KEEPER = os.path.join(ROOT, "build", "dll", "wine-print-keeper.dll")
# Reads the plugin's record from a running game with the check tool's reader (host/).
RECORD_READER = os.path.join(ROOT, "build", "dll", "wine-record-reader.exe")
# The longest a held game waits for its release, so that a failing test cannot hang the suite.
HOLD_LIMIT_MS = 60000


def run_check_under_wine(folder, arguments, prefix, timeout=120):
    """halvdag-check.exe copied into `folder` and run there, started from there, with Windows
    paths as arguments; returns (exit status, standard output)."""
    result = subprocess.run(["wine", os.path.join(folder, "halvdag-check.exe"), *arguments],
                            capture_output=True, stdin=subprocess.DEVNULL, cwd=folder,
                            env=wine_environment(prefix), timeout=timeout)
    return result.returncode, result.stdout.decode("utf-8", "replace").replace("\r\n", "\n")


def run_check_in_emulator(folder, arguments, mounted=(), running=()):
    """The same in the emulated process; `mounted` are more host folders it may see, and
    `running` the emulated processes running beside it."""
    mounts = {windows_path(path): path for path in [folder, *mounted]}
    status, output, _ = console_program.run(os.path.join(folder, "halvdag-check.exe"),
                                            windows_path(os.path.join(folder, "halvdag-check.exe")),
                                            mounts, arguments, running=running)
    return status, output


class HeldGame:
    """What a game held running printed up to its hold, its process id, and the emulated
    processes to run the check tool beside (none under Wine, where the tool finds the game
    itself)."""

    def __init__(self, output, running):
        self.pid = next(int(line.split()[1]) for line in output.splitlines()
                        if line.startswith("pid "))
        self.run = Run("\n".join(line for line in output.splitlines()
                                 if not line.startswith("pid ")) + "\ndone\n")
        self.running = running


@contextlib.contextmanager
def game_running(runner, exe, commands, folders, draws=None, environment=None):
    """The test host started as the game from `exe`, a copy of it in a game's folder, with
    `commands`, then held running until the block ends: under Wine a process of its own in the
    layer's prefix, in the emulated process one stopped at its hold. With `draws` "draw" it
    draws the clock of its last draw command sixty times a second meanwhile (in the emulated
    process, while a program beside it waits), with "race" as fast as it can. `folders` are the
    host folders the emulated process may see."""
    with tempfile.TemporaryDirectory() as work:
        release = os.path.join(work, "release")
        command_file = os.path.join(work, "commands.txt")
        mode = f"{draws} " if draws else ""
        with open(command_file, "w", encoding="utf-8") as file:
            file.write("\n".join([*commands,
                                  f"hold {HOLD_LIMIT_MS} {mode}{windows_path(release)}"]))
        if runner == "emulated":
            mounts = {windows_path(folder): folder for folder in [work, *folders]}
            process, output = console_program.run_until_holding(
                exe, windows_path(exe), mounts, [windows_path(command_file)])
            process.draws = draws is not None
            yield HeldGame(output, [process])
            return
        env = wine_environment(PREFIX)
        env.update(environment or {})
        game = subprocess.Popen(["wine", exe, windows_path(command_file)],
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, env=env)
        lines, holding = [], threading.Event()

        def read():
            for raw in game.stdout:
                lines.append(raw.decode("utf-8", "replace").rstrip("\r\n"))
                if lines[-1] == "holding":
                    holding.set()
            holding.set()  # ended without holding: nothing to wait for

        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        try:
            assert holding.wait(HOLD_LIMIT_MS / 1000) and "holding" in lines, lines
            yield HeldGame("\n".join(lines) + "\n", [])
        finally:
            open(release, "w").close()
            try:
                game.wait(timeout=HOLD_LIMIT_MS / 1000)
            except subprocess.TimeoutExpired:
                game.kill()
                game.wait()
            reader.join(timeout=10)
        assert lines[-2:] == ["held released", "done"], lines
