#!/usr/bin/env python3
"""What each set-up script asks apt to install, seen through stand-ins for
apt-get, dpkg-query and sudo, so nothing is installed and nothing built.

    install_deps_test.py SOURCE_DIR

A player building the package must not be handed the page's compiler, a
browser, MinGW and Wine; scripts/test still needs every one of them.
"""
import os
import stat
import subprocess
import sys
import tempfile
import unittest

ROOT = None

# The toolchains of the other builds and the tests' own packages, none of
# which building the programs or their .deb needs.
OTHER_BUILDS = ["emscripten", "chromium", "g++-mingw-w64-x86-64-posix", "wine64", "libz-mingw-w64-dev",
                "nsis", "icoutils", "googletest", "libgtest-dev", "libbenchmark-dev", "xvfb", "python3-jsonschema"]
# What configuring and packaging the programs cannot do without.
PROGRAMS = ["build-essential", "cmake", "ninja-build", "qt6-base-dev", "libcli11-dev", "libpng-dev",
            "libturbojpeg0-dev", "zlib1g-dev", "dpkg-dev", "file", "help2man", "librsvg2-bin"]

# (command, packages it must ask for, packages it must not)
CASES = [
    (["scripts/package"], PROGRAMS, OTHER_BUILDS),
    (["scripts/install", "/nowhere"], PROGRAMS, OTHER_BUILDS),
    (["scripts/run"], PROGRAMS, OTHER_BUILDS),
    (["scripts/test"], PROGRAMS + OTHER_BUILDS, []),
    (["scripts/install-deps"], PROGRAMS + OTHER_BUILDS, []),
    (["scripts/install-deps", "--window"], PROGRAMS, OTHER_BUILDS),
    (["scripts/install-deps", "--tests"], PROGRAMS + ["libgtest-dev", "xvfb", "chromium", "python3-jsonschema", "man-db"],
     ["emscripten", "wine64", "g++-mingw-w64-x86-64-posix"]),
    (["scripts/install-deps", "--web"], ["cmake", "emscripten"], ["qt6-base-dev", "chromium", "wine64"]),
    (["scripts/install-deps", "--windows"], ["g++-mingw-w64-x86-64-posix", "wine64", "googletest", "dpkg-dev", "nsis",
                                             "librsvg2-bin", "icoutils"],
     ["qt6-base-dev", "emscripten", "chromium"]),
    (["scripts/install-deps", "--web", "--windows"], ["emscripten", "wine64"], ["qt6-base-dev", "chromium"]),
]

# dpkg-query says whether a package is installed as $INSTALLED says; apt-get
# writes what it was asked into $APT_LOG and fails the install, so that a
# script stops right after its install step.
STAND_INS = {
    "dpkg-query": '#!/bin/sh\n[ "$INSTALLED" = all ] && { echo "install ok installed"; exit 0; }\nexit 1\n',
    "apt-get": '#!/bin/sh\necho "$*" >> "$APT_LOG"\n[ "$1" = install ] && exit 42\nexit 0\n',
    "sudo": '#!/bin/sh\nexec "$@"\n',
}


class InstallDepsTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.bin = os.path.join(self.tmp.name, "bin")
        os.mkdir(self.bin)
        for name, text in STAND_INS.items():
            path = os.path.join(self.bin, name)
            with open(path, "w") as f:
                f.write(text)
            os.chmod(path, stat.S_IRWXU)
        self.log = os.path.join(self.tmp.name, "apt.log")

    def tearDown(self):
        self.tmp.cleanup()

    def run_script(self, command, installed="none"):
        if os.path.exists(self.log):
            os.remove(self.log)
        env = dict(os.environ, PATH=self.bin + os.pathsep + os.environ["PATH"], APT_LOG=self.log,
                   INSTALLED=installed)
        done = subprocess.run([os.path.join(ROOT, command[0])] + command[1:], env=env, cwd=self.tmp.name,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
        calls = []
        if os.path.exists(self.log):
            with open(self.log) as f:
                calls = [line.split() for line in f]
        return done, calls

    def requested(self, command):
        done, calls = self.run_script(command)
        installs = [call for call in calls if call[:1] == ["install"]]
        self.assertEqual(len(installs), 1, f"{command}: apt-get calls {calls}\n{done.stderr}")
        self.assertEqual(done.returncode, 42, f"{command} went on after a failed install:\n{done.stderr}")
        return {word for word in installs[0][1:] if not word.startswith("-")}

    def listed(self, *parts):
        done, calls = self.run_script(["scripts/install-deps", "--list", *parts])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(calls, [], "--list must install nothing")
        return set(done.stdout.split())

    def test_each_script_asks_for_what_its_builds_need(self):
        for command, wanted, unwanted in CASES:
            with self.subTest(" ".join(command)):
                asked = self.requested(command)
                self.assertEqual(sorted(set(wanted) - asked), [], "missing")
                self.assertEqual(sorted(asked & set(unwanted)), [], "not needed")

    def test_no_part_is_every_part(self):
        every = self.listed("--window") | self.listed("--tests") | self.listed("--web") | self.listed("--windows")
        self.assertEqual(self.listed(), every)
        self.assertEqual(self.requested(["scripts/install-deps"]), every)

    def test_nothing_to_install_calls_no_apt(self):
        for part in ([], ["--window"], ["--windows"]):
            with self.subTest(" ".join(part) or "all"):
                done, calls = self.run_script(["scripts/install-deps", *part], installed="all")
                self.assertEqual((done.returncode, calls, done.stdout), (0, [], ""))

    def test_an_unknown_part_is_refused_before_apt(self):
        for arg in ("--gui", "window", "-x"):
            with self.subTest(arg):
                done, calls = self.run_script(["scripts/install-deps", "--window", arg])
                self.assertEqual((done.returncode, calls), (2, []))
                self.assertIn(f"no part {arg}", done.stderr)


if __name__ == "__main__":
    ROOT = os.path.abspath(sys.argv.pop(1))
    unittest.main()
