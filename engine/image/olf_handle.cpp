/* Stroke-font handles: choosing a family from a font name, opening its file, sizes, and the
 * characters' points and metrics. */
#include <stdio.h>

#include <initializer_list>
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/image/olf_private.h"

namespace {

enum { PATH_FONT = 98, OLF_SIZE_MIN = 300, OLF_SIZE_MAX = 20000 };

const double WORKING_SIZE = 0.7;

bool containsAny(const char* name, const char* a, const char* b, const char* c = nullptr,
                 const char* d = nullptr)
{
    // Unused words are null and skipped. strstr minds upper and lower case, so "Bold" does not
    // match "bold".
    for (const char* word : {a, b, c, d})
        if (word && strstr(name, word))
            return true;
    return false;
}

/* The points and metrics of one character at the handle's size. */
OlfPoint* strokes(OlfHandle* handle, char c, bool wantPoints, double* width, double* height,
                  int* count)
{
    // The unsigned cast keeps characters above 127 from becoming negative codes. A handle size of
    // 1000 asks for a working size of 700.
    OlfPoint* list =
        olf_get_strokes(handle->font, 0, 0, (unsigned char)c, (int)(handle->size * WORKING_SIZE), 0,
                        0, wantPoints, width, height, count);
    *height = handle->size;
    // The scale differs from 1 when the requested size was clamped or had a fraction. For size 150
    // the character is made at 300 and then halved, its metrics included.
    if (handle->scale != 1) {
        for (int i = 0; i < *count; i++) {
            // A separator's x is a marker and its y a stroke kind, so scaling would hide the end
            // of the stroke.
            if (list[i].x == OLF_SEPARATOR)
                continue;
            list[i].x *= handle->scale;
            list[i].y *= handle->scale;
        }
        *width *= handle->scale;
        *height *= handle->scale;
    }
    return list;
}

} // namespace

OlfHandle* OLFnew(void)
{
    OlfHandle* handle = (OlfHandle*)OScalloc(sizeof(OlfHandle));
    // The scale is 1 from the start, but size stays 0 until OLFsetFontSize is called, and there is
    // no font yet.
    if (handle)
        handle->scale = 1;
    return handle;
}

void OLFdestroy(OlfHandle* handle)
{
    if (!handle)
        return;
    OFontClose(handle->font);
    OSfree(handle);
}

void OLFcleanupGlobals(void)
{
    olfLastGlyph = -1;
}

int OLFopenFont(OlfHandle* handle, const char* face, char bold, char italic)
{
    // Each flag becomes a string for the path: 'b' gives "b", 0 an empty one.
    char boldText[2] = {bold, '\0'}, italicText[2] = {italic, '\0'};
    char path[PATH_BUFSIZE];
    FILE* file = nullptr;
    const char* data = OSgetDataDir();
    // The error report below uses path even when no data directory was found, so it must hold a
    // string by then.
    path[0] = '\0';
    if (data && PATHsprintf(path, PATH_FONT, data, face, boldText, italicText))
        file = OSfopen(path, "rb");
    if (!file) {
        ERRraise(nullptr, ENGINE_ERR_FILE_UNREADABLE, path);
        // A failed open also drops the previous font; OLFgetStrokes then answers with a null list
        // and zero metrics.
        OFontClose(handle->font);
        handle->font = nullptr;
        return 1;
    }
    OFontClose(handle->font);
    handle->font = OFontRead(file);
    OSfclose(file);
    return 0;
}

int OLFsetFont(OlfHandle* handle, const char* name)
{
    const char* family = "helv";
    char bold = 0, italic = 0;
    // The symbol family is chosen first and ignores weight and slant. Otherwise "complex" sets
    // both flags, and a name with both "mono" and "roman" becomes cour because that test comes
    // first.
    if (containsAny(name, "symb", "zapf")) {
        family = "symb";
    } else {
        if (containsAny(name, "bold", "demi", "triplex", "complex"))
            bold = 'b';
        if (containsAny(name, "ital", "slant", "complex"))
            italic = 'i';
        if (containsAny(name, "cour", "mono"))
            family = "cour";
        else if (containsAny(name, "time", "roman"))
            family = "time";
    }
    OFontClose(handle->font);
    // OLFopenFont closes the handle's font as well, so the pointer must be cleared or the font
    // would be freed twice.
    handle->font = nullptr;
    return OLFopenFont(handle, family, bold, italic);
}

int OLFsetFontSize(OlfHandle* handle, double size)
{
    handle->size = size < OLF_SIZE_MIN   ? (int32_t)OLF_SIZE_MIN
                   : size > OLF_SIZE_MAX ? (int32_t)OLF_SIZE_MAX
                                         : (int32_t)size;
    // Dividing by the clamped whole number keeps what clamping and truncation took away: 40000
    // gives size 20000 and scale 2.
    handle->scale = size / handle->size;
    return 0;
}

OlfPoint* OLFgetStrokes(OlfHandle* handle, char c, double* width, double* height, int* count)
{
    if (!handle || !handle->font) {
        *width = *height = 0;
        *count = 0;
        return nullptr;
    }
    return strokes(handle, c, true, width, height, count);
}

int OLFgetAttributes(OlfHandle* handle, char c, double* width, double* height)
{
    if (!handle || !handle->font) {
        *width = *height = 0;
        return 1;
    }
    int count = 0;
    // Going through strokes scales the metrics just as OLFgetStrokes does.
    strokes(handle, c, false, width, height, &count);
    return 0;
}
