// The path template table and its formatting.
#include "engine/base/path.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "engine/base/os.h"

// Turns a row number and its arguments into a path. PATHsprintf and PATHsnprintf differ only in
// the buffer size they hand to vfill, which formats the row's template, expands variables where
// the row asks for it, and copies the result out only when it fits whole. The table is constant,
// so calls share no state that changes here.
struct PathRow {
    // A printf format, so the caller's arguments must match it in number and type: row 0 takes two
    // strings, row 21 ("%s/vocab.%d") a string and an int.
    const char* text;
    bool resolve; // the filled template is expanded with OSresolvePath
};

// The position in the table is the number callers pass, so inserting or removing a row in the
// middle renumbers those after it. PATH_ROWS must grow with the table; a row without an
// initialiser would have a null text.
static const PathRow rows[PATH_ROWS] = {
    {"%s/%s", false},
    {"%s/books", false},
    {"%s/libidx", false},
    {"%s/books/%s", false},
    {"%s/books/%s/jqr", false},
    {"/tmp", false},
    {"%s/booklist.txt", false},
    {"%s/booklist.tmp", false},
    {"%s/books/%s/%s.sgm", false},
    {"%s/books/%s/%s.vdd", false},
    {"%s/books/%s/%s.emp", false},
    {"%s/books/%s/jqr/%s.lok", false},
    {"%s/books/%s/jqr/%s.edr", false},
    {"%s/books/%s/jqr/%s.dat", false},
    {"%s/books/%s/jqr/%s.tag", false},
    {"%s/books/%s/jqr/%s.tdr", false},
    {".tdr", false},
    {"%s/index/%s.stp", false},
    {"%s/index/%s.go", false},
    {"%s/books/%s/index", false},
    {"%s/vocab.dat", false},
    {"%s/vocab.%d", false},
    {"%s/vocab.bwd", false},
    {"%s/vocab.a", false},
    {"%s/index.dat", false},
    {"%s/index.%d", false},
    {"%s/index.tmp", false},
    {"%s/index.log", false},
    {"%s/AUTOSAVE", false},
    {"%s/BACKUP", false},
    {"%s/config/$LOCALE/styles/default.tv", true},
    {"%s/config/$LOCALE/styles/default.v", true},
    {"%s/config/$LOCALE/styles/default.rev", true},
    {"%s/config/$LOCALE/styles/default.pv", true},
    {"%s/books/%s/figures", false},
    {"%s/books/%s/figures/%s", false},
    {"%s/%s.%d", false},
    {"%s/bitmaps/%s.ab", false},
    {"%s/bitmaps/%s.bm", false},
    {"%s/config/$LOCALE/font.map", true},
    {"%s/icons/%s.bm", false},
    {"%s/tex/inputs/%s.tex", false},
    {"%s/icons/default.bm", false},
    {"%s/icons", false},
    {"%s/ps", false},
    {"%s/help/$LOCALE", true},
    {"%s/help/C", false},
    {"%s/dtds", false},
    {"%s/ents", false},
    {"default", false},
    {"%s/config/rgb.txt", false},
    {"%s/config/$LOCALE/v20.txt", true},
    {"%s/config/$LOCALE/errors.txt", true},
    {"%s/config/$LOCALE/msgs.txt", true},
    {"%s/config/$LOCALE/query.txt", true},
    {"%s/config/$LOCALE/%s.txt", true},
    {"%s/config/$LOCALE/notices/%s.txt", true},
    {"%s/config/$LOCALE/%s.x", true},
    {"%s/config/$LOCALE/%s.i", true},
    {"%s/config/$LOCALE", true},
    {"%s/config/$LOCALE/%s/%s.rc", true},
    {"map.txt", false},
    {"%s/books/%s/styles", false},
    {"%s/styles", false},
    {".v", false},
    {".tv", false},
    {".pv", false},
    {"%s/%s", false},
    {"%s/%s.v", false},
    {"%s/%s.tv", false},
    {"%s/%s.pv", false},
    {"%s/paths", false},
    {"%s/paths", false},
    {"%s.%d", false},
    {"%s/annots", false},
    {"%s/annots/%s/%s", false},
    {"%s/annots/%s/%s", false},
    {"%s/annots/%s/%s/index.cat", false},
    {"%s/annots/%s/%s/index.cat", false},
    {"%s/words", false},
    {"%s/words", false},
    {"%s/exports", false},
    {"%s/filters", false},
    {"%s/filters", false},
    {"%s/%s", false},
    {"footnote", false},
    {"table", false},
    {"annot", false},
    {"#toc-annot", false},
    {"#annot", false},
    {"#tags", false},
    {"#text-before", false},
    {"#text-after", false},
    {"#query", false},
    {"#header", false},
    {"#footer", false},
    {".jqrrc", false},
    {"%s/config/$LOCALE/cgm.map", true},
    {"%s/misc/%s%s%s.fnt", false},
};

// Has room for the terminator alone and is shared by callers, so nobody may write text into it.
static char emptyText[1];

static bool validRow(int row)
{
    return row >= 0 && row < PATH_ROWS;
}

// Needs a buffer of at least one byte, which the size check in vfill ensures before the first
// call.
static char* refuse(char* buffer)
{
    buffer[0] = '\0';
    return nullptr;
}

// Works in local arrays and touches the buffer only at the end, so an argument may itself point
// into the buffer being filled.
static char* vfill(char* buffer, int size, int row, va_list args)
{
    if (!buffer)
        return nullptr;
    if (!validRow(row))
        return emptyText;
    if (size <= 0)
        return nullptr;
    char filled[PATH_BUFSIZE + 1];
    int n = vsnprintf(filled, sizeof filled, rows[row].text, args);
    // vsnprintf returns the length the whole text needs, so 1025 or more means that filled holds a
    // cut path.
    if (n < 0 || n >= (int)sizeof filled)
        return refuse(buffer);
    if (!rows[row].resolve) {
        // n leaves out the terminator: with a size of 8, a path of 7 characters fits and one of 8
        // is refused.
        if (n >= size)
            return refuse(buffer);
        memcpy(buffer, filled, (size_t)n + 1);
        return buffer;
    }
    // One byte more than the buffer shows whether the expansion would have been cut.
    char expanded[PATH_BUFSIZE + 1];
    // The cap keeps room + 1 within expanded when the caller's size is larger, so an expanded path
    // has at most 1023 characters whatever the buffer.
    int room = size < PATH_BUFSIZE ? size : PATH_BUFSIZE;
    OSresolvePath(filled, expanded, room + 1);
    size_t length = strlen(expanded);
    // With a size of 8 the expansion gets 9 bytes; a length of 8 then means that the path and its
    // terminator would not fit.
    if ((int)length >= room)
        return refuse(buffer);
    memcpy(buffer, expanded, length + 1);
    return buffer;
}

char* PATHsprintf(char* buffer, int row, ...)
{
    va_list args;
    va_start(args, row);
    char* result = vfill(buffer, PATH_BUFSIZE, row, args);
    va_end(args);
    return result;
}

char* PATHsnprintf(char* buffer, int size, int row, ...)
{
    va_list args;
    va_start(args, row);
    char* result = vfill(buffer, size, row, args);
    va_end(args);
    return result;
}

const char* PATHget(int row, int* status)
{
    if (status)
        *status = 0;
    // A row out of range is told apart by its empty text, not by the status; no template in the
    // table is empty.
    return validRow(row) ? rows[row].text : emptyText;
}
