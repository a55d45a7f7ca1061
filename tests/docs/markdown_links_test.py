#!/usr/bin/env python3
"""The link check finds the links that lead nowhere, and only those: each
case is a small tree of pages and the broken links it must report."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import markdown_links  # noqa: E402

# (what the case shows, {path: text}, [(page, line, target)] reported)
CASES = [
    ("a page and a picture that are there",
     {"README.md": "See [the guide](docs/guide.md).\n![shot](docs/a.png)\n",
      "docs/guide.md": "# Guide\n", "docs/a.png": ""},
     []),
    ("a page and a picture that are not",
     {"README.md": "See [the guide](docs/guide.md).\n\n![shot](docs/a.png)\n"},
     [("README.md", 1, "docs/guide.md"), ("README.md", 3, "docs/a.png")]),
    ("a link relative to the page that holds it",
     {"docs/cli.md": "[json](json.md), [back](../README.md), [not here](docs/json.md)\n",
      "docs/json.md": "", "README.md": ""},
     [("docs/cli.md", 1, "docs/json.md")]),
    ("a link from the tree's root, and one leaving the tree",
     {"docs/a.md": "[root](/README.md) [out](../../outside.md)\n", "README.md": ""},
     [("docs/a.md", 1, "../../outside.md")]),
    ("a link whose text runs over two lines is reported on its first",
     {"README.md": "one\nsee [the\nguide](gone.md) now\n"},
     [("README.md", 2, "gone.md")]),
    ("the web's links are not the tree's",
     {"README.md": "[a](https://example.org/x.md) [b](mailto:a@example.org) [c](//example.org/y)\n"},
     []),
    ("links inside code are examples, not links",
     {"README.md": "```\n[a](fenced.md)\n```\n\n    [b](indented.md)\n\nsome `[c](span.md)` text\n"
                   "~~~~\n[d](tilde.md)\n~~~~\n[e](after.md)\n"},
     [("README.md", 11, "after.md")]),
    ("an indented line inside a paragraph is still the paragraph",
     {"README.md": "text that goes on\n    [a](wrapped.md)\n"},
     [("README.md", 2, "wrapped.md")]),
    ("headings of another page and of the same page",
     {"README.md": "[a](docs/dev.md#the-tool-for-windows) [b](docs/dev.md#layout)\n"
                   "[c](#licence) [d](#licensing)\n\n## Licence\n",
      "docs/dev.md": "# Dev\n## The tool for Windows\n"},
     [("README.md", 1, "docs/dev.md#layout"), ("README.md", 2, "#licensing")]),
    ("a heading's anchor drops its punctuation and code marks, keeps its hyphens",
     {"README.md": "[a](#ridewright-clis---json-output) [b](#a-b--c) [c](#step-2-build)\n\n"
                   "## ridewright-cli's `--json` output\n# A, b & c\n### Step 2: [build](x.md)\n",
      "x.md": ""},
     []),
    ("a heading said twice gets a number the second time",
     {"README.md": "[a](#notes) [b](#notes-1) [c](#notes-2)\n\n## Notes\n## Notes\n"},
     [("README.md", 1, "#notes-2")]),
    ("a heading inside code is no heading",
     {"README.md": "[a](#shell)\n\n```\n# shell\n```\n"},
     [("README.md", 1, "#shell")]),
    ("reference definitions, and a target in angle brackets with a title",
     {"README.md": "[a][x] [b](<docs/b c.md> \"B\")\n\n[x]: docs/gone.md\n", "docs/b c.md": ""},
     [("README.md", 3, "docs/gone.md")]),
    ("build trees and npm's packages hold no pages of the tree",
     {"build/README.md": "[a](gone.md)\n", "build-web/x.md": "[a](gone.md)\n",
      "tests/web/node_modules/p/README.md": "[a](gone.md)\n", "tests/build/x.md": "[a](gone.md)\n"},
     [(os.path.join("tests", "build", "x.md"), 1, "gone.md")]),
]


class MarkdownLinksTest(unittest.TestCase):
    def test_cases(self):
        for title, files, expected in CASES:
            with self.subTest(title), tempfile.TemporaryDirectory() as parent:
                root = os.path.join(parent, "tree")
                for path, text in files.items():
                    full = os.path.join(root, path)
                    os.makedirs(os.path.dirname(full), exist_ok=True)
                    with open(full, "w", encoding="utf-8") as f:
                        f.write(text)
                # A file beside the tree, so that a link leaving it finds
                # something and is refused for leaving, not for missing.
                with open(os.path.join(parent, "outside.md"), "w", encoding="utf-8") as f:
                    f.write("")
                self.assertEqual(sorted(markdown_links.broken_links(root)), sorted(expected))


if __name__ == "__main__":
    unittest.main()
