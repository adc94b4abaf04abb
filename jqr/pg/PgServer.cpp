// What the display context asks of or tells the X server as a whole: the screen resolution,
// the font path and the handling of protocol errors.
#include "jqr/pg/Pg.h"

#include <stdio.h>
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/os.h"

namespace {

// Servers from this vendor release on report their screen size truthfully.
const int REAL_RESOLUTION_RELEASE = 5000;
// One printer's point in millimetres (1/72.27 inch).
const double MM_PER_POINT = 0.3514598;
const int ERROR_TEXT_MAX = 80;
const int CWD_MAX = 256;

} // namespace

// Pixels per printer's point from the size the server reports: 1920 pixels across 508 mm give 1920
// * 0.3514598 / 508, about 1.33. A server that reports no width gets 1.0, which also avoids the
// division by zero.
double _PGgetRealResolution(Display* display)
{
    int screen = DefaultScreen(display);
    int mm = DisplayWidthMM(display, screen);
    if (mm <= 0)
        return 1.0;
    return DisplayWidth(display, screen) * MM_PER_POINT / mm;
}

// For older servers the scale is estimated from fonts: the average line height of two 10-point
// fonts, divided by 10. Heights of 13 and 15 pixels give 28 / 2 / 10 = 1.4. A family that cannot
// be loaded is left out of the average, and with neither the result is 1.0.
double _PGgetResolution(Display* display)
{
    if (VendorRelease(display) >= REAL_RESOLUTION_RELEASE)
        return _PGgetRealResolution(display);
    static const char* const families[] = {"times", "helvetica"};
    int sum = 0, count = 0;
    for (const char* family : families) {
        char name[128];
        snprintf(name, sizeof name, "-*-%s-*-*-*-*-*-100-*-*-*-*-*-*", family);
        XFontStruct* font = XLoadQueryFont(display, name);
        if (!font)
            continue;
        sum += font->ascent + font->descent;
        count++;
        XFreeFont(display, font);
    }
    return count ? (double)sum / count / 10.0 : 1.0;
}

void _PGaddToFontPath(Display* display, _Err* err, const char* directory)
{
    char absolute[4096];
    // The X server opens font directories itself and knows nothing of this process's working
    // directory, so a relative name is completed first.
    if (!OSisAbsPath(directory)) {
        char cwd[CWD_MAX];
        if (!OSgetCwd(cwd, sizeof cwd))
            return;
        snprintf(absolute, sizeof absolute, "%s/%s", cwd, directory);
        directory = absolute;
    }
    int count = 0;
    char** path = XGetFontPath(display, &count);
    size_t length = strlen(directory);
    for (int i = 0; i < count; i++) {
        // Only the length of directory is compared, so an entry with a suffix, such as
        // "/a/fonts:unscaled" for "/a/fonts", counts as present and the path stays unchanged.
        if (!strncmp(path[i], directory, length)) {
            XFreeFontPath(path);
            return;
        }
    }
    char** longer = (char**)OScalloc(sizeof(char*) * (count + 1));
    if (!longer) {
        ERRraise(err, ENGINE_ERR_CANNOT_ALLOCATE, "x font path list");
        XFreeFontPath(path);
        return;
    }
    // Only pointers are copied: the strings still belong to path and directory, so path may be
    // freed only after XSetFontPath has used the new list.
    for (int i = 0; i < count; i++)
        longer[i] = path[i];
    longer[count] = (char*)directory;
    XSetFontPath(display, longer, count + 1);
    XFlush(display);
    OSfree(longer);
    XFreeFontPath(path);
}

// Returning lets the program go on after a protocol error, where Xlib's default handler would
// exit. An error handler must send no requests to the display; XGetErrorText sends none.
int _PGerrorHandler(Display* display, XErrorEvent* event)
{
    char text[ERROR_TEXT_MAX];
    XGetErrorText(display, event->error_code, text, sizeof text);
    ERRerr(nullptr, 2000, "Pg X ERROR: %s", text);
    return 0;
}
