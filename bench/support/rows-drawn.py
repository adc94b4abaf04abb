#!/usr/bin/python3
"""Presses Return in the focused window and prints the milliseconds until a rectangle of a
window shows more than one colour (the first row of a results pane drawn there).

Usage: rows-drawn.py WINDOW X Y WIDTH HEIGHT [LIMIT_S]

The clock starts just before the key goes to the X server and stops at the first look at the
rectangle that finds it drawn; it looks every 2 ms, each look a few pixels' round trip, so
the figure is the program's time and not that of starting tools to press keys or take
pictures. Exits 1 with nothing printed when the rectangle stays plain for LIMIT_S seconds
(default 30).
"""
import ctypes
import sys
import time

XK_RETURN = 0xFF0D
ALL_PLANES = ~0 & 0xFFFFFFFFFFFFFFFF
Z_PIXMAP = 2


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, as far as the pixels need.
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
    ]


def load(soname):
    try:
        return ctypes.CDLL(soname)
    except OSError:
        sys.exit(f"rows-drawn: {soname} is missing")


xlib = load("libX11.so.6")
xtst = load("libXtst.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xlib.XKeysymToKeycode.restype = ctypes.c_ubyte
xlib.XFlush.argtypes = [ctypes.c_void_p]
xlib.XGetImage.restype = ctypes.POINTER(XImage)
xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                           ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
xlib.XFree.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
# A window being reshaped may refuse a picture for a moment: the error is not fatal, the look
# counts as plain and the next one is taken.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
xlib.XSetErrorHandler.argtypes = [ERROR_HANDLER.__class__]
xlib.XSetErrorHandler(ERROR_HANDLER)


def plain(display, window, x, y, width, height):
    """True when every pixel of the rectangle has one colour (or it cannot be read)."""
    image = xlib.XGetImage(display, window, x, y, width, height, ALL_PLANES, Z_PIXMAP)
    if not image:
        return True
    img = image.contents
    width, height, stride = img.width, img.height, img.bytes_per_line
    pixel = img.bits_per_pixel // 8
    data = ctypes.string_at(img.data, stride * height)
    xlib.XFree(img.data)
    xlib.XFree(image)
    line = data[0:pixel] * width
    return all(data[r * stride:r * stride + len(line)] == line for r in range(height))


def main():
    if len(sys.argv) == 2 and sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return
    if len(sys.argv) > 1 and sys.argv[1].startswith("-"):
        print(f"rows-drawn: {sys.argv[1]} is no option\n{__doc__}", file=sys.stderr)
        sys.exit(2)
    if len(sys.argv) not in (6, 7):
        print(f"rows-drawn: expected WINDOW X Y WIDTH HEIGHT and an optional limit\n{__doc__}",
              file=sys.stderr)
        sys.exit(2)
    window = int(sys.argv[1], 0)
    x, y, width, height = (int(a) for a in sys.argv[2:6])
    limit_ns = int(float(sys.argv[6] if len(sys.argv) == 7 else 30) * 1e9)
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("rows-drawn: cannot open the X display")
    key = xlib.XKeysymToKeycode(display, XK_RETURN)
    start = time.monotonic_ns()
    xtst.XTestFakeKeyEvent(display, key, 1, 0)
    xtst.XTestFakeKeyEvent(display, key, 0, 0)
    xlib.XFlush(display)
    while time.monotonic_ns() - start < limit_ns:
        if not plain(display, window, x, y, width, height):
            print((time.monotonic_ns() - start) // 1000000)
            return 0
        time.sleep(0.002)
    return 1


sys.exit(main())
