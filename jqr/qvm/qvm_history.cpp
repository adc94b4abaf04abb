// History records: event lists of a context that record navigation while switched on, read
// and written as EVENTLIST files, and played back by opening the event's book, finding or
// making its view and repeating the event there.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "engine/annot/his.h"
#include "engine/base/err.h"
#include "engine/base/hsh.h"
#include "engine/base/os.h"
#include "engine/book/et.h"
#include "jqr/qvm/qvm_book.h"
#include "jqr/qvm/qvm_private.h"

struct _QvmHistory {
    _QvmContext* context;
    _Hist* events;
    uint32_t serialNumber;
};

namespace {

enum { RECORD_OFF = -1, RECORD_ON = -2 };
enum { HIST_SCRIPT_EVENT = 5, HIST_LOCATION_EVENT = 6, HIST_ANNOT_EVENT = 7 };
enum { PLAY_NO_BOOK = 2260, OTHER_REVISION = 4259, PLAY_NO_VIEW = 2262 };
enum { VIEW_OPENED_HERE = 0x69, VIEW_OF_OPEN_BOOK = 0x41 };

void setRegistry(_QvmHistory* history, long value)
{
    _Hash* table = history->context->histories;
    HASHdelete(table, (long)(intptr_t)history);
    HASHadd(table, (long)(intptr_t)history, (void*)(intptr_t)value);
}

// The open book of that name, or the book opened here; null (and message 2260) when it cannot
// be had.
_QvmBook* bookOfEvent(_QvmContext* context, const char* name, bool* openedHere)
{
    *openedHere = false;
    if (_QvmBook* open = _QVMgetBook(context, nullptr, name))
        return open;
    QVMstartWait(context);
    _QvmBook* book = _QVMnewBook(context, nullptr, name, name, 0, 0);
    QVMendWait(context);
    if (!book)
        _QVMerrorBox(context, PLAY_NO_BOOK, name);
    *openedHere = book != nullptr;
    return book;
}

void repeat(_QvmView* view, HistEventGenre genre, unsigned long element, const char* title)
{
    if (genre == HIST_SCRIPT_EVENT) {
        QVMlaunchScript(view, element);
    } else if (genre == HIST_LOCATION_EVENT) {
        // Mapped first: a view not yet laid out would lose the place to its first layout.
        QVMmapView(view);
        QVMscrollView(view, element, 0);
    } else if (genre == HIST_ANNOT_EVENT) {
        QVMlaunchAnnot(view, element, title);
    }
}

} // namespace

int _QVMaddHistoryItem(_Hist* list, int position, _QvmView* view, unsigned long element,
                       const char* title, int genre)
{
    if (!list || !view || !view->book)
        return -1;
    _Et* tree = view->book->tree;
    return HISTinsertItem(list, position, title ? title : "", genre, "",
                          ETgetName(tree, (EtElement)element),
                          ETgetRevision(tree, (EtElement)element), view->name, (long)view->root,
                          (long)element, OStime()) == HIST_OK
               ? 0
               : -1;
}

void _QVMrecordIntoHistories(_QvmView* view, unsigned long element, const char* title, int genre)
{
    _QvmContext* context = view ? view->context : nullptr;
    if (!context || !context->histories)
        return;
    long key;
    void* value;
    HASHstartSeq(context->histories);
    while (HASHnextSeq(context->histories, &key, &value))
        if ((intptr_t)value == RECORD_ON) {
            auto* history = reinterpret_cast<_QvmHistory*>((intptr_t)key);
            if (_QVMaddHistoryItem(history->events, 0, view, element, title, genre) == 0)
                history->serialNumber++;
        }
}

int _QVMplayEvent(_QvmContext* context, _Hist* list, int n)
{
    if (!context || !list || n == 0 || HISTinqSize(list) < (n < 0 ? -n : n))
        return -1;
    HistEventGenre genre = HISTinqGenre(list, n);
    int revision = 0;
    const char* name = HISTinqBook(list, n, &revision);
    long root = 0;
    const char* viewName = HISTinqView(list, n, &root);
    unsigned long element = (unsigned long)HISTinqElement(list, n);
    if (!name || !*name)
        return -1;
    bool openedHere;
    _QvmBook* book = bookOfEvent(context, name, &openedHere);
    if (!book)
        return -1;
    int current = ETgetRevision(book->tree, (EtElement)element);
    if (current != revision) {
        char have[16], had[16];
        snprintf(have, sizeof have, "%d", current);
        snprintf(had, sizeof had, "%d", revision);
        _QVMerrorBox(context, OTHER_REVISION, name, have, had);
        return -1;
    }
    const char* sheet = viewName && *viewName ? viewName : QVMlookupString(context, 27, 1);
    _QvmView* view = _QVMgetView(context, nullptr, name, sheet, (unsigned long)root);
    if (!view && context->pg) {
        view = QVMnewView(book, sheet, nullptr, sheet, root > 0 ? (unsigned long)root : 1, nullptr,
                          nullptr, openedHere ? VIEW_OPENED_HERE : VIEW_OF_OPEN_BOOK);
        if (view)
            book->activeView = view;
    }
    if (!view) {
        _QVMerrorBox(context, PLAY_NO_VIEW, sheet);
        return -1;
    }
    repeat(view, genre, element, HISTinqTitle(list, n));
    return 0;
}

QvmHistoryId QVMnewHistory(QvmContextId context, int maximum)
{
    if (!context || !context->histories)
        return nullptr;
    auto* history = static_cast<_QvmHistory*>(OScalloc(sizeof(_QvmHistory)));
    if (!history)
        return nullptr;
    history->context = context;
    history->events = HISTnew("temp");
    if (!history->events) {
        OSfree(history);
        return nullptr;
    }
    HISTsetMaxSize(history->events, maximum);
    setRegistry(history, RECORD_OFF);
    return history;
}

int QVMtoggleHistory(QvmHistoryId history, int on)
{
    if (!history || !history->events)
        return -1;
    setRegistry(history, on ? RECORD_ON : RECORD_OFF);
    return 0;
}

void QVMdestroyHistory(QvmHistoryId history)
{
    if (!history)
        return;
    if (history->context && history->context->histories)
        HASHdelete(history->context->histories, (long)(intptr_t)history);
    HISTdestroy(history->events);
    OSfree(history);
}

void _QVMdestroyAllHistories(_QvmContext* context)
{
    if (!context || !context->histories)
        return;
    long key;
    void* value;
    while (true) {
        HASHstartSeq(context->histories);
        if (!HASHnextSeq(context->histories, &key, &value))
            return;
        if ((intptr_t)value < 0)
            QVMdestroyHistory(reinterpret_cast<_QvmHistory*>((intptr_t)key));
        else
            HASHdelete(context->histories, key);
    }
}

int QVMaddHistoryItem(QvmHistoryId history, int position, QvmViewId view, unsigned long element,
                      const char* title)
{
    return history ? _QVMaddHistoryItem(history->events, position, view, element, title,
                                        HIST_LOCATION_EVENT)
                   : -1;
}

int QVMdeleteHistoryItem(QvmHistoryId history, int n)
{
    if (!history || !history->events)
        return -1;
    return HISTdeleteItem(history->events, n ? n : -1) == HIST_OK ? 0 : -1;
}

int QVMsaveHistory(QvmHistoryId history, const char* path)
{
    return history && history->events && path && HISTsave(history->events, path) == 0 ? 0 : -1;
}

int QVMloadHistory(QvmHistoryId history, const char* path)
{
    return history && history->events && path && HISTload(history->events, path) == 0 ? 0 : -1;
}

int QVMplayHistoryItem(QvmHistoryId history, int n)
{
    return history ? _QVMplayEvent(history->context, history->events, n) : -1;
}

int QVMinqHistorySize(QvmHistoryId history)
{
    return history && history->events ? HISTinqSize(history->events) : -1;
}

const char* QVMinqHistoryBook(QvmHistoryId history, int n)
{
    return history && history->events ? HISTinqBook(history->events, n, nullptr) : nullptr;
}

const char* QVMinqHistoryView(QvmHistoryId history, int n)
{
    return history && history->events ? HISTinqView(history->events, n, nullptr) : nullptr;
}

const char* QVMinqHistoryTitle(QvmHistoryId history, int n)
{
    return history && history->events ? HISTinqTitle(history->events, n) : nullptr;
}

unsigned long QVMinqHistoryRoot(QvmHistoryId history, int n)
{
    long root = 0;
    if (!history || !history->events || !HISTinqView(history->events, n, &root))
        return 0;
    return (unsigned long)root;
}

unsigned long QVMinqHistoryElement(QvmHistoryId history, int n)
{
    return history && history->events ? (unsigned long)HISTinqElement(history->events, n) : 0;
}

unsigned long QVMinqHistorySerialNumber(QvmHistoryId history)
{
    return history && history->events ? history->serialNumber : 0;
}
