import os
import sys

import pytest

sys.path.insert(0, os.path.dirname(__file__))

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


@pytest.fixture(scope="session")
def dll_path():
    path = os.path.abspath(os.environ.get("HALVDAG_DLL", os.path.join(ROOT, "dist", "halvdag.dll")))
    assert os.path.isfile(path), f"build the DLL first: {path}"
    return path
