// A book's two callback slots: kind 0, the list called when the book is destroyed, and kind 1,
// the one function that takes over a selection in the book's tables of contents.
#include "engine/base/ili.h"
#include "jqr/qvm/qvm_book.h"

namespace {

enum { BOOK_CLOSE = 0, BOOK_TOC = 1 };

// The list caller that stands in the close slot.
int callCloseList(QvmBookId book, void* list, void* a, void* b)
{
    _QVMcallBookCallbackVector(book, static_cast<_Ilist*>(list), a, b);
    return 0;
}

} // namespace

void _QVMcallBookCallbackVector(_QvmBook* book, _Ilist* list, void* a, void* b)
{
    if (!book)
        return;
    struct Call {
        _QvmBook* book;
        void *a, *b;
    } call = {book, a, b};
    _QVMwalkCallbackVector(
        list,
        [](_QvmVectorEntry* entry, void* data) {
            auto* k = static_cast<Call*>(data);
            reinterpret_cast<QvmBookCallbackProc>(entry->callback)(k->book, entry->data, k->a,
                                                                   k->b);
        },
        &call);
}

void _QVMdestroyAllBookCallbackVectors(_QvmBook* book)
{
    _QvmBookCallback& close = book->bookCallbacks[BOOK_CLOSE];
    _QVMdeleteCallbackVector(static_cast<_Ilist*>(close.data));
    close.callback = nullptr;
    close.data = nullptr;
}

int QVMaddBookCallback(QvmBookId book, int kind, QvmBookCallbackProc callback, void* data)
{
    if (!book || (kind != BOOK_CLOSE && kind != BOOK_TOC))
        return -1;
    _QVMsetCallbackSlot(book->bookCallbacks[kind], kind == BOOK_CLOSE, callback, data,
                        static_cast<QvmBookCallbackProc>(callCloseList));
    return 0;
}

int QVMinqBookCallback(QvmBookId book, int kind, QvmBookCallbackProc* callback, void** data)
{
    if (!book || (kind != BOOK_CLOSE && kind != BOOK_TOC))
        return -1;
    if (callback)
        *callback = book->bookCallbacks[kind].callback;
    if (data)
        *data = book->bookCallbacks[kind].data;
    return 0;
}

int QVMsetTocCallback(QvmBookId book, QvmBookCallbackProc callback, void* data)
{
    return QVMaddBookCallback(book, BOOK_TOC, callback, data);
}

int QVMinqTocCallback(QvmBookId book, QvmBookCallbackProc* callback, void** data)
{
    return QVMinqBookCallback(book, BOOK_TOC, callback, data);
}
