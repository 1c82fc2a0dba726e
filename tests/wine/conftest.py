"""The test host runs under Wine where this machine can run 32-bit programs, and in the emulated
process everywhere. A Wine case that cannot run is skipped with the reason, never passed.

HALVDAG_RUNNERS (a comma-separated list of "wine" and "emulated", both by default) picks the
runners the cases are made for: where this machine cannot run 32-bit programs, make test runs the
emulated cases here and the Wine ones in the test PC (scripts/vm/), each side only its own, so
that no case is counted twice. HALVDAG_SKIP_WINE=1 skips the Wine cases, saying so."""

import os
import shutil
import subprocess
import sys

import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import host_runner  # noqa: E402

ROOT = host_runner.ROOT


def why_wine_cannot_run():
    """None when the Wine layer can run here, else the reason."""
    probe = subprocess.run([os.path.join(ROOT, "scripts", "can-run-32bit.sh")],
                           capture_output=True, text=True)
    if probe.returncode != 0:
        return probe.stdout.strip() + ", and Wine's 32-bit side needs that"
    return None


WINE_CANNOT_RUN = why_wine_cannot_run()
RUNNERS = os.environ.get("HALVDAG_RUNNERS", "wine,emulated").split(",")
assert RUNNERS and set(RUNNERS) <= {"wine", "emulated"}, f"HALVDAG_RUNNERS={RUNNERS}"


class Host:
    """Runs the test host with a command list, under one of the two runners."""

    def __init__(self, runner, plugin_folders):
        self.runner = runner
        self.plugin_folders = plugin_folders

    def run(self, *commands, utc_offset=None):
        """The host's output; with `utc_offset`, in hours, the computer is in that time zone."""
        if self.runner == "wine":
            run = host_runner.run_under_wine(list(commands), host_runner.PREFIX,
                                             utc_offset=utc_offset)
        else:
            run = host_runner.run_in_emulator(list(commands), self.plugin_folders, utc_offset)
        assert not run.violations, run.violations
        return run


@pytest.fixture(params=RUNNERS)
def runner(request):
    if request.param == "wine" and os.environ.get("HALVDAG_SKIP_WINE") == "1":
        pytest.skip("Wine layer skipped: HALVDAG_SKIP_WINE=1 is set")
    if request.param == "wine" and WINE_CANNOT_RUN:
        pytest.skip(f"Wine layer skipped: {WINE_CANNOT_RUN} (make test runs it in an "
                    "emulated PC)")
    if request.param == "wine" and shutil.which("wine") is None:
        pytest.fail("this machine runs 32-bit programs but wine is missing: "
                    "scripts/install-deps.sh test installs it")
    assert os.path.isfile(host_runner.HOST), "build the host first: make test"
    return request.param


@pytest.fixture
def dll_path():
    path = os.path.abspath(os.environ.get("HALVDAG_DLL",
                                          os.path.join(ROOT, "dist", "halvdag.dll")))
    assert os.path.isfile(path), f"build the DLL first: {path}"
    return path


@pytest.fixture
def plugins(tmp_path, dll_path):
    """Makes plugin folders holding the DLL and, if given, a settings file."""
    made = []

    def make(name="plugins", ini=None):
        folder = tmp_path / name
        folder.mkdir(parents=True, exist_ok=True)
        shutil.copy(dll_path, folder / "halvdag.dll")
        if ini is not None:
            (folder / "halvdag.ini").write_bytes(ini if isinstance(ini, bytes) else ini.encode())
        made.append(str(folder))
        return folder

    return make, made


@pytest.fixture
def host(runner, plugins):
    return Host(runner, plugins[1])
