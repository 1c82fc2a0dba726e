"""Runs every test layer, or the layers named, and ends with one line that counts them all.

    /usr/bin/python3 tests/run_all.py [native] [fuzz] [emulator] [release] [wine]

1. native: CTest, the native unit tests, one line per GoogleTest case, and the check of the
   built DLL.
2. fuzz: each reader's fuzz target for a fixed number of inputs from a fixed seed
   (tests/fuzz/run.py), one line per target.
3. emulator, release, wine: pytest, the DLL in the emulated game, the release, and the DLL
   under Wine, one line per case.
4. Where this machine cannot run 32-bit programs, the Wine layer's [wine] cases in the test PC,
   an emulated PC that can (scripts/vm/wine-layer.sh; the first run builds its image).

`make test` builds everything first and runs them all; `make test LAYERS=emulator` runs one.
HALVDAG_SKIP_WINE=1 skips the [wine] cases, for a quick loop; the summary says so. Exits non-zero
if anything failed. The reports are kept in build/reports/.
"""

import os
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LAYERS = ["native", "fuzz", "emulator", "release", "wine"]
REPORTS = os.path.join(ROOT, "build", "reports")
GUEST_REPORT = os.path.join(ROOT, "build", "vm", "wine-junit.xml")


def wine_layer_way():
    """How the Wine layer's [wine] cases run here: "native", "emulated PC" or "skipped"."""
    if os.environ.get("HALVDAG_SKIP_WINE") == "1":
        return "skipped"
    probe = subprocess.run([os.path.join(ROOT, "scripts", "can-run-32bit.sh")],
                           capture_output=True)
    return "native" if probe.returncode == 0 else "emulated PC"


def skip_reasons(junit_path):
    """The distinct reasons given for skipped cases."""
    root = ElementTree.parse(junit_path).getroot()
    return sorted({skipped.get("message", "") for skipped in root.iter("skipped")})


def counts(junit_path):
    """passed, failed, skipped from a JUnit XML report."""
    root = ElementTree.parse(junit_path).getroot()
    suites = [root] if root.tag == "testsuite" else root.findall("testsuite")
    total = sum(int(suite.get("tests", 0)) for suite in suites)
    failed = sum(int(suite.get("failures", 0)) + int(suite.get("errors", 0)) for suite in suites)
    skipped = sum(int(suite.get("skipped", 0)) + int(suite.get("disabled", 0)) for suite in suites)
    return total - failed - skipped, failed, skipped


def run_in_test_pc():
    """The [wine] cases in the test PC; returns its exit status and how long it took."""
    print("\nThe Wine layer's [wine] cases, in the test PC (an emulated x86-64 PC):", flush=True)
    if os.path.exists(GUEST_REPORT):
        os.remove(GUEST_REPORT)  # only this run's report may count
    started = time.monotonic()
    run = subprocess.run([os.path.join(ROOT, "scripts", "vm", "wine-layer.sh")], cwd=ROOT)
    return run.returncode, time.monotonic() - started


def main():
    chosen = sys.argv[1:] or LAYERS
    unknown = [layer for layer in chosen if layer not in LAYERS]
    if unknown:
        sys.exit(f"run_all.py: no layer {', '.join(unknown)}; the layers are {', '.join(LAYERS)}")
    pytest_layers = [f"tests/{layer}" for layer in LAYERS[2:] if layer in chosen]
    way = wine_layer_way() if "wine" in chosen else "not chosen"
    env = dict(os.environ)
    if way == "emulated PC":
        env["HALVDAG_RUNNERS"] = "emulated"  # the [wine] cases run in the test PC instead
    shutil.rmtree(REPORTS, ignore_errors=True)  # only this run's reports may count
    os.makedirs(REPORTS)
    ctest_report = os.path.join(REPORTS, "ctest.xml")
    pytest_report = os.path.join(REPORTS, "pytest.xml")
    fuzz_report = os.path.join(REPORTS, "fuzz.xml")
    statuses, pytest_reports = [], []
    if "native" in chosen:
        statuses.append(subprocess.run(["ctest", "--preset", "native", "--output-junit",
                                        ctest_report], cwd=ROOT).returncode)
        print(flush=True)
    if "fuzz" in chosen:
        statuses.append(subprocess.run([sys.executable, "tests/fuzz/run.py", "--junit",
                                        fuzz_report], cwd=ROOT).returncode)
        print(flush=True)
    if pytest_layers:
        # Skip reasons are printed once each below, not once per test file.
        statuses.append(subprocess.run([sys.executable, "-m", "pytest", "-v", "-p",
                                        "no:cacheprovider", "-o", "junit_logging=no",
                                        "--junitxml", pytest_report, *pytest_layers],
                                       cwd=ROOT, env=env).returncode)
        pytest_reports.append(pytest_report)
    if way == "native":
        way = "ran natively"
    elif way == "emulated PC":
        status, seconds = run_in_test_pc()
        statuses.append(status)
        pytest_reports.append(GUEST_REPORT)
        way = f"ran in an emulated PC (QEMU, scripts/vm/), {seconds:.0f} s"
    totals = [0, 0, 0]
    reasons = set()
    for report in [ctest_report, fuzz_report, *pytest_reports]:
        if os.path.exists(report):
            totals = [a + b for a, b in zip(totals, counts(report))]
    for report in pytest_reports:
        if os.path.exists(report):
            reasons.update(skip_reasons(report))
    passed, failed, skipped = totals
    broken = any(status != 0 for status in statuses)
    if broken and failed == 0:
        failed = 1  # a runner failed without a report: never let that read as a pass
    print()
    for reason in sorted(reasons):  # a layer that did not run must never pass for one that did
        print("NOT RUN:", reason.removeprefix("Skipped: "))
    if way not in ("skipped", "not chosen"):  # a skipped layer says so above, as NOT RUN
        print("Wine layer:", way)
    if chosen != LAYERS:
        print("Layers run:", ", ".join(chosen))
    print(f"total: {passed} passed, {failed} failed, {skipped} skipped")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
