#!/usr/bin/env python3
"""Keeps the clang-tidy findings (read on standard input) that lie on lines a change touches.

A finding about a function (its size) covers the function's whole body, so a change anywhere in a long function
keeps it; any other finding covers its own line. What a change touches: `git diff -U0 BASE` for tracked files,
every line of an untracked file. Prints the findings kept; exits 1 when there is one, or when clang-tidy could
not read a file (a compile error), 0 otherwise.
    clang-tidy ... | tidy_touched.py BASE
"""
import re
import subprocess
import sys

FINDING = re.compile(r"^(/[^:]+):(\d+):\d+: (error|warning): .*\[([\w.-]+)(,[^\]]*)?\]$")
EXTENT = re.compile(r": note: (\d+) lines including whitespace")
HUNK = re.compile(r"^@@ -\d+(?:,\d+)? \+(\d+)(?:,(\d+))? @@")


def touched_lines(base, path):
    """The lines of `path` the change adds or changes (None: every line, for a file git does not track)."""
    tracked = subprocess.run(["git", "ls-files", "--error-unmatch", path], capture_output=True).returncode == 0
    if not tracked:
        return None
    diff = subprocess.run(["git", "diff", "-U0", base, "--", path], capture_output=True, text=True).stdout
    lines = set()
    for line in diff.splitlines():
        match = HUNK.match(line)
        if match:
            start, count = int(match.group(1)), int(match.group(2) or "1")
            lines.update(range(start, start + max(count, 1)))  # a deletion touches the line after it
    return lines


def findings(text):
    """(file, line, check, text of the finding with its notes) for each finding."""
    current = None
    for line in text.splitlines():
        match = FINDING.match(line)
        if match:
            if current:
                yield current
            current = [match.group(1), int(match.group(2)), match.group(4), [line]]
        elif current:
            current[3].append(line)
    if current:
        yield current


def main():
    base = sys.argv[1]
    cache = {}
    kept = 0
    for path, line, check, text in findings(sys.stdin.read()):
        extent = 0
        for note in text:
            match = EXTENT.search(note)
            if match:
                extent = int(match.group(1))
        if path not in cache:
            cache[path] = touched_lines(base, path)
        lines = cache[path]
        covered = range(line, line + extent + 3)  # the body starts a line or two below the name
        if check.startswith("clang-diagnostic") or lines is None or any(n in lines for n in covered):
            print("\n".join(text))
            kept += 1
    if kept:
        print(f"tidy: {kept} finding(s) on what the change touches", file=sys.stderr)
    return 1 if kept else 0


if __name__ == "__main__":
    sys.exit(main())
