"""Runs every test layer and ends with one line that counts them all.

    /usr/bin/python3 tests/run_all.py

1. CTest: the native unit tests, one line per GoogleTest case, and the check of the built DLL.
2. pytest: the DLL in the emulated game, the release, and the DLL under Wine (skipped, with the
   reason, where this machine cannot run 32-bit programs), one line per case.

Exits non-zero if anything failed. Run one layer alone with `ctest --preset native` or
`/usr/bin/python3 -m pytest tests/emulator` (or tests/release, tests/wine).
"""

import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PYTEST_LAYERS = ["tests/emulator", "tests/release", "tests/wine"]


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


def main():
    layers = [layer for layer in PYTEST_LAYERS if os.path.isdir(os.path.join(ROOT, layer))]
    with tempfile.TemporaryDirectory() as reports:
        ctest_report = os.path.join(reports, "ctest.xml")
        pytest_report = os.path.join(reports, "pytest.xml")
        ctest = subprocess.run(["ctest", "--preset", "native", "--output-junit", ctest_report],
                               cwd=ROOT)
        print(flush=True)
        pytest = subprocess.run([sys.executable, "-m", "pytest", "-v", "-rs", "-p",
                                 "no:cacheprovider", "-o", "junit_logging=no", "--junitxml",
                                 pytest_report, *layers], cwd=ROOT)
        totals = [0, 0, 0]
        for report in (ctest_report, pytest_report):
            if os.path.exists(report):
                totals = [a + b for a, b in zip(totals, counts(report))]
        reasons = skip_reasons(pytest_report) if os.path.exists(pytest_report) else []
    passed, failed, skipped = totals
    broken = ctest.returncode != 0 or pytest.returncode != 0
    if broken and failed == 0:
        failed = 1  # a runner failed without a report: never let that read as a pass
    print()
    for reason in reasons:  # a layer that did not run must never pass for one that did
        print("NOT RUN:", reason.removeprefix("Skipped: "))
    print(f"total: {passed} passed, {failed} failed, {skipped} skipped")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
