// Sequences: snapshots of a context's collection windows or open books, or of a book's views
// or toc views, walked one handle at a time. The caller owns the snapshot, not the handles.
#include "engine/base/ili.h"
#include "engine/base/stp.h"
#include "jqr/qvm/qvm_private.h"

namespace {

// A start call copies the names and handles into a new list and sets its cursor to the first item,
// each next call returns one handle, and the destroy call frees the list. The walk runs over the
// copy, so items added or removed meanwhile do not disturb it, but a handle closed before its turn
// is still returned. Null marks the end, and a null sequence reads as ended.
void* nextOf(_Ilist* sequence)
{
    void* data = nullptr;
    if (!sequence || !ILISTnextSequence(sequence, nullptr, &data))
        return nullptr;
    return data;
}

// Null passes through, so a failed copy reaches the caller as null.
_Ilist* started(_Ilist* list)
{
    if (list)
        ILISTstartSequence(list, 1);
    return list;
}

} // namespace

// Entries with null data are left out, since nextOf would return null for one and the caller would
// take it for the end. The pool holds the cursor of its own walk, so that walk is finished here,
// before the caller can start another on the same pool.
_Ilist* _QVMdumpStrpoolIntoIlist(_Strpool* pool)
{
    if (!pool)
        return nullptr;
    _Ilist* list = ILISTnew(0, 1, nullptr, nullptr);
    if (!list)
        return nullptr;
    char* name;
    void* data;
    STRPOOLstartSeq(pool);
    while (STRPOOLnextSeq(pool, &name, &data))
        if (data)
            ILISTaddL(list, name, data);
    return list;
}

// Positions count from 1 and the last item's position serves as the count, so three items are
// copied as 1, 2, 3 in the same order.
_Ilist* _QVMdupIlist(_Ilist* list)
{
    if (!list)
        return nullptr;
    _Ilist* copy = ILISTnew(0, 1, nullptr, nullptr);
    if (!copy)
        return nullptr;
    int count = ILISTinqPosnL(list);
    for (int n = 1; n <= count; n++)
        ILISTaddL(copy, ILISTinqNameN(list, n), ILISTinqDataN(list, n));
    return copy;
}

_Ilist* QVMstartColWinSequence(QvmContextId context)
{
    if (!context)
        return nullptr;
    // No collection window yet is an empty walk, not a failure.
    return started(context->colWins ? _QVMdupIlist(context->colWins)
                                    : ILISTnew(0, 1, nullptr, nullptr));
}

_QvmColWin* QVMnextColWinSequence(_Ilist* sequence)
{
    return static_cast<_QvmColWin*>(nextOf(sequence));
}

void QVMdestroyColWinSequence(_Ilist* sequence)
{
    ILISTdestroy(sequence);
}

_Ilist* QVMstartBookSequence(QvmContextId context)
{
    return context ? started(_QVMdumpStrpoolIntoIlist(context->books)) : nullptr;
}

QvmBookId QVMnextBookSequence(_Ilist* sequence)
{
    return static_cast<QvmBookId>(nextOf(sequence));
}

void QVMdestroyBookSequence(_Ilist* sequence)
{
    ILISTdestroy(sequence);
}

_Ilist* QVMstartViewSequence(QvmBookId book)
{
    return book ? started(_QVMdumpStrpoolIntoIlist(book->views)) : nullptr;
}

QvmViewId QVMnextViewSequence(_Ilist* sequence)
{
    return static_cast<QvmViewId>(nextOf(sequence));
}

void QVMdestroyViewSequence(_Ilist* sequence)
{
    ILISTdestroy(sequence);
}

_Ilist* QVMstartTocViewSequence(QvmBookId book)
{
    return book ? started(_QVMdumpStrpoolIntoIlist(book->tocViews)) : nullptr;
}

_QvmTocView* QVMnextTocViewSequence(_Ilist* sequence)
{
    return static_cast<_QvmTocView*>(nextOf(sequence));
}

void QVMdestroyTocViewSequence(_Ilist* sequence)
{
    ILISTdestroy(sequence);
}
