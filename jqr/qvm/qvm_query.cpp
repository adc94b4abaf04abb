// Full-text queries on one open book: running, cancelling, merging, element lists, the hit
// walk with word positions, counts per element, and the status-to-error mapping.
#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/book/et.h"
#include "engine/index/ind_query.h"
#include "jqr/qvm/qvm_private.h"

namespace {

// Takes ownership of hits: if the record can't be allocated they are destroyed here, so callers
// can return the result directly. The record joins the book's list, created on first use, which
// lets _QVMreleaseBookQueries reach it when the book goes away.
_QvmQuery* newQuery(_QvmBook* book, _IndexQuery* hits)
{
    auto* query = static_cast<_QvmQuery*>(OScalloc(sizeof(_QvmQuery)));
    if (!query) {
        INDEXdestroyQuery(hits);
        _QVMsetError(QVM_ERR_MEMORY);
        return nullptr;
    }
    query->book = book;
    query->result = hits;
    if (!book->queries)
        book->queries = ILISTnew(0, 1, nullptr, nullptr);
    ILISTaddL(book->queries, nullptr, query);
    return query;
}

// Handles the display's pending events while the index reads postings, so that the user can
// ask for a cancel.
void indexProgress(_Index*, void* data)
{
    auto* book = static_cast<_QvmBook*>(data);
    QVMnextEvents(book->context);
}

// A book-wide word number as the text element holding the word and its number there.
void wordPosition(_Et* tree, unsigned long* element, uint32_t word, int toEnd, int* position)
{
    *position = 0;
    int first = ETgetWordNum(tree, (EtElement)*element);
    EtElement text = 0;
    int n = 0;
    // The lookup wants a number counted from 1 within the element: if the element's first word is
    // 120, word 125 is passed as 6. On failure the caller's element is left as it was and the
    // position is 0.
    if (ETgetWordPosition(tree, (EtElement)*element, (int)word - first + 1, &text, &n, nullptr,
                          toEnd) != -1) {
        *element = text;
        *position = n;
    }
}

} // namespace

// With hits, stopwords are still reported although the query succeeded. Without hits the order of
// tests matters: stopwords together with no hits must be tested before either bit alone, or
// QVM_ERR_STOP_EMPTY could never be chosen.
void _QVMsetQueryError(_QvmContext*, _IndexQuery* hits, int status)
{
    int code = QVM_OK;
    if (hits)
        code = status & INDEX_STATUS_STOPWORD ? QVM_ERR_STOPWORDS : QVM_OK;
    else if ((status & INDEX_STATUS_STOPWORD) && (status & INDEX_STATUS_NOHITS))
        code = QVM_ERR_STOP_EMPTY;
    else if (status & INDEX_STATUS_STOPWORD)
        code = QVM_ERR_STOPWORDS;
    else if (status & INDEX_STATUS_NOHITS)
        code = QVM_ERR_EMPTY;
    else if (status & INDEX_STATUS_NOMEMORY)
        code = QVM_ERR_MEMORY;
    else if (status & (INDEX_STATUS_SYNTAX | INDEX_STATUS_DAMAGED))
        code = QVM_ERR_QUERY;
    _QVMsetError(code);
}

QvmQueryId QVMnewQuery(QvmBookId book, const char* text, int)
{
    // Events handled by indexProgress can lead back here while a search is running, so a second
    // query on the same book is refused until the first one ends.
    if (!book || (book->flags & QVM_BOOK_QUERYING)) {
        _QVMsetError(QVM_ERR_QUERY);
        return nullptr;
    }
    book->flags &= ~QVM_BOOK_CANCEL;
    _QvmContext* context = book->context;
    if (!book->index) {
        ERRraise(context ? context->err : nullptr, QVM_ERR_NO_INDEX_FOR, "query");
        _QVMsetError(QVM_ERR_QUERY);
        return nullptr;
    }
    _QVMupdateIndexOptions(context, book);
    // Must be set before the search starts, because QVMcancelQuery ignores a book without this
    // flag. The callback is likewise installed for this one call.
    book->flags |= QVM_BOOK_QUERYING;
    INDEXsetProcessingCallback(book->index, indexProgress, book);
    int status = 0;
    _IndexQuery* hits = INDEXnewQuery(book->index, text ? text : "", &status);
    INDEXsetProcessingCallback(book->index, nullptr, nullptr);
    book->flags &= ~QVM_BOOK_QUERYING;
    // Runs before newQuery, so that an out-of-memory error set there is not overwritten by the
    // search status.
    _QVMsetQueryError(context, hits, status);
    return hits ? newQuery(book, hits) : nullptr;
}

void QVMdestroyQuery(QvmQueryId query)
{
    if (!query)
        return;
    // The book is null once _QVMreleaseBookQueries has run; the list is gone by then and there is
    // nothing to unlink from.
    if (query->book)
        ILISTdelByData(query->book->queries, query);
    INDEXdestroyQuery(query->result);
    OSfree(query);
}

// Detaches the queries without freeing their records, since callers may still hold the ids. Such
// an id gives no more hits, and its owner still has to pass it to QVMdestroyQuery.
void _QVMreleaseBookQueries(_QvmBook* book)
{
    if (!book->queries)
        return;
    void* data;
    ILISTstartSequence(book->queries, 1);
    while (ILISTnextSequence(book->queries, nullptr, &data)) {
        auto* query = static_cast<_QvmQuery*>(data);
        INDEXdestroyQuery(query->result);
        query->result = nullptr;
        query->book = nullptr;
    }
    ILISTdestroy(book->queries);
    book->queries = nullptr;
}

// Has an effect only during a search, in practice from an event handled by indexProgress. The
// result is 0 whether or not anything was running.
int QVMcancelQuery(QvmBookId book)
{
    if (book && (book->flags & QVM_BOOK_QUERYING)) {
        if (book->index)
            INDEXabort(book->index);
        book->flags |= QVM_BOOK_CANCEL;
    }
    return 0;
}

int QVMqueryCancel(QvmBookId book)
{
    return QVMcancelQuery(book);
}

QvmQueryId QVMnewFakeQuery(QvmBookId book, int count, const unsigned long* elements)
{
    if (!book || count <= 0 || !elements || !book->index)
        return nullptr;
    auto* copy = static_cast<unsigned long*>(OSmalloc(sizeof(unsigned long) * (size_t)count));
    if (!copy) {
        _QVMsetError(QVM_ERR_MEMORY);
        return nullptr;
    }
    for (int i = 0; i < count; i++)
        copy[i] = elements[i];
    _IndexQuery* hits = INDEXbuildNewQuery(book->index, count, copy, nullptr, nullptr);
    OSfree(copy);
    return hits ? newQuery(book, hits) : nullptr;
}

QvmQueryId QVMmergeQueries(QvmQueryId first, QvmQueryId second, int kind)
{
    // Release clears book and result together, so testing the first query's book covers its result
    // too; the second needs its own test.
    if (!first || !second || !first->book || !first->book->index || !second->result) {
        _QVMsetError(QVM_ERR_QUERY);
        return nullptr;
    }
    if (kind < INDEX_MERGE_INSIDE || kind > INDEX_MERGE_AND)
        kind = INDEX_MERGE_OR;
    int status = 0;
    _IndexQuery* hits =
        INDEXmergeQuery(first->book->index, first->result, second->result, kind, &status, 0);
    _QVMsetQueryError(first->book->context, hits, status);
    return hits ? newQuery(first->book, hits) : nullptr;
}

int QVMqueryStartSequence(QvmQueryId query)
{
    if (!query)
        return -1;
    query->sequenceStarted = 0;
    return 0;
}

// Returns 0 with a hit and 1 at the end or without a result. Each output pointer may be null.
int QVMqueryNextSequence(QvmQueryId query, unsigned long* startElement, unsigned long* endElement,
                         int* startWord, int* endWord)
{
    if (!query || !query->result)
        return 1;
    _IndexQueryFound hit = {};
    int found = query->sequenceStarted ? INDEXnextSeq(query->result, &hit)
                                       : INDEXsetSeq(query->result, &hit);
    if (found == -1)
        return 1;
    unsigned long start = hit.startElement, end = hit.endElement;
    int startPosition = (int)hit.startOffset, endPosition = (int)hit.endOffset;
    // The elements returned depend on the request: when a word position is wanted and the hit has
    // a nonzero start offset, they become the text elements holding the words. Otherwise the
    // index's own elements and offsets are passed through.
    if (hit.startOffset != 0 && (startWord || endWord)) {
        _Et* tree = query->book->tree;
        wordPosition(tree, &start, hit.startOffset, 0, &startPosition);
        wordPosition(tree, &end, hit.endOffset, 1, &endPosition);
    }
    if (startElement)
        *startElement = start;
    if (endElement)
        *endElement = end;
    if (startWord)
        *startWord = startPosition;
    if (endWord)
        *endWord = endPosition;
    // Set only after a hit was delivered, so a walk that found nothing begins again with
    // INDEXsetSeq on the next call.
    query->sequenceStarted = 1;
    return 0;
}

long QVMqueryGetFreq(QvmQueryId query, unsigned long element)
{
    if (!query || !query->result || element == 0)
        return -1;
    long count = INDEXgetFreq(query->result, element);
    // An element the index has no count for gives 0, which keeps -1 for bad arguments.
    return count == -1 ? 0 : count;
}
