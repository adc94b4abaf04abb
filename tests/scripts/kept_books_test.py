#!/usr/bin/env python3
"""A manual a user compiled into the sample online-book library, as README's "Compiling your own
manual" does, is still there, listed and found after the build makes the library again (as it
does whenever the book compiler changes), and so is a shelf of the user's own.
Usage: kept_books_test.py SOURCE_DIR BOOKC IDXQUERY"""
import os
import subprocess
import sys
import tempfile

source, bookc, idxquery = sys.argv[1:4]
library_script = os.path.join(source, "scripts/books/brevia-library")
MANUAL = """<!DOCTYPE article PUBLIC "-//OASIS//DTD DocBook V4.1//EN">
<article><title>Frob Manual</title>
<sect1><title>Configuring frob</title><para>Frobnicate the widget carefully.</para></sect1>
</article>
"""
LINE = '<BOOK name=frob alias="Frob Manual">\n'


def run(*argv):
    done = subprocess.run(argv, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"{' '.join(argv)} failed ({done.returncode}):\n{done.stderr}")
    return done.stdout


def check(what, holds):
    if not holds:
        sys.exit(f"not kept: {what}")


with tempfile.TemporaryDirectory() as work:
    lib = os.path.join(work, "brevia")
    run(library_script, bookc, lib)
    shelf = os.path.join(lib, "KWB_bookshelves/manuals")
    manual = os.path.join(work, "frob.sgml")
    with open(manual, "w") as f:
        f.write(MANUAL)
    run(bookc, "compile", "-t", "toc=chapter,sect1:10", shelf, "frob", manual)
    figures = os.path.join(shelf, "books/frob/figures")
    os.makedirs(figures)
    with open(os.path.join(figures, "frobpic.gif"), "wb") as f:
        f.write(b"GIF87a")
    with open(os.path.join(shelf, "booklist.txt"), "a") as f:
        f.write(LINE)
    run(bookc, "collection", "-e", "sect", "-e", "sect1", "-e", "refsect1=sect", "-e", "chapter",
        shelf)
    own = os.path.join(lib, "KWB_bookshelves/mine/books")
    os.makedirs(own)

    run(library_script, bookc, lib)

    check("the book's folder", os.path.isdir(os.path.join(shelf, "books/frob")))
    check("its figure", os.path.isfile(os.path.join(figures, "frobpic.gif")))
    with open(os.path.join(shelf, "booklist.txt")) as f:
        listed = f.read()
    check("its booklist line", LINE in listed)
    check("the build's own books", "name=manpage" in listed)
    check("the user's shelf", os.path.isdir(own))
    check("the library beside it, gone once merged", not os.path.exists(lib + ".previous"))
    found = run(idxquery, shelf, "frob", "frobnicate")
    check(f"its words ({found.strip()})", "hits 1" in found)
