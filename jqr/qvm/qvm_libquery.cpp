// Collection queries: one query text run on a database's collection index, answered book by
// book with an estimated or an exact hit count.
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/index/ind_query.h"
#include "engine/qnb/qnb.h"
#include "jqr/qvm/qvm_book.h"

// With a query in hand only the stop-word bit matters, and it is a warning: the query stays
// usable. Without one the first matching test wins, so a status with both the no-hits and
// stop-word bits gives QVM_ERR_EMPTY.
void _QVMsetLibQueryError(_QvmContext*, _QnbQuery* query, int status)
{
    int code = QVM_OK;
    if (query)
        code = status & INDEX_STATUS_STOPWORD ? QVM_ERR_STOPWORDS : QVM_OK;
    else if (status & (INDEX_STATUS_SYNTAX | INDEX_STATUS_DAMAGED))
        code = QVM_ERR_QUERY;
    else if (status & INDEX_STATUS_NOMEMORY)
        code = QVM_ERR_MEMORY;
    else if (status & INDEX_STATUS_NOHITS)
        code = QVM_ERR_EMPTY;
    else if (status & INDEX_STATUS_STOPWORD)
        code = QVM_ERR_STOP_EMPTY;
    _QVMsetError(code);
}

// The returned record owns the open collection and the query, and QVMdestroyLibQuery frees both.
// Bit 1 of the flags searches elements instead of words.
QvmLibQueryId QVMnewLibQuery(QvmContextId context, const char* database, const char* text,
                             int flags)
{
    char path[PATH_BUFSIZE];
    _Qnb* collection =
        database && PATHsprintf(path, 2, database) ? QNBnew(path, QNB_OPEN) : nullptr;
    if (!collection) {
        ERRraise(context ? context->err : nullptr, QVM_ERR_NO_INDEX_FOR, "query");
        _QVMsetError(QVM_ERR_QUERY);
        return nullptr;
    }
    int status = 0;
    _QnbQuery* query =
        QNBnewQuery(collection, text ? text : "", (flags & 1) ? QNB_ELEMENTS : QNB_WORDS, &status);
    // Called before the null test so that success sets the error code as well; a caller can get a
    // record together with QVM_ERR_STOPWORDS.
    _QVMsetLibQueryError(context, query, status);
    if (!query) {
        QNBdestroy(collection);
        return nullptr;
    }
    auto* record = static_cast<_QvmLibQuery*>(OScalloc(sizeof(_QvmLibQuery)));
    if (!record) {
        _QVMsetError(QVM_ERR_MEMORY);
        // The query is destroyed before the collection it was made on, as in QVMdestroyLibQuery.
        QNBdestroyQuery(query);
        QNBdestroy(collection);
        return nullptr;
    }
    record->collectionIndex = collection;
    record->collectionQuery = query;
    // Kept because QVMlibQuery later looks for the frequency bit in it.
    record->status = status;
    return record;
}

long QVMlibQuery(QvmLibQueryId query, const char* database, const char* book, int flags)
{
    // A book name steers the path of the book's own index for an exact count.
    if (!query || !_QVMisPlainName(book))
        return -1;
    long count = 0;
    // An exact count needs both flag 2 and the frequency bit; with flags 2 but no such bit, the
    // call falls through to the index's own count. Once on the exact path, a null database or a
    // failed count gives -1, with no fallback.
    if ((flags & 2) && (query->status & INDEX_STATUS_FREQUENCY)) {
        int found =
            database ? QNBqueryExactHits(query->collectionQuery, database, book, &count) : 0;
        return found == 1 ? count : -1;
    }
    // Result 2 means no hits in this book and becomes 0, which callers can tell from the -1 of a
    // failure.
    switch (
        QNBqueryHowManyInBook(query->collectionIndex, query->collectionQuery, 0, book, &count)) {
    case 1:
        return count;
    case 2:
        return 0;
    default:
        return -1;
    }
}

void QVMdestroyLibQuery(QvmLibQueryId query)
{
    if (!query)
        return;
    QNBdestroyQuery(query->collectionQuery);
    QNBdestroy(query->collectionIndex);
    OSfree(query);
}
