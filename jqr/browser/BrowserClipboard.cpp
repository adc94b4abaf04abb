// Handing the selection to other programs: PRIMARY and CLIPBOARD, and the book location in the
// root-window property "SGML_LOC" that views of the same book and root read back.
#include <X11/Intrinsic.h>

#include <stdio.h>
#include <string.h>

#include "engine/base/os.h"
#include "engine/book/et.h"
#include "jqr/browser/BrowserLocation.h"
#include "jqr/browser/browser_private.h"
#include "jqr/pdraw/Pdraw.h"
#include "jqr/pg/Pg.h"

namespace {

const char* const LOCATION_PROPERTY = "SGML_LOC";

} // namespace

// The property is written by any client on the display: read within its length, the name
// bounded, every number whole, and the range checked against this view before it is believed.
int Browser::getCopiedRange(unsigned long* startEid, long* startOffset, unsigned long* endEid,
                            long* endOffset)
{
    if (!pg || !et)
        return 0;
    unsigned char* data = nullptr;
    long length = 0;
    if (!pg->getProperty(LOCATION_PROPERTY, &data, &length) || !data)
        return 0;
    char name[BROWSER_LOCATION_BYTES];
    long v[BROWSER_LOCATION_NUMBERS];
    bool ok = _BROWSERparseLocation((const char*)data, length, name, sizeof name, v) != 0;
    XFree(data);
    const char* book = ETgetName(et, 0);
    unsigned long last = _lastEid();
    ok = ok && book && strcmp(name, book) == 0 && v[0] == (long)rootEid;
    ok = ok && v[1] >= (long)rootEid && (unsigned long)v[1] <= last && v[3] >= v[1] &&
         (unsigned long)v[3] <= last && v[2] >= -4 && v[4] >= -4;
    if (!ok)
        return 0;
    auto inText = [&](long eid, long offset) {
        const char* text = offset >= 0 ? ETgetText(et, (EtElement)eid) : nullptr;
        return offset < 0 || (text && offset <= (long)strlen(text));
    };
    if (!inText(v[1], v[2]) || !inText(v[3], v[4]))
        return 0;
    if (startEid)
        *startEid = (unsigned long)v[1];
    if (startOffset)
        *startOffset = v[2];
    if (endEid)
        *endEid = (unsigned long)v[3];
    if (endOffset)
        *endOffset = v[4];
    return 1;
}

void Browser::clearCopiedRange()
{
    if (pg)
        pg->clearProperty(LOCATION_PROPERTY);
    _selectNotify();
}

void Browser::copy(int type)
{
    if (type <= 3) {
        if (pdraw)
            pdraw->ownSelection(PDRAW_CLIPBOARD, 0, _BROWSERconvertSelection, _BROWSERloseSelection,
                                this);
        clipboard = selection;
    } else if (type == 4 && (selection.state & 2) && pg && et) {
        const char* book = ETgetName(et, 0);
        char line[BROWSER_LOCATION_BYTES];
        int n = snprintf(line, sizeof line, "%s %ld %ld %ld %ld %ld", book ? book : "",
                         (long)rootEid, (long)selection.startRec.eid, selection.startRec.offset,
                         (long)selection.endRec.eid, selection.endRec.offset);
        // A location cut short would name another book or element: refuse it instead.
        if (book && n > 0 && n < (int)sizeof line)
            pg->setProperty(LOCATION_PROPERTY, (const unsigned char*)line, n + 1);
        _selectNotify();
    }
    clipboard.mode = type;
}

void Browser::_unselectClipboard()
{
    clipboard.state = 0;
}

char* Browser::getSelectedText(int form)
{
    if (!(selection.state & 2))
        return nullptr;
    if (form < 0 || form > 3)
        form = 0;
    return _getSelection(form & 1, (form & 2) ? 1 : 0);
}

char _BROWSERconvertSelection(Pdraw*, void* data, char*, void** value, unsigned long* length,
                              PdrawSelection which)
{
    Browser* view = static_cast<Browser*>(data);
    if (!view)
        return 0;
    const _BrowserSelectRec& from = which == PDRAW_CLIPBOARD ? view->clipboard : view->selection;
    if (!(from.state & 2))
        return 0;
    // Served from the clipboard record's own range, which a later selection does not move.
    _BrowserSelectRec held = view->selection;
    view->selection = from;
    view->selection.state |= 2;
    char* text = view->getSelectedText(from.mode);
    view->selection = held;
    size_t n = text ? strlen(text) : 0;
    char* out = XtMalloc((Cardinal)(n + 1));
    memcpy(out, text ? text : "", n + 1);
    OSfree(text);
    *value = out;
    *length = n;
    return 1;
}

void _BROWSERloseSelection(Pdraw*, void* data, PdrawSelection which)
{
    Browser* view = static_cast<Browser*>(data);
    if (!view)
        return;
    if (which == PDRAW_PRIMARY)
        view->_unselectAll(1);
    else if (which == PDRAW_CLIPBOARD)
        view->_unselectClipboard();
}
