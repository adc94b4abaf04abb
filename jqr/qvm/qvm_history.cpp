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
#include "jqr/hwin/Hwin.h"
#include "jqr/qvm/qvm_book.h"
#include "jqr/qvm/qvm_private.h"

namespace {

// Keeps lists of navigation events, records into them and plays them back. The context's histories
// table maps each history or history window to a state, and _QVMrecordIntoHistories walks it to
// add an event wherever recording is on. Events in a virtual book are stored in the numbers of the
// part that holds them; _QVMeventPlace does that translation and _QVMremapHistItem reverses it on
// playback. A history starts switched off, so QVMtoggleHistory has to be called before it records
// by itself.
enum { RECORD_OFF = -1, RECORD_ON = -2, WINDOW_RECORDING = 2 };
enum { VIEW_OPENED_HERE = 0x69, VIEW_OF_OPEN_BOOK = 0x41 };

// The key is the record's address. The old entry is deleted first, so one state per history
// remains however the table treats a repeated key.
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
    // A book found open leaves openedHere false, which later decides the flags of a view made for
    // it.
    if (_QvmBook* open = _QVMgetBook(context, nullptr, name))
        return open;
    QVMstartWait(context);
    _QvmBook* book = _QVMnewBook(context, nullptr, name, name, 0, 0);
    QVMendWait(context);
    if (!book)
        _QVMerrorBox(context, QVM_ERR_CANNOT_OPEN_BOOK, name);
    *openedHere = book != nullptr;
    return book;
}

void repeat(_QvmView* view, HistEventGenre genre, unsigned long element, const char* title)
{
    if (genre == QVM_SCRIPT_EVENT) {
        // Scripts and annotations are launched without mapping the view; only a location event
        // shows it here.
        QVMlaunchScript(view, element);
    } else if (genre == QVM_LOCATION_EVENT) {
        // The place goes first: a view made here is laid out when it is first shown, from its
        // top, and a move made after showing it would be lost to that first layout.
        QVMscrollView(view, element, 0);
        QVMmapView(view);
    } else if (genre == QVM_ANNOT_EVENT) {
        QVMlaunchAnnot(view, element, title);
    }
}

} // namespace

// Where an event of the view happened, as lists keep it: a virtual book's element and root in
// the numbers of the part that holds them, the part's name and revision, and the virtual book's
// name beside them.
_QvmEventPlace _QVMeventPlace(_QvmView* view, unsigned long element)
{
    _Et* tree = view->book->tree;
    // These values already suit an ordinary book: no virtual name, and element and root as they
    // are. A virtual book refines them below.
    _QvmEventPlace place = {"", ETgetName(tree, (EtElement)element),
                            ETgetRevision(tree, (EtElement)element), (long)view->root,
                            (long)element};
    if (ETgetDocType(tree) != ET_DOC_VIRTUAL)
        return place;
    place.vbook = ETgetName(tree, 0);
    _Et* sub = nullptr;
    EtElement real = 0;
    // If the mapping fails, the virtual number is kept.
    if (ETmapToReal(tree, (EtElement)element, &sub, &real) == 1)
        place.element = (long)real;
    // Root 1 is left as it is, here and in _QVMremapHistItem, so it survives the trip both ways
    // unchanged.
    if (view->root != 1 && ETmapToReal(tree, (EtElement)view->root, &sub, &real) == 1)
        place.root = (long)real;
    return place;
}

int _QVMaddHistoryItem(_Hist* list, int position, _QvmView* view, unsigned long element,
                       const char* title, int genre)
{
    if (!list || !view || !view->book)
        return -1;
    _QvmEventPlace place = _QVMeventPlace(view, element);
    return HISTinsertItem(list, position, title ? title : "", genre, place.vbook, place.book,
                          place.revision, view->name, place.root, place.element,
                          OStime()) == HIST_OK
               ? 0
               : -1;
}

// The name must be that of the part, as recorded, not of the virtual book. A number that cannot be
// mapped is left alone, and the result is 0 either way.
int _QVMremapHistItem(_QvmBook* book, const char* name, long* element, long* root)
{
    if (!book || ETgetDocType(book->tree) != ET_DOC_VIRTUAL || !name)
        return 0;
    EtElement mapped = 0;
    if (ETmapToVirtualGivenName(book->tree, &mapped, name, (EtElement)*element) == 1)
        *element = (long)mapped;
    if (*root != 1 && ETmapToVirtualGivenName(book->tree, &mapped, name, (EtElement)*root) == 1)
        *root = (long)mapped;
    return 0;
}

void _QVMrecordIntoHistories(_QvmView* view, unsigned long element, const char* title, int genre)
{
    _QvmContext* context = view ? view->context : nullptr;
    if (!context || !context->histories || !view->book)
        return;
    _QvmEventPlace place = _QVMeventPlace(view, element);
    long key;
    void* value;
    HASHstartSeq(context->histories);
    while (HASHnextSeq(context->histories, &key, &value))
        if ((intptr_t)value == RECORD_ON) {
            // The state tells what the key points to: RECORD_ON belongs to a history record,
            // WINDOW_RECORDING to a history window. Mixing them up would cast the address to the
            // wrong type.
            auto* history = reinterpret_cast<_QvmHistory*>((intptr_t)key);
            if (_QVMaddHistoryItem(history->events, 0, view, element, title, genre) == 0)
                history->serialNumber++;
        } else if ((intptr_t)value == WINDOW_RECORDING) {
            reinterpret_cast<Hwin*>((intptr_t)key)
                ->addItem(title ? title : "", genre, place.vbook, place.book, place.revision,
                          view->name, (unsigned long)place.root, (unsigned long)place.element,
                          OStime());
        }
}

int _QVMplayEvent(_QvmContext* context, _Hist* list, int n)
{
    // n may be negative but not 0, and its size must fit the list: with three items, 3 and -3 pass
    // while 4 and -4 are refused.
    if (!context || !list || n == 0 || HISTinqSize(list) < (n < 0 ? -n : n))
        return -1;
    HistEventGenre genre = HISTinqGenre(list, n);
    int revision = 0;
    const char* name = HISTinqBook(list, n, &revision);
    const char* vbook = HISTinqVbook(list, n);
    long root = 0;
    const char* viewName = HISTinqView(list, n, &root);
    long element = HISTinqElement(list, n);
    if (!name || !*name)
        return -1;
    // An event in a part of a virtual book opens the virtual book at the part's place.
    const char* opened = vbook && *vbook ? vbook : name;
    bool openedHere;
    _QvmBook* book = bookOfEvent(context, opened, &openedHere);
    if (!book)
        return -1;
    // Must precede the revision check and the view lookup, since both use numbers of the book
    // actually opened.
    _QVMremapHistItem(book, name, &element, &root);
    int current = ETgetRevision(book->tree, (EtElement)element);
    // A differing revision stops playback, as the element may no longer be the same place:
    // recorded 3 against current 4 returns -1. If both are the same negative number, a message is
    // shown and playback goes on.
    if (current != revision || revision < 0) {
        char have[16], had[16];
        snprintf(have, sizeof have, "%d", current);
        snprintf(had, sizeof had, "%d", revision);
        if (current != revision) {
            _QVMerrorBox(context, QVM_ERR_HISTORY_REVISION, name, have, had);
            return -1;
        }
        _QVMerrorBox(context, QVM_ERR_HISTORY_NO_REVISION, name, had);
    }
    const char* sheet =
        viewName && *viewName ? viewName : QVMlookupString(context, WIN_MSG_KIND_FULLTEXT, 1);
    // An existing view is reused only if book, sheet and root all match the event.
    _QvmView* view = _QVMgetView(context, nullptr, opened, sheet, (unsigned long)root);
    // Without a display context no view can be made, and the event then fails with the message
    // below.
    if (!view && context->pg) {
        view = QVMnewView(book, sheet, nullptr, sheet, root > 0 ? (unsigned long)root : 1, nullptr,
                          nullptr, openedHere ? VIEW_OPENED_HERE : VIEW_OF_OPEN_BOOK);
        if (view)
            book->activeView = view;
    }
    if (!view) {
        _QVMerrorBox(context, QVM_ERR_CANNOT_MAKE_VIEW, sheet);
        return -1;
    }
    repeat(view, genre, (unsigned long)element, HISTinqTitle(list, n));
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
    // Entered in the table at once but switched off, so the recording walk passes over it.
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
    if (history->context && history->context->histories) {
        // The entry goes before the record is freed, or the next recorded event would reach freed
        // memory through the key.
        HASHdelete(history->context->histories, (long)(intptr_t)history);
        _QVMdestroyHistoryWindow(history);
    }
    HISTdestroy(history->events);
    OSfree(history);
}

// Adds a location event by hand, whether or not the history is switched on.
int QVMaddHistoryItem(QvmHistoryId history, int position, QvmViewId view, unsigned long element,
                      const char* title)
{
    return history ? _QVMaddHistoryItem(history->events, position, view, element, title,
                                        QVM_LOCATION_EVENT)
                   : -1;
}

int QVMdeleteHistoryItem(QvmHistoryId history, int n)
{
    if (!history || !history->events)
        return -1;
    // Position 0 is turned into -1 before the deletion; other positions are passed on as given.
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

// -1 means there is no list, which keeps it apart from an empty list's 0.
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

// The root is delivered through HISTinqView's last argument, so an item without a view name gives
// 0.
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

// Changes with each automatically recorded event, so a caller can compare two readings to see
// whether something was recorded in between.
unsigned long QVMinqHistorySerialNumber(QvmHistoryId history)
{
    return history && history->events ? history->serialNumber : 0;
}
