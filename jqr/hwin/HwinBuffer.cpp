// The history window's cut, copy and paste through the display's shared history buffer.
#include <X11/Xlib.h>

#include <stdlib.h>

#include "jqr/ctl/CtlList.h"
#include "jqr/hwin/Hwin.h"
#include "jqr/hwin/HwinRecord.h"
#include "jqr/pg/Pg.h"

namespace {

void _HWINpaste(const HwinRecord& record, void* window)
{
    static_cast<Hwin*>(window)->_pasteRecord(record);
}

// The flag keeps a missing field (null) apart from an empty one. The pointer is into the record's
// own string and is good only while the record lives.
const char* textOf(bool present, const std::string& text)
{
    return present ? text.c_str() : nullptr;
}

// A std::string must not be built from a null pointer.
std::string orEmpty(const char* text)
{
    return text ? text : "";
}

} // namespace

void Hwin::_copy()
{
    Pg* pg = WinBase::pg;
    // The old contents go first, since the records below are appended one by one. Copying with no
    // selection therefore leaves no events in the buffer.
    pg->clearProperty(HWIN_BUFFER_PROPERTY);
    int* positions = nullptr;
    int count = 0;
    _list->getSelectedPositions(&positions, &count);
    for (int i = 0; i < count; i++) {
        int n = positions[i];
        if (n < 1 || n > HISTinqSize(_history))
            continue;
        HwinRecord r;
        r.title = orEmpty(HISTinqTitle(_history, n));
        r.comment = orEmpty(HISTinqComment(_history, n));
        r.vbook = orEmpty(HISTinqVbook(_history, n));
        r.book = orEmpty(HISTinqBook(_history, n, &r.rev));
        r.view = orEmpty(HISTinqView(_history, n, &r.vroot));
        r.genre = HISTinqGenre(_history, n);
        r.eid = HISTinqElement(_history, n);
        r.stamp = HISTinqTimestamp(_history, n);
        std::string record = HWINformatRecord(r);
        // The record goes with its ending NUL.
        pg->appendProperty(HWIN_BUFFER_PROPERTY, (const unsigned char*)record.c_str(),
                           (long)record.size() + 1);
    }
    free(positions);
    _updateItems();
}

void Hwin::_cut()
{
    int* positions = nullptr;
    int count = 0;
    _list->getSelectedPositions(&positions, &count);
    _copy();
    // Runs from the last row to the first, because a deletion moves up the rows below it: with
    // rows 2 and 5 selected, deleting 2 first would turn 5 into 4. A row goes only if its event
    // did, which keeps both in step.
    for (int i = count - 1; i >= 0; i--)
        if (HISTdeleteItem(_history, positions[i]) == HIST_OK)
            _list->deleteItem(positions[i]);
    free(positions);
    _updateItems();
}

void Hwin::_paste()
{
    int* positions = nullptr;
    int count = 0;
    _list->getSelectedPositions(&positions, &count);
    // One selected row gives the place for the paste; with none or several the events go to the
    // end.
    _pastePosition = count == 1 ? positions[0] : 0;
    free(positions);
    unsigned char* data = nullptr;
    long length = 0;
    if (!WinBase::pg->getProperty(HWIN_BUFFER_PROPERTY, &data, &length))
        return;
    HWINparseRecords(data, length, _HWINpaste, this);
    XFree(data);
}

void Hwin::_pasteRecord(const HwinRecord& r)
{
    bool inserted =
        _insert(_pastePosition, textOf(r.hasTitle, r.title), r.genre, textOf(r.hasVbook, r.vbook),
                textOf(r.hasBook, r.book), r.rev, textOf(r.hasView, r.view), r.vroot, r.eid,
                r.stamp, textOf(r.hasComment, r.comment));
    // Moves on so that the records keep their order: starting at 3, they are inserted at 3, 4 and
    // 5. Position 0 stays, because appending keeps the order by itself.
    if (inserted && _pastePosition != 0)
        _pastePosition++;
}
