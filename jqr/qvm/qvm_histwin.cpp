// History windows: lists of navigation events the reader keeps, records and plays back. A
// window receives events while its recording is on; a history record's window shows the
// record's events and belongs to the record. Windows and records are registered in the
// context's table of histories, which tells the recorder where events go.
#include <stdint.h>

#include "engine/annot/his.h"
#include "engine/base/hsh.h"
#include "jqr/hwin/Hwin.h"
#include "jqr/qvm/qvm_private.h"

// The window's owner callback.
void _QVMhistoryCallback(Hwin* window, HwinMessage message, void* a, void* b);

namespace {

// Stored as the table's values: 1 and 2 are windows, and negative values are records. Loops here
// tell the two kinds of key apart by sign alone, so a new window state must stay above zero.
enum { HIST_WINDOW_OFF = 1, HIST_WINDOW_ON = 2 };
// A list of a few dozen titles readable at once; the window keeps no size of its own.
enum { HIST_WIDTH = 480, HIST_HEIGHT = 360, HIST_MIN_WIDTH = 300, HIST_MIN_HEIGHT = 200 };

// Sets or changes the value of a key. The old entry goes first, so that a switch from 1 to 2
// leaves a single entry whatever HASHadd does with a key already present.
void histRegisterAs(_QvmContext* context, void* key, long value)
{
    HASHdelete(context->histories, (long)(intptr_t)key);
    HASHadd(context->histories, (long)(intptr_t)key, (void*)(intptr_t)value);
}

void histCloseRequest(void* window)
{
    _QVMhistoryCloseCallback(static_cast<Hwin*>(window));
}

// The caller decides what the new window belongs to: QVMshowHistWindow registers it in the table,
// while QVMmapHistory stores it in the record.
Hwin* histNewWindow(_QvmContext* context)
{
    QVMstartWait(context);
    Hwin* window = new Hwin(context->pg, context->frameWindow, "history", context->privateDir,
                            context->publicDir, _QVMhistoryCallback, context, 0);
    QVMendWait(context);
    if (window) {
        window->setHints(HIST_WIDTH, HIST_HEIGHT, HIST_MIN_WIDTH, HIST_MIN_HEIGHT, 0, 0);
        // The close hook is given the window itself, since the context can still be reached from
        // there through _clientData.
        window->setCloseInfo(histCloseRequest, window);
    }
    return window;
}

// The record whose window it is; null for a window of its own.
_QvmHistory* histRecordOf(_QvmContext* context, Hwin* window)
{
    long key;
    void* value;
    // The sign is tested before the key is cast: a key with a positive value is an Hwin, and
    // reading historyWindow through it would read the wrong type.
    HASHstartSeq(context->histories);
    while (HASHnextSeq(context->histories, &key, &value))
        if ((intptr_t)value < 0 &&
            reinterpret_cast<_QvmHistory*>((intptr_t)key)->historyWindow == window)
            return reinterpret_cast<_QvmHistory*>((intptr_t)key);
    return nullptr;
}

// The first registered key whose value passes; 0 when none does.
template <typename Test>
long histFirstRegistered(_Hash* table, Test test)
{
    long key;
    void* value;
    // Each call starts the scan afresh, so callers may delete the entry they were given before
    // asking again. Keys are pointers, which leaves 0 free to mean none.
    HASHstartSeq(table);
    while (HASHnextSeq(table, &key, &value))
        if (test((intptr_t)value))
            return key;
    return 0;
}

void histCopyEvents(_Hist* list, Hwin* window)
{
    // Events are numbered from 1 to the size inclusive, so an empty list adds nothing. The locals
    // are reset on each pass so that no revision or root carries over from the event before.
    for (int n = 1; n <= HISTinqSize(list); ++n) {
        int revision = 0;
        long root = 0;
        const char* book = HISTinqBook(list, n, &revision);
        const char* view = HISTinqView(list, n, &root);
        window->addItem(HISTinqTitle(list, n), HISTinqGenre(list, n), HISTinqVbook(list, n), book,
                        revision, view, (unsigned long)root, (unsigned long)HISTinqElement(list, n),
                        HISTinqTimestamp(list, n));
    }
}

} // namespace

// Makes a new window on each successful call. Returns 0, or 2 when the context has no pg, or -1
// for a missing context, table or window.
int QVMshowHistWindow(QvmContextId context, int open)
{
    if (!context || !context->histories)
        return -1;
    if (!context->pg)
        return 2;
    Hwin* window = histNewWindow(context);
    if (!window)
        return -1;
    // A window starts with recording off; HWIN_MSG_RECORD_START later turns its value from 1 to 2.
    histRegisterAs(context, window, HIST_WINDOW_OFF);
    window->map();
    if (open)
        window->open();
    return 0;
}

void _QVMhistoryCallback(Hwin* window, HwinMessage message, void* a, void* b)
{
    // The closing paths clear _clientData, so a message that arrives during the window's release
    // ends here.
    auto* context = window ? static_cast<_QvmContext*>(window->_clientData) : nullptr;
    if (!context || !context->histories)
        return;
    // Paired with the -1 after the switch: cases must break, not return, or the count stays
    // raised. HWIN_MSG_CLOSE releases the window inside this pair, so nothing after the switch may
    // touch it.
    _QVMwindowDispatch(1);
    switch (message) {
    case HWIN_MSG_RECORD_START:
    case HWIN_MSG_RECORD_STOP:
        histRegisterAs(context, window,
                       message == HWIN_MSG_RECORD_START ? HIST_WINDOW_ON : HIST_WINDOW_OFF);
        break;
    case HWIN_MSG_SHOW:
        _QVMplayEvent(context, static_cast<_Hist*>(a), (int)(intptr_t)b);
        break;
    case HWIN_MSG_CLOSE:
        _QVMhistoryCloseCallback(window);
        break;
    case HWIN_MSG_APPLICATION:
        _QVMcallApplicationCallback(context, 4, a, nullptr, nullptr, nullptr);
        break;
    case HWIN_MSG_HELP:
        _QVMshowHelpOn(context, static_cast<const char*>(a));
        break;
    }
    _QVMwindowDispatch(-1);
}

// Reached from both the close message and the close hook; the cleared _clientData turns a repeated
// call on a window that still exists into a no-op.
void _QVMhistoryCloseCallback(Hwin* window)
{
    auto* context = static_cast<_QvmContext*>(window->_clientData);
    if (!context)
        return;
    // The record outlives its window. With the pointer cleared, the next QVMmapHistory builds a
    // new window from the record's events.
    if (_QvmHistory* record = histRecordOf(context, window))
        record->historyWindow = nullptr;
    // A record's window can have an entry too, because a recording message registers whichever
    // window sent it.
    HASHdelete(context->histories, (long)(intptr_t)window);
    window->_clientData = nullptr;
    _QVMreleaseWindow(context, window);
}

int QVMmapHistory(QvmHistoryId history)
{
    if (!history || !history->context || !history->context->pg)
        return -1;
    if (!history->historyWindow) {
        history->historyWindow = histNewWindow(history->context);
        if (!history->historyWindow)
            return -1;
        // Copied only when the window is made; mapping an existing one again adds no events, which
        // would otherwise appear twice.
        histCopyEvents(history->events, history->historyWindow);
    }
    history->historyWindow->map();
    return 0;
}

int QVMunmapHistory(QvmHistoryId history)
{
    if (!history || !history->historyWindow)
        return -1;
    history->historyWindow->unmap();
    return 0;
}

int QVMraiseHistory(QvmHistoryId history)
{
    if (!history || !history->historyWindow)
        return -1;
    history->historyWindow->raise();
    return 0;
}

// Takes the window from the record before releasing it, so the record never points at a released
// window. Does nothing when there is no window.
void _QVMdestroyHistoryWindow(_QvmHistory* history)
{
    Hwin* window = history->historyWindow;
    history->historyWindow = nullptr;
    if (!window)
        return;
    HASHdelete(history->context->histories, (long)(intptr_t)window);
    window->_clientData = nullptr;
    _QVMreleaseWindow(history->context, window);
}

// Both loops end only because each pass removes the key it found; QVMdestroyHistory has to take
// the record's own entry out of the table.
void _QVMdestroyAllHistories(_QvmContext* context)
{
    if (!context || !context->histories)
        return;
    // Records first: they take their own windows with them.
    while (long key = histFirstRegistered(context->histories, [](intptr_t v) { return v < 0; }))
        QVMdestroyHistory(reinterpret_cast<_QvmHistory*>((intptr_t)key));
    while (long key = histFirstRegistered(context->histories, [](intptr_t v) { return v > 0; })) {
        HASHdelete(context->histories, key);
        auto* window = reinterpret_cast<Hwin*>((intptr_t)key);
        window->_clientData = nullptr;
        _QVMreleaseWindow(context, window);
    }
}
