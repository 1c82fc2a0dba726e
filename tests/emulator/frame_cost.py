"""Measures what one steady-state frame of the game's clock costs inside the shipped DLL.

Usage: /usr/bin/python3 tests/emulator/frame_cost.py [path/to/halvdag.dll]

Loads the DLL into the emulated game, lets the first frames load the settings, then counts for
one frame with the reload key up, 16 ms after the one before (a game at 60 frames a second):
instructions executed inside the DLL's image, calls into the game's text routines, heap
allocations, settings file opens, looks at the settings file's time and size, key-state
queries and reads of the computer's clock. ReloadOnSave is at its default, so twice a second a
frame also looks whether the file was saved: that frame is counted too. Each key the player
sets is one query a frame; a frame that shows the computer's time reads its clock once, and
any other frame not at all. A frame with a notice showing costs at most what the labels beside
it cost. Exits 1 if a target is missed.
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from game import Game  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPTS = "C:\\Games\\Game\\scripts"

F10 = 0x79
SWITCH_KEY = "[Plugin]\nSwitchKey=F10\n"
ON_PC = "[Clock]\nSwitchTime=PC\n"
# The budgets: without the black copies, and with them.
PLAIN, COPIES = 400, 650
# (name, settings, instructions at most, key queries, reads of the computer's clock, keys
# pressed once before measuring)
CASES = [
    ("outline mode 0", "[AMPM]\nOutlineMode=0\nOutline=1\n", PLAIN, 1, 0, ()),
    ("outline mode 2, outline 3", "[AMPM]\nOutlineMode=2\nOutline=3\n", COPIES, 1, 0, ()),
    ("h:mm tt, one label", "[Clock]\nFormat=h:mm tt\n[AMPM]\nLabels=1\n", PLAIN, 1, 0, ()),
    ("outline mode 0, SwitchKey set", "[AMPM]\nOutlineMode=0\n" + SWITCH_KEY, PLAIN, 2, 0, ()),
    ("switched to HH:mm", SWITCH_KEY, PLAIN, 2, 0, (F10,)),
    ("outline mode 0, Time=PC", "[AMPM]\nOutlineMode=0\n[Clock]\nTime=PC\n", PLAIN, 1, 1, ()),
    ("outline mode 0, SwitchKey set, SwitchTime=PC", "[AMPM]\nOutlineMode=0\n" + SWITCH_KEY + ON_PC,
     PLAIN, 2, 0, ()),
    ("switched to HH:mm, SwitchTime=PC", SWITCH_KEY + ON_PC, PLAIN, 2, 1, (F10,)),
]
# A notice showing, from the game's start (a file with a problem shows one for eight seconds):
# it costs no more than the labels it is drawn beside, their cost being that of the same frame
# without them.
NOTICE = ("outline mode 0, a notice showing", "[AMPM]\nOutlineMode=0\nOutline=1\nSize=big\n")
NO_LABELS = "[AMPM]\nOutlineMode=0\nOutline=1\nLabels=0\n"


def measure(dll_path, ini_text, pressed=()):
    """The cost of a steady frame and of a frame that looks at the file."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "halvdag.ini"), "w") as file:
            file.write(ini_text)
        game = Game()
        game.windows.mounts[SCRIPTS] = folder
        game.load_plugin(dll_path, SCRIPTS + "\\halvdag.dll")
        for keys in (pressed, ()):  # settings load, then the first frame after it
            game.frame(14, 5, keys=keys)
        costs = []
        for elapsed in (16, 500):
            for key in game.process.counters:
                game.process.counters[key] = 0
            game.plugin_instructions = 0
            game.windows.tick_count += elapsed
            calls = game.frame(14, 5)
            costs.append({"instructions in DLL": game.plugin_instructions,
                          "host calls": len(calls), **game.process.counters})
        return costs


def main():
    dll_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "dist", "halvdag.dll")
    missed = []
    plain = measure(dll_path, CASES[0][1])[0]["instructions in DLL"]
    labels = plain - measure(dll_path, NO_LABELS)[0]["instructions in DLL"]
    CASES.append((NOTICE[0], NOTICE[1], plain + labels, 1, 0, ()))
    print(f"The labels cost {labels} of the first row's {plain} instructions: a frame with a "
          f"notice showing may cost {plain + labels}.")
    print(f"{'one frame':60} {'instructions':>12} {'host calls':>10} {'allocations':>11} "
          f"{'file opens':>10} {'looks':>5} {'key queries':>11} {'time reads':>10}")
    for name, ini_text, instruction_budget, key_queries, time_reads, pressed in CASES:
        steady, looking = measure(dll_path, ini_text, pressed)
        for label, cost, looks in ((name, steady, 0), (name + ", looks at file", looking, 1)):
            print(f"{label:60} {cost['instructions in DLL']:>12} {cost['host calls']:>10} "
                  f"{cost['heap allocations']:>11} {cost['file opens']:>10} "
                  f"{cost['attribute queries']:>5} {cost['key queries']:>11} "
                  f"{cost['local time reads']:>10}")
            if cost["instructions in DLL"] > instruction_budget:
                missed.append(f"{label}: over {instruction_budget} instructions")
            if (cost["heap allocations"] or cost["file opens"]
                    or cost["key queries"] != key_queries or cost["attribute queries"] != looks
                    or cost["local time reads"] != time_reads):
                missed.append(f"{label}: allocations, file opens, looks, key queries or reads of "
                              "the computer's clock off target")
    for line in missed:
        print("MISSED:", line)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
