#!/usr/bin/env python3
"""Checks that every Markdown link in the tree to one of its files still
resolves, and that a link to a heading finds it.

    markdown_links.py ROOT

Prints FILE:LINE: TARGET for each link that does not, and exits 1 if any.
Links with a scheme (https:, mailto:) are the web's, not the tree's, and are
left alone; so are links inside code. Build folders (build*/ at the top, as
.gitignore has them) and node_modules are not the tree's own pages.
"""
import os
import re
import sys

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
CODE_SPAN = re.compile(r"(`+)(.+?)\1", re.DOTALL)
# [text](target "title") and ![alt](target); the text may hold one level of
# brackets of its own, as in [a [b] c](d).
INLINE_LINK = re.compile(r"\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*(<[^>]*>|[^\s()]+)(?:\s+(?:\"[^\"]*\"|'[^']*'))?\s*\)")
REFERENCE = re.compile(r"^ {0,3}\[[^\]]+\]:\s*(\S+)", re.MULTILINE)
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:|^//")
HEADING = re.compile(r"^ {0,3}#{1,6}\s+(.*?)\s*#*\s*$")


def blank(text):
    """The same text with its code (fenced, indented and inline) replaced by
    spaces, so that offsets and line numbers stay where they were."""
    lines = text.split("\n")
    fence = None
    previous_blank = True
    in_indented = False
    for i, line in enumerate(lines):
        if fence:
            if line.lstrip(" ").startswith(fence):
                fence = None
            lines[i] = ""
            continue
        opening = FENCE.match(line)
        if opening:
            fence = opening.group(1)[0] * 3
            lines[i] = ""
            continue
        # An indented block cannot interrupt a paragraph, so it starts only
        # after a blank line and goes on while the lines stay indented.
        indented = line.startswith("    ") and line.strip() != ""
        if indented and (previous_blank or in_indented):
            in_indented = True
            lines[i] = ""
        else:
            in_indented = in_indented and line.strip() == ""
        previous_blank = line.strip() == ""
    text = "\n".join(lines)
    return CODE_SPAN.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def slug(heading):
    """The anchor a heading gets on the forge that shows these pages: its text
    without markup, lower case, punctuation dropped, spaces made hyphens."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    text = re.sub(r"[^\w\- ]", "", text.lower())
    return text.replace(" ", "-")


def anchors(text):
    found = set()
    seen = {}
    for line in headings(text):
        base = slug(line)
        count = seen.get(base, 0)
        seen[base] = count + 1
        found.add(base if count == 0 else f"{base}-{count}")
    return found


def headings(text):
    # Headings are read from the text with fenced code taken out, but with
    # their own code spans kept, since their words are part of the anchor.
    lines = text.split("\n")
    fence = None
    for line in lines:
        if fence:
            if line.lstrip(" ").startswith(fence):
                fence = None
            continue
        opening = FENCE.match(line)
        if opening:
            fence = opening.group(1)[0] * 3
            continue
        heading = HEADING.match(line)
        if heading:
            yield heading.group(1)


def links(text):
    """(line, target) of each link outside code."""
    visible = blank(text)
    for pattern in (INLINE_LINK, REFERENCE):
        for m in pattern.finditer(visible):
            target = m.group(1)
            if target.startswith("<") and target.endswith(">"):
                target = target[1:-1]
            yield visible.count("\n", 0, m.start()) + 1, target


def markdown_files(root):
    for folder, dirs, files in os.walk(root):
        top = os.path.samefile(folder, root)
        dirs[:] = sorted(d for d in dirs
                         if d not in (".git", "node_modules") and not (top and d.startswith("build")))
        for name in sorted(files):
            if name.lower().endswith(".md"):
                yield os.path.join(folder, name)


def broken_links(root):
    """(file relative to root, line, target) of each link that does not resolve."""
    root = os.path.realpath(root)
    cache = {}

    def read(path):
        if path not in cache:
            with open(path, encoding="utf-8") as f:
                cache[path] = f.read()
        return cache[path]

    broken = []
    for page in markdown_files(root):
        for line, target in links(read(page)):
            if SCHEME.match(target):
                continue
            path, _, fragment = target.partition("#")
            if path == "":
                resolved = page
            elif path.startswith("/"):
                resolved = os.path.join(root, path.lstrip("/"))
            else:
                resolved = os.path.join(os.path.dirname(page), path)
            resolved = os.path.realpath(resolved)
            inside = os.path.commonpath([root, resolved]) == root
            ok = inside and os.path.exists(resolved)
            if ok and fragment and resolved.lower().endswith(".md") and os.path.isfile(resolved):
                ok = fragment in anchors(read(resolved))
            if not ok:
                broken.append((os.path.relpath(page, root), line, target))
    return broken


def main(argv):
    if len(argv) != 2:
        print("usage: markdown_links.py ROOT", file=sys.stderr)
        return 2
    broken = broken_links(argv[1])
    for page, line, target in broken:
        print(f"{page}:{line}: {target}")
    if broken:
        print(f"{len(broken)} link(s) lead nowhere", file=sys.stderr)
        return 1
    print("every link to the tree resolves")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
