"""Two clean clones built at different paths and times give the same bytes, and a second make
with nothing changed is quick, quiet and writes nothing."""

import os
import shutil
import subprocess
import time

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def build_environment():
    # A make of its own, not a sub-make of the one running these tests.
    env = {key: value for key, value in os.environ.items()
           if key not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL", "SOURCE_DATE_EPOCH")}
    return env


def make(folder, umask):
    return subprocess.run(f"umask {umask} && make", shell=True, cwd=folder, capture_output=True,
                          text=True, env=build_environment())


def snapshot(folder):
    dist = os.path.join(folder, "dist")
    return {name: (os.stat(os.path.join(dist, name)).st_mtime_ns,
                   open(os.path.join(dist, name), "rb").read())
            for name in sorted(os.listdir(dist))}


def written_times(folder):
    """Every file of the clone but git's own, with the time it was last written."""
    times = {}
    for parent, folders, files in os.walk(folder):
        folders[:] = [name for name in folders if name != ".git"]
        for name in files:
            path = os.path.join(parent, name)
            times[path] = os.stat(path).st_mtime_ns
    return times


@pytest.fixture(scope="module")
def clones(tmp_path_factory):
    if not os.path.exists(os.path.join(ROOT, ".git")):  # a directory, or a worktree's file
        pytest.skip("not a git checkout: nothing to clone")
    folders = [tmp_path_factory.mktemp("first"), tmp_path_factory.mktemp("a-longer-second-path")]
    for index, (folder, umask) in enumerate(zip(folders, ("022", "002"))):
        if index:
            time.sleep(2)  # the zip's two-second clock has moved on
        shutil.rmtree(folder)
        subprocess.run(["git", "clone", "--quiet", ROOT, str(folder)], check=True)
        result = make(folder, umask)
        assert result.returncode == 0, result.stdout + result.stderr
    return folders


def test_two_clean_builds_give_identical_bytes(clones):
    first, second = (snapshot(folder) for folder in clones)
    assert first.keys() == second.keys()
    for name in first:
        assert first[name][1] == second[name][1], f"{name} differs between the two builds"


def test_second_make_writes_nothing_and_says_little(clones):
    before, times = snapshot(clones[0]), written_times(clones[0])
    result = make(clones[0], "022")
    assert result.returncode == 0
    lines = (result.stdout + result.stderr).splitlines()
    assert len(lines) <= 4, lines
    assert snapshot(clones[0]) == before
    after = written_times(clones[0])
    assert [path for path in after if after[path] != times.get(path)] == [], "written again"
