// The scrolled window's drawing canvas, made on first use, and the operations on it.
#include "jqr/mgr/MgrCanvas.h"
#include "jqr/mgr/MgrSwin.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "jqr/pg/Pg.h"

// Makes the canvas once and returns the same one from then on, whatever name is passed later. The
// result is null only while there is no widget and no canvas.
MgrCanvas* MgrSwin::getCanvas(const char* name)
{
    if (canvas || !widget)
        return canvas;
    char canvasName[MGR_SWIN_NAME_MAX + 1];
    if (!name) {
        // "browser_scrollwin" gives "browser_draw".
        char base[MGR_SWIN_NAME_MAX + 1];
        // Worked on as a copy, because the cut writes into it. The cut is at the first underscore,
        // so "my_view_scrollwin" gives "my_draw".
        snprintf(base, sizeof base, "%s", XtName(widget));
        if (char* underscore = strchr(base, '_'))
            *underscore = 0;
        // The 5 is the length of "_draw", so the base may fill 58 characters.
        snprintf(canvasName, sizeof canvasName, "%.*s_draw", MGR_SWIN_NAME_MAX - 5, base);
        name = canvasName;
    }
    canvas = new MgrCanvas(name, pg, this);
    canvas->map();
    canvas->setSelfDestroy(0);
    return canvas;
}

// Canvas events go through here, apart from the scroll slots of the other overload. Like the
// methods below, it creates the canvas if there is none yet.
void MgrSwin::addCallback(int kind, MgrEventProc fn, void* data)
{
    if (MgrCanvas* c = getCanvas(nullptr))
        c->addCallback(kind, fn, data);
}

void MgrSwin::removeCallback(int kind, MgrEventProc fn, void* data)
{
    if (MgrCanvas* c = getCanvas(nullptr))
        c->removeCallback(kind, fn, data);
}

void MgrSwin::setDrawingBackground(const char* colour)
{
    if (MgrCanvas* c = getCanvas(nullptr))
        c->setBackground(colour);
}

// The origin is reported as 0, 0, and without a canvas the size is 0 too. Null outputs are
// skipped.
void MgrSwin::getDrawingRect(WinObj** canvasOut, short* x, short* y, short* width, short* height)
{
    MgrCanvas* c = getCanvas(nullptr);
    int w = 0, h = 0;
    if (c)
        c->getGeometry(nullptr, nullptr, &w, &h);
    if (canvasOut)
        *canvasOut = c;
    if (x)
        *x = 0;
    if (y)
        *y = 0;
    if (width)
        *width = (short)w;
    if (height)
        *height = (short)h;
}

void MgrSwin::setDrawingRectSize(short width, short height)
{
    if (MgrCanvas* c = getCanvas(nullptr))
        c->resize(width, height);
}

void MgrSwin::startDrawingWait()
{
    if (MgrCanvas* c = getCanvas(nullptr))
        c->startWait();
}

void MgrSwin::endDrawingWait()
{
    if (MgrCanvas* c = getCanvas(nullptr))
        c->endWait();
}

void MgrSwin::setDrawingCursor(const char* name)
{
    if (MgrCanvas* c = getCanvas(nullptr))
        c->setCursor(name);
}

int MgrSwin::getMouse(_MgrEvent* event)
{
    MgrCanvas* c = getCanvas(nullptr);
    return c ? c->getMouse(event) : 0;
}

// Shifts the drawn pixels by dx and dy, positive to the right and down, and clears the strips left
// bare. The clearing sends no Expose events, so the caller has to draw the strips. Nothing happens
// before the canvas has a window.
void MgrSwin::scrollView(int dx, int dy, int width, int height)
{
    MgrCanvas* c = getCanvas(nullptr);
    if (!c || !c->widget || !XtWindow(c->widget) || width <= 0 || height <= 0)
        return;
    Display* display = XtDisplay(c->widget);
    Window window = XtWindow(c->widget);
    GC gc = pg->gc;
    // A move of the whole size or more keeps nothing: all is cleared (X reads a width or
    // height of 0 as "to the edge", so no empty copy may be asked for).
    if (dy > 0) {
        // For dy = 30 and height 100, rows 0 to 69 move to 30 to 99 and rows 0 to 29 are cleared.
        if (dy < height)
            XCopyArea(display, window, window, gc, 0, 0, width, height - dy, 0, dy);
        XClearArea(display, window, 0, 0, width, std::min(dy, height), False);
    }
    // Works on the result of the vertical move, so a diagonal scroll is made in two steps.
    if (dx > 0) {
        if (dx < width)
            XCopyArea(display, window, window, gc, 0, 0, width - dx, height, dx, 0);
        XClearArea(display, window, 0, 0, std::min(dx, width), height, False);
    }
    if (dy < 0) {
        if (-dy < height)
            XCopyArea(display, window, window, gc, 0, -dy, width, height + dy, 0, 0);
        // For dy = -30 and height 100 the cleared part starts at row 70; for dy = -150 it starts
        // at 0 and covers everything.
        int top = std::max(height + dy, 0);
        XClearArea(display, window, 0, top, width, height - top, False);
    }
    if (dx < 0) {
        if (-dx < width)
            XCopyArea(display, window, window, gc, -dx, 0, width + dx, height, 0, 0);
        // The same towards the left: the strip runs from here to the right edge of the area.
        int left = std::max(width + dx, 0);
        XClearArea(display, window, left, 0, width - left, height, False);
    }
}
