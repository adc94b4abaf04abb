/*
 * Turns the library's error numbers into text, for callers that want the string and for printing
 * the current VSKerrno to stderr. System numbers go to strerror, the library's own codes index a
 * message table, and other values get a generic numbered text.
 */
#include "image/vskI.h"
#include "platform/ostrel/gettxt.h"

#include <cstdio>
#include <cstring>

namespace {

// A message catalogue id and the text handed to gettxt along with it.
struct ErrorRow {
    const char* id;
    const char* text;
};

// Codes 500 to 515, in order.
const ErrorRow errorTable[] = {
    {"uxkwbvesk:40", "read/write mode not supported"},
    {"uxkwbvesk:41", "could not allocate memory"},
    {"uxkwbvesk:42", "bad magic number - file may not be image file"},
    {"uxkwbvesk:43", "unreconized raster encoding"},
    {"uxkwbvesk:44", "unreconized image type"},
    {"uxkwbvesk:45", "row or channel number out of range"},
    {"uxkwbvesk:46", "image dimension out of range"},
    {"uxkwbvesk:47", "image not opened for reading"},
    {"uxkwbvesk:48", "unsupported bytes per pixel value"},
    {"uxkwbvesk:49", "image not opened for writing"},
    {"uxkwbvesk:50", "read row function failed"},
    {"uxkwbvesk:51", "less data read than expected"},
    {"uxkwbvesk:52", "unable to write all data"},
    {"uxkwbvesk:53", "invalid file descriptor"},
    {"uxkwbvesk:54", "cannot seek on file descriptor"},
    {"uxkwbvesk:248", "write mode not allowed"},
};
const int nerr = int(sizeof errorTable / sizeof errorTable[0]);
const int systemErrors = 136;

} // namespace

const char* vskErrorString(int err)
{
    // Numbers below 136 belong to the system. Code 505 is row 5 of the table, while 200 or 516
    // falls through to the numbered text.
    if (err >= 0 && err < systemErrors)
        return strerror(err);
    if (err >= VSK_E_MODE && err < VSK_E_MODE + nerr)
        return gettxt(errorTable[err - VSK_E_MODE].id, errorTable[err - VSK_E_MODE].text);
    // Shared by all calls, so a returned text lasts only until the next unknown code.
    static char text[128];
    snprintf(text, sizeof text, gettxtFormat("uxkwbvesk:55", "error code %d"), err);
    return text;
}

void vskPerror(const char* prefix)
{
    const char* text = vskErrorString(VSKerrno);
    if (prefix && *prefix)
        fprintf(stderr, "%s: %s\n", prefix, text);
    else
        fprintf(stderr, "%s\n", text);
}
