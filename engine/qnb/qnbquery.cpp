// Queries over a collection: the books that hold hits and their counts, and the same query
// run again on one book's own index.
#include <string.h>
#include <new>
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/book/et.h"
#include "engine/index/ind.h"
#include "engine/index/ind_query.h"
#include "engine/qnb/qnbpriv.h"

_QnbQuery* QNBnewQuery(_Qnb* qnb, const char* text, int kind, int* flags)
{
    if (!qnb || !text || !flags)
        return nullptr;
    // The text is kept to be run again on a book's own index: one that does not fit whole is
    // refused rather than cut into another query.
    if (strlen(text) > QNB_TEXT_MAX) {
        *flags |= INDEX_STATUS_SYNTAX;
        return nullptr;
    }
    _Index* index = kind == QNB_WORDS ? qnb->words : kind == QNB_ELEMENTS ? qnb->elems : nullptr;
    if (!index)
        return nullptr;
    _IndexQuery* evaluated = INDEXnewQuery(index, text, flags);
    if (*flags & (INDEX_STATUS_SYNTAX | INDEX_STATUS_NOHITS | INDEX_STATUS_NOMEMORY |
                  INDEX_STATUS_DAMAGED)) {
        INDEXdestroyQuery(evaluated);
        return nullptr;
    }
    _QnbQuery* query = evaluated ? new (std::nothrow) _QnbQuery() : nullptr;
    if (!query) {
        INDEXdestroyQuery(evaluated);
        return nullptr;
    }
    query->kind = kind;
    query->query = evaluated;
    memcpy(query->text, text, strlen(text) + 1);
    return query;
}

void QNBdestroyQuery(_QnbQuery* query)
{
    if (!query)
        return;
    INDEXdestroyQuery(query->query);
    delete query;
}

int QNBwhichElementsMatter(_Qnb* qnb, _Ilist* names)
{
    if (!qnb)
        return 0;
    if (!qnb->elems)
        return qnb->words ? 6 : 7;
    char word[INDEX_VOCAB_WORD_MAX];
    if (INDEXsetVocab(qnb->elems, INDEX_KIND_ELEMENT, nullptr) == 0)
        while (INDEXnextVocab(qnb->elems, word, nullptr) == 1)
            ILISTaddL(names, word, nullptr);
    return 1;
}

// Hit i of the query: its document and its count. A word's count stands in the place of its
// offset; an element name's in the place of its span (element hits leave with offset 0).
static int hitAt(_QnbQuery* query, long i, uint32_t* document, long* count)
{
    uint32_t offset = 0;
    uint16_t length = 0;
    if (INDEXgetHit(query->query, i, document, &offset, &length) != 0)
        return 0;
    if (count)
        *count = offset ? (long)offset : (long)length;
    return 1;
}

// The first hit whose document is not below `document`; the number of hits when none is.
static long firstFrom(_QnbQuery* query, uint32_t document)
{
    long low = 0, high = INDEXgetTotalFreq(query->query);
    while (low < high) {
        long middle = low + (high - low) / 2;
        uint32_t at = 0;
        if (!hitAt(query, middle, &at, nullptr))
            return high;
        if (at < document)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int QNBstartQuerySequence(_Qnb* qnb, _QnbQuery* query)
{
    if (!qnb || !query)
        return 0;
    query->cursor = 0;
    query->walk = QNB_WALK_STARTED;
    return 1;
}

static int step(_Qnb* qnb, _QnbQuery* query, long direction, char* bookName, long* count,
                int nameSize)
{
    if (!qnb || !query || !bookName || !count || query->walk == QNB_WALK_NONE)
        return 0;
    bool moving = query->walk == QNB_WALK_MOVING;
    long at = moving ? query->cursor + direction : 0;
    uint32_t document = 0;
    long n = 0;
    if (!hitAt(query, at, &document, &n))
        return moving ? 4 : 0;
    query->cursor = at;
    query->walk = QNB_WALK_MOVING;
    _QNBbookName(qnb, document, bookName, nameSize);
    *count = n;
    return 1;
}

int QNBnextQuerySequence(_Qnb* qnb, _QnbQuery* query, int, char* bookName, long* count,
                         int nameSize)
{
    return step(qnb, query, 1, bookName, count, nameSize);
}

int QNBprevQuerySequence(_Qnb* qnb, _QnbQuery* query, int, char* bookName, long* count,
                         int nameSize)
{
    return step(qnb, query, -1, bookName, count, nameSize);
}

int QNBqueryHowManyInBook(_Qnb* qnb, _QnbQuery* query, int, const char* bookName, long* count)
{
    if (!qnb || !bookName || !query || !count)
        return 0;
    uint32_t first, last;
    if (!_QNBbookRange(qnb, bookName, &first, &last))
        return 3;
    if (query->walk == QNB_WALK_MOVING)
        query->walk = QNB_WALK_STARTED; // it starts again
    *count = 0;
    if (INDEXgetTotalFreq(query->query) <= 0)
        return 2;
    long at = firstFrom(query, first);
    uint32_t document = 0;
    long n = 0;
    if (query->kind == QNB_ELEMENTS) {
        // Each hit of the book's range counts once.
        for (; hitAt(query, at, &document, nullptr) && document <= last; at++)
            (*count)++;
        return 1;
    }
    if (!hitAt(query, at, &document, &n) || document != first)
        return 2;
    *count = n;
    return 1;
}

_Index* _QNBopenBookIndex(const char* libDir, const char* bookName, _Et* book)
{
    // A book of sub-books has no index of its own: its sub-books' indexes answer together.
    if (book && ETgetDocType(book) == ET_DOC_VIRTUAL)
        return INDEXnew(OSgetDataDir(), nullptr, INDEX_VIRTUAL, book);
    char path[4096];
    if (!PATHsnprintf(path, sizeof path, 19, libDir, bookName))
        return nullptr;
    return INDEXnew(OSgetDataDir(), path, INDEX_QUERY, book);
}

int QNBqueryExactHits(_QnbQuery* query, const char* libDir, const char* bookName, long* total)
{
    if (!query || !libDir || !bookName || !total)
        return 0;
    _Et* book = ETnew(libDir, bookName);
    if (!book)
        return 0;
    _Index* index = _QNBopenBookIndex(libDir, bookName, book);
    if (!index) {
        ETdestroy(book);
        return 0;
    }
    int flags = 0;
    _IndexQuery* evaluated = INDEXnewQuery(index, query->text, &flags);
    *total = evaluated ? INDEXgetTotalFreq(evaluated) : 0;
    INDEXdestroyQuery(evaluated);
    INDEXdestroy(index);
    ETdestroy(book);
    return 1;
}
