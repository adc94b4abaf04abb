// Root-window properties and cut buffer 0: text shared with the engine's other instances on
// the same display.
#include "jqr/pg/Pg.h"

#include <X11/Xatom.h>

namespace {

// A property read asks for at most this many 32-bit units (64 KB).
const long PROPERTY_READ_UNITS = 16384;

} // namespace

// Replaces whatever the property held; length counts bytes, and a closing zero is stored only if
// the caller counts it in. The change waits in Xlib's output buffer until something flushes it or
// reads from the server.
void Pg::setProperty(const char* name, const unsigned char* data, long length)
{
    Atom atom = XInternAtom(display, name, False);
    XChangeProperty(display, rootWindow, atom, XA_STRING, 8, PropModeReplace, data, (int)length);
}

void Pg::appendProperty(const char* name, const unsigned char* data, long length)
{
    Atom atom = XInternAtom(display, name, False);
    // An append must match the type and format already stored, or the server answers BadMatch;
    // XA_STRING with 8 bits is what setProperty writes.
    XChangeProperty(display, rootWindow, atom, XA_STRING, 8, PropModeAppend, data, (int)length);
}

void Pg::clearProperty(const char* name)
{
    // With True the atom is looked up but not created, so clearing a name nobody has used yields
    // None and sends no delete.
    Atom atom = XInternAtom(display, name, True);
    if (atom != None)
        XDeleteProperty(display, rootWindow, atom);
}

// Returns 1 with a value the caller must release with XFree, or 0 with both outputs untouched.
// Either output may be null, so a call with two nulls only tests that the property holds
// something.
int Pg::getProperty(const char* name, unsigned char** data, long* length)
{
    Atom atom = XInternAtom(display, name, False);
    if (atom == None)
        return 0;
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    if (XGetWindowProperty(display, rootWindow, atom, 0, PROPERTY_READ_UNITS, False, XA_STRING,
                           &type, &format, &count, &after, &value) != Success)
        return 0;
    // A property that is missing or of another type still reports Success, so the count is what
    // tells that there is text.
    if (!value || count == 0) {
        if (value)
            XFree(value);
        return 0;
    }
    if (data)
        *data = value;
    else
        XFree(value);
    if (length)
        *length = (long)count;
    return 1;
}

void Pg::setClipboard(const unsigned char* data, long length)
{
    XStoreBuffer(display, (const char*)data, (int)length, 0);
}

void Pg::clearClipboard()
{
    XStoreBuffer(display, "", 0, 0);
}

// Unlike getProperty, this writes both outputs even when the buffer is empty: a length of 0 comes
// with the return value 0. A non-null result is the caller's to XFree.
int Pg::getClipboard(unsigned char** data, long* length)
{
    int count = 0;
    char* value = XFetchBuffer(display, &count, 0);
    if (length)
        *length = count;
    if (data)
        *data = (unsigned char*)value;
    else if (value)
        XFree(value);
    return value && count > 0;
}
