// Reading the viewer's request property: within a bound, only in the requests' own type and
// format. The server deletes the property only when all of it was read, so one that grew past
// the first read is read again whole, and one past the bound from its end.
#include "locations/brevia/BreviaRequest.h"

#include <X11/Xlib.h>

#include <algorithm>

namespace {

// A request is one line of text; the property holds those that clients appended since the
// viewer last took it.
const long kRequestLongs = 16384;
const long kPropertyLongs = 64 * kRequestLongs;

struct Read {
    bool ok = false;
    bool ours = false;
    unsigned long after = 0;
};

Read readProperty(Display* display, Window window, Atom property, long offset, long longs,
                  std::string* text)
{
    Read r;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned char* data = nullptr;
    r.ok = XGetWindowProperty(display, window, property, offset, longs, True, AnyPropertyType,
                              &type, &format, &count, &r.after, &data) == Success;
    r.ours = r.ok && data && type == property && format == 8;
    if (r.ours)
        text->assign(reinterpret_cast<const char*>(data), count);
    else if (r.ok && type == None)
        text->clear();
    r.ok = r.ok && (r.ours || type == None);
    if (data)
        XFree(data);
    return r;
}

} // namespace

bool BreviaRequest::take(Display* display, Window window, Atom property, std::string* text)
{
    for (long longs = kRequestLongs;;) {
        Read r = readProperty(display, window, property, 0, longs, text);
        if (!r.ok || r.after == 0) {
            if (!r.ok)
                XDeleteProperty(display, window, property);
            return r.ok;
        }
        long total = static_cast<long>((text->size() + r.after + 3) / 4);
        if (total <= kPropertyLongs) {
            longs = total;
            continue;
        }
        Read tail =
            readProperty(display, window, property, total - kRequestLongs, kRequestLongs, text);
        if (!tail.ok || tail.after != 0)
            XDeleteProperty(display, window, property);
        return tail.ok;
    }
}
