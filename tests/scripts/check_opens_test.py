#!/usr/bin/env python3
"""The guard of opens on what the compiler made of the sources in tests/fixtures/opens: each
is compiled as the test build compiles (two of them as one unit, as a module is), and the guard
must name each call outside the doors, pass the door's own, and report the allow list's entry
that allows nothing. Usage: check_opens_test.py GUARD FIXTURE COMPILER"""
import os
import subprocess
import sys
import tempfile

guard, fixture, compiler = sys.argv[1:4]
fixture = os.path.realpath(fixture)
# The engine's header is the checkout's, three folders above the fixture.
FLAGS = ["-std=c++17", "-O1", "-g1", "-c", "-I", os.path.dirname(os.path.dirname(os.path.dirname(fixture)))]
# Compiled one by one, as a tool's sources are; the rest as one unit.
SINGLE = ["lib/reads.cpp", "lib/allowed_once.cpp", "lib/literals.cpp", "lib/library_calls.cpp",
          "lib/other_ways.cpp", "lib/engine_writes.cpp", "platform/ostrel/readdoor.cpp"]
UNIT = ["lib/after_and.cpp", "lib/made_stream.cpp", "lib/filebuf.cpp"]
EXPECTED = """\
check-opens: lib/after_and.cpp:6 calls fopen outside the reading and save doors
check-opens: lib/allowed_once.cpp (lines 6, 11) calls fopen outside the reading and save doors; the allow list has 1 of them
check-opens: lib/engine_writes.cpp:11 calls OSfopenWrite outside the reading and save doors
check-opens: lib/engine_writes.cpp:16 calls OSopenWrite outside the reading and save doors
check-opens: lib/filebuf.cpp:6 calls std::fstream outside the reading and save doors
check-opens: lib/library_calls.cpp:10 calls XrmGetFileDatabase outside the reading and save doors
check-opens: lib/library_calls.cpp:17 calls XReadBitmapFile outside the reading and save doors
check-opens: lib/library_calls.cpp:23 calls mkstemp outside the reading and save doors
check-opens: lib/library_calls.cpp:28 calls mmap outside the reading and save doors
check-opens: lib/literals.cpp:6 calls fopen outside the reading and save doors
check-opens: lib/made_stream.cpp:6 calls std::fstream outside the reading and save doors
check-opens: lib/other_ways.cpp:18 calls syscall outside the reading and save doors
check-opens: lib/other_ways.cpp:23 calls dlsym outside the reading and save doors
check-opens: lib/other_ways.cpp:27 calls std::filesystem::copy_file outside the reading and save doors
check-opens: lib/other_ways.cpp:31 calls truncate outside the reading and save doors
check-opens: lib/other_ways.cpp:36 calls posix_spawn_file_actions_addopen outside the reading and save doors
check-opens: lib/other_ways.cpp:41 calls shm_open outside the reading and save doors
check-opens: lib/other_ways.cpp:46 calls dlopen outside the reading and save doors
check-opens: lib/other_ways.cpp:51 calls png_image_begin_read_from_file outside the reading and save doors
check-opens: lib/other_ways.cpp:52 calls snd_input_stdio_open outside the reading and save doors
check-opens: lib/other_ways.cpp:53 calls afOpenFile outside the reading and save doors
check-opens: lib/other_ways.cpp:54 calls cupsFileOpen outside the reading and save doors
check-opens: lib/reads.cpp:7 calls fopen outside the reading and save doors
check-opens: the allow list's entry lib/reads.cpp open allows nothing
"""


def compile_to(source, target):
    os.makedirs(os.path.dirname(target), exist_ok=True)
    subprocess.run([compiler] + FLAGS + [source, "-o", target], check=True)


with tempfile.TemporaryDirectory() as build:
    for source in SINGLE:
        compile_to(os.path.join(fixture, source),
                   os.path.join(build, "CMakeFiles", "fixture.dir", source + ".o"))
    unit = os.path.join(build, "CMakeFiles", "module.dir", "Unity", "unity_0_cxx.cxx")
    os.makedirs(os.path.dirname(unit))
    with open(unit, "w", encoding="utf-8") as text:
        text.writelines(f'#include "{os.path.join(fixture, s)}"\n' for s in UNIT)
    compile_to(unit, unit + ".o")
    run = subprocess.run([guard, build, fixture], capture_output=True, text=True)
    if run.stdout != EXPECTED or run.returncode != 1:
        print(f"status {run.returncode}, expected 1; said:\n{run.stdout}{run.stderr}"
              f"expected:\n{EXPECTED}")
        sys.exit(1)
