"""Runs the fuzz targets, two at a time, and says for each how many inputs it ran, the coverage
it reached and whether anything broke.

    /usr/bin/python3 tests/fuzz/run.py [--seconds N] [--junit REPORT.xml] [TARGET ...]

Without --seconds, as make test runs it: each target runs a fixed number of inputs from a fixed
seed, starting from its committed seeds alone, so that every run is the same run. With
--seconds N, as make fuzz runs it: each target searches for N seconds from a new seed, and
keeps the inputs it found worth keeping in build/fuzz/corpus/TARGET for the next time.

A crash, a sanitizer's report, a leak or an input that takes over 10 seconds fails the run:
the input is kept in build/fuzz/crashes/TARGET/, and the command that replays it is printed.
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
BUILD = os.path.join(ROOT, "build", "fuzz")
DICTIONARY = os.path.join(HERE, "settings.dict")

# Each target, the inputs make test gives it, the longest input worth trying, and its seeds in
# tests/fuzz/seeds/. The runs are sized to 20 to 30 s of processor time in all, under half a
# minute on two idle cores.
TARGETS = {
    "parse_number": (1_500_000, 96, "parse_number"),
    "key_name": (1_000_000, 96, "key_name"),
    "clock_format": (50_000, 64, "clock_format"),
    "settings_file": (20_000, 4096, "settings_file"),
    "settings_report": (3_000, 1024, "settings_file"),
}
# The settings file we ship is a seed of every target that reads whole files, as it is now.
SHIPPED_INI = os.path.join(ROOT, "package", "halvdag.ini")


def fixed_addresses():
    """The prefix that runs a program without address randomisation, where the kernel allows
    it: compares of addresses guide the search too, and must come out the same in every run."""
    try:
        if subprocess.run(["setarch", "-R", "true"], capture_output=True).returncode == 0:
            return ["setarch", "-R"]
    except OSError:
        pass
    print("fuzz: addresses are randomised here, so two runs may differ in coverage")
    return []


FIXED_ADDRESSES = fixed_addresses()


def relative(path):
    return os.path.relpath(path, os.getcwd())


def command(target, seconds):
    """The fuzzer's command line and the corpus folder it writes to."""
    runs, max_len, seeds = TARGETS[target]
    crashes = os.path.join(BUILD, "crashes", target)
    os.makedirs(crashes, exist_ok=True)
    if seconds:
        corpus = os.path.join(BUILD, "corpus", target)
        budget = [f"-max_total_time={seconds}"]
    else:
        corpus = os.path.join(BUILD, "work", target)  # found in this run only
        shutil.rmtree(corpus, ignore_errors=True)
        budget = [f"-runs={runs}", "-seed=1"]
    os.makedirs(corpus, exist_ok=True)
    if seeds == "settings_file":
        shutil.copy(SHIPPED_INI, os.path.join(corpus, "shipped.ini"))
    # Paths relative to the checkout, run from there: with addresses fixed, the length of the
    # command line still moves the stack.
    at_root = lambda path: os.path.relpath(path, ROOT)
    return [*FIXED_ADDRESSES, at_root(os.path.join(BUILD, f"{target}_fuzz")), *budget,
            f"-max_len={max_len}", "-timeout=10", "-rss_limit_mb=2048", "-reload=0",
            "-print_final_stats=1", f"-dict={at_root(DICTIONARY)}",
            f"-artifact_prefix={at_root(crashes)}/", at_root(corpus),
            at_root(os.path.join(HERE, "seeds", seeds))]


def run(target, seconds):
    """Runs one target; returns its result as a dict."""
    started = time.monotonic()
    before = set(glob.glob(os.path.join(BUILD, "crashes", target, "*")))
    # The same small environment on every machine, for the same reason.
    done = subprocess.run(command(target, seconds), capture_output=True, text=True,
                          errors="replace", cwd=ROOT, env={"PATH": "/usr/bin:/bin"})
    output = done.stderr
    final = re.findall(r"^#(\d+)\s+DONE\s+cov: (\d+) ft: (\d+)", output, re.M)
    progress = re.findall(r"^#(\d+)\s+\w+\s+cov: (\d+) ft: (\d+)", output, re.M)
    runs, coverage, features = (final or progress or [("0", "0", "0")])[-1]
    found = sorted(set(glob.glob(os.path.join(BUILD, "crashes", target, "*"))) - before)
    return {"target": target, "passed": done.returncode == 0, "status": done.returncode,
            "runs": int(runs), "coverage": int(coverage), "features": int(features),
            "seconds": time.monotonic() - started, "inputs": found, "output": output}


def report(result):
    line = (f"fuzz {result['target']}: {result['runs']} runs, coverage {result['coverage']}, "
            f"features {result['features']}, {result['seconds']:.0f} s: ")
    if result["passed"]:
        print(line + "passed", flush=True)
        return
    print(line + f"FAILED (exit status {result['status']})", flush=True)
    # The sanitizer's or the target's own report: the end of what the fuzzer wrote.
    for text in result["output"].rstrip().splitlines()[-40:]:
        print("    " + text)
    for found in result["inputs"]:
        print(f"  the input: {relative(found)}")
        print(f"  replay it: {relative(os.path.join(BUILD, result['target'] + '_fuzz'))} "
              f"{relative(found)}")
    sys.stdout.flush()


def write_junit(path, results):
    suite = ElementTree.Element("testsuite", name="fuzz", tests=str(len(results)),
                                failures=str(sum(not r["passed"] for r in results)),
                                skipped="0")
    for result in results:
        case = ElementTree.SubElement(suite, "testcase", classname="fuzz", name=result["target"],
                                      time=f"{result['seconds']:.1f}")
        if not result["passed"]:
            failure = ElementTree.SubElement(case, "failure",
                                             message=f"exit status {result['status']}")
            failure.text = result["output"][-4000:]
    ElementTree.ElementTree(suite).write(path, encoding="utf-8", xml_declaration=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seconds", type=int, help="search this long, each target")
    parser.add_argument("--junit", help="also write a JUnit report here")
    parser.add_argument("targets", nargs="*", metavar="TARGET",
                        help=f"any of {', '.join(TARGETS)} (default: all)")
    options = parser.parse_args()
    targets = options.targets or list(TARGETS)
    unknown = [target for target in targets if target not in TARGETS]
    if unknown:
        parser.error(f"no target {', '.join(unknown)}; the targets are {', '.join(TARGETS)}")
    missing = [t for t in targets if not os.path.isfile(os.path.join(BUILD, f"{t}_fuzz"))]
    if missing:
        sys.exit(f"run.py: build the fuzz targets first (cmake --build --preset fuzz): "
                 f"{', '.join(missing)}")
    with ThreadPoolExecutor(max_workers=2) as pool:
        results = []
        for result in pool.map(lambda target: run(target, options.seconds), targets):
            report(result)
            results.append(result)
    if options.junit:
        write_junit(options.junit, results)
    return 0 if all(result["passed"] for result in results) else 1


if __name__ == "__main__":
    sys.exit(main())
