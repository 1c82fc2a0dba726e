"""Writes the players' list of changes from the "For players" part of each release in
CHANGELOG.md, as plain text for the release zip.

    player_changes.py CHANGELOG.md OUTPUT

The changelog is the one place changes are written down, so the two lists cannot disagree.
Players read the result in Notepad: a part that holds Markdown (backticks, links, emphasis)
stops the build with the line at fault. OUTPUT is written only when its bytes would change.
"""

import re
import sys
import textwrap

from package import write_if_changed

RELEASE = re.compile(r"^## \[(\d+\.\d+\.\d+)\] - (\d{4}-\d\d-\d\d)$")
MARKDOWN = re.compile(r"`|\[[^\]]*\]\(|\*\*|__|^#")
WIDTH = 78


def player_parts(markdown):
    """[(version, date, [item])] for each release, newest first, from its "For players"
    part."""
    releases, items, reading = [], None, False
    for number, line in enumerate(markdown.splitlines(), start=1):
        release = RELEASE.match(line)
        if release:
            items = []
            releases.append((release.group(1), release.group(2), items))
            reading = False
        elif line.startswith("### "):
            reading = items is not None and line == "### For players"
        elif line.startswith("## "):
            items, reading = None, False
        elif reading and line.strip():
            text = line.strip()
            if MARKDOWN.search(text.removeprefix("- ")):
                raise ValueError(f"CHANGELOG.md:{number}: plain text only for players: {text}")
            if line.startswith("- "):
                items.append(text[2:])
            elif items:
                items[-1] += " " + text
    missing = [version for version, _, items in releases if not items]
    if missing:
        raise ValueError(f"CHANGELOG.md: no \"For players\" part in {', '.join(missing)}")
    return releases


def player_text(markdown):
    title = "halvdag: what changed for players, newest first"
    lines = [title, "=" * len(title)]
    for version, date, items in player_parts(markdown):
        lines += ["", f"{version} ({date})"]
        for item in items:
            lines += textwrap.wrap(item, WIDTH, initial_indent="  - ", subsequent_indent="    ",
                                   break_on_hyphens=False)
    return "\r\n".join(lines) + "\r\n"


def main():
    source, output = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as file:
        try:
            data = player_text(file.read()).encode("utf-8")
        except ValueError as problem:
            sys.exit(f"player_changes.py: {problem}")
    write_if_changed(output, data)


if __name__ == "__main__":
    main()
