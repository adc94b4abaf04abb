// The bitmap and cursor caches: named X bitmaps from the data directory and cursors, loaded
// once per display context and shared by every window.
#include "jqr/pg/Pg.h"

#include <X11/Xmu/Drawing.h>
#include <X11/cursorfont.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/stp.h"
#include "engine/base/str.h"
#include "platform/ostrel/readdoor.h"

namespace {

const int CURSOR_SETTING_MAX = 256;
// A bitmap file is text of a few kilobytes; the about box's picture the largest.
const size_t BITMAP_FILE_BOUND = 4u << 20;

// The entry of a bitmap that could not be read: its name is reported once, not at every
// redraw that asks for it again.
_PgPixmap unreadable {};

struct NamedCursor {
    const char* name;
    unsigned int shape;
};

const NamedCursor namedCursors[] = {
    {"arrow", XC_arrow},
    {"cross", XC_cross},
    {"watch", XC_watch},
    {"hand", XC_hand2},
    {"diamond_cross", XC_diamond_cross},
};

} // namespace

// The file for a named bitmap: the given path, then the bitmaps folder, then the icons
// folder as named and lower-cased.
const char* Pg::_bitmapFile(const char* name, const char* path, char* buffer)
{
    if (path && OSfile(path) == 1)
        return path;
    const char* dir = dataDir ? dataDir : "";
    if (PATHsnprintf(buffer, PATH_BUFSIZE, 38, dir, name) && OSfile(buffer) == 1)
        return buffer;
    if (!PATHsnprintf(buffer, PATH_BUFSIZE, 40, dir, name))
        return nullptr;
    if (OSfile(buffer) != 1)
        strxlate(strXtab_lower, buffer);
    return buffer;
}

int Pg::_readBitmap(const char* path, Pixmap* bitmap, unsigned* width, unsigned* height)
{
    // Read through the door, so that a pipe or a device in the file's place is refused at once.
    std::string text;
    if (!RDreadWhole(path, BITMAP_FILE_BOUND, text) || text.empty())
        return 0;
    FILE* in = fmemopen(&text[0], text.size(), "r");
    unsigned char* bits = nullptr;
    int hotX, hotY;
    bool read = in && XmuReadBitmapData(in, width, height, &bits, &hotX, &hotY) == BitmapSuccess;
    if (in)
        fclose(in);
    *bitmap = read ? XCreateBitmapFromData(display, rootWindow, (char*)bits, *width, *height) : 0;
    if (bits)
        XFree(bits);
    return *bitmap != 0;
}

int Pg::cacheBitmap(const char* name, const char* path, _PgPixmap** out, unsigned long foreground,
                    unsigned long background)
{
    if (!bitmapCache)
        bitmapCache = STRPOOLnew(0);
    _PgPixmap* entry = (_PgPixmap*)STRPOOLfind(bitmapCache, name);
    if (entry == &unreadable)
        return 0;
    if (!entry) {
        char buffer[PATH_BUFSIZE];
        const char* file = _bitmapFile(name, path, buffer);
        bool found = file && OSfile(file) == 1;
        Pixmap bitmap;
        unsigned width, height;
        if (!found || !_readBitmap(file, &bitmap, &width, &height)) {
            ERRraise(err, PG_ERR_BITMAP_UNREADABLE, found ? file : name);
            STRPOOLadd(bitmapCache, name, &unreadable);
            return 0;
        }
        entry = new _PgPixmap {
            bitmap, bitmap, 0, nullptr, (unsigned short)width, (unsigned short)height};
        STRPOOLadd(bitmapCache, name, entry);
    }
    if ((foreground || background) && depth != 1 && entry->pixmap == entry->bitmap)
        entry->pixmap =
            _colourCopy(entry->bitmap, entry->width, entry->height, foreground, background);
    if (out)
        *out = entry;
    return 1;
}

int Pg::cacheCursor(const char* name, _PgCursor** out)
{
    if (!cursorCache)
        cursorCache = STRPOOLnew(0);
    _PgCursor* entry = (_PgCursor*)STRPOOLfind(cursorCache, name);
    if (!entry) {
        char setting[CURSOR_SETTING_MAX], value[CURSOR_SETTING_MAX];
        snprintf(setting, sizeof setting, "%sCursor", name);
        const char* shapeName = name;
        if (getResource(setting, value, sizeof value) && value[0])
            shapeName = value;
        Cursor cursor = None;
        for (const NamedCursor& shape : namedCursors)
            if (!strcmp(shapeName, shape.name))
                cursor = XCreateFontCursor(display, shape.shape);
        if (cursor == None) {
            _PgPixmap* bitmap;
            if (!cacheBitmap(shapeName, nullptr, &bitmap, 0, 0))
                return 0;
            XColor black = {}, white = {};
            white.red = white.green = white.blue = 65535;
            cursor = XCreatePixmapCursor(display, bitmap->bitmap, bitmap->bitmap, &black, &white,
                                         bitmap->width / 2, bitmap->height / 2);
            if (cursor == None)
                return 0;
        }
        entry = new _PgCursor {cursor};
        STRPOOLadd(cursorCache, name, entry);
    }
    if (out)
        *out = entry;
    return 1;
}

void Pg::_freeCaches()
{
    char* name;
    void* data;
    STRPOOLstartSeq(bitmapCache);
    while (STRPOOLnextSeq(bitmapCache, &name, &data)) {
        _PgPixmap* entry = (_PgPixmap*)data;
        if (!entry || entry == &unreadable)
            continue;
        if (entry->pixmap != entry->bitmap)
            XFreePixmap(display, entry->pixmap);
        XFreePixmap(display, entry->bitmap);
        if (entry->insensitivePixmap)
            XFreePixmap(display, entry->insensitivePixmap);
        if (entry->image)
            XDestroyImage(entry->image);
        delete entry;
    }
    STRPOOLdestroy(bitmapCache);
    bitmapCache = nullptr;
    STRPOOLstartSeq(cursorCache);
    while (STRPOOLnextSeq(cursorCache, &name, &data)) {
        _PgCursor* entry = (_PgCursor*)data;
        if (!entry)
            continue;
        XFreeCursor(display, entry->cursor);
        delete entry;
    }
    STRPOOLdestroy(cursorCache);
    cursorCache = nullptr;
}
