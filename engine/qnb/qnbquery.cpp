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

_QnbQuery* QNBnewQuery(_Qnb* qnb, const char* text, int kind, int* flags) {
  if (!qnb || !text || !flags) return nullptr;
  // The text is kept to be run again on a book's own index: one that does not fit whole is
  // refused rather than cut into another query.
  if (strlen(text) > QNB_TEXT_MAX) {
    *flags |= INDEX_STATUS_SYNTAX;
    return nullptr;
  }
  _Index* index = kind == QNB_WORDS ? qnb->words : kind == QNB_ELEMENTS ? qnb->elems : nullptr;
  if (!index) return nullptr;
  _IndexQuery* evaluated = INDEXnewQuery(index, text, flags);
  if (*flags & (INDEX_STATUS_SYNTAX | INDEX_STATUS_NOHITS | INDEX_STATUS_NOMEMORY)) {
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

void QNBdestroyQuery(_QnbQuery* query) {
  if (!query) return;
  delete query->cursor;
  INDEXdestroyQuery(query->query);
  delete query;
}

int QNBwhichElementsMatter(_Qnb* qnb, _Ilist* names) {
  if (!qnb) return 0;
  if (!qnb->elems) return qnb->words ? 6 : 7;
  char word[INDEX_VOCAB_WORD_MAX];
  if (INDEXsetVocab(qnb->elems, INDEX_KIND_ELEMENT, nullptr) == 0)
    while (INDEXnextVocab(qnb->elems, word, nullptr) == 1) ILISTaddL(names, word, nullptr);
  return 1;
}

static _IndexQueryFound* cursorOf(_QnbQuery* query) {
  if (!query->cursor) query->cursor = new (std::nothrow) _IndexQueryFound();
  return query->cursor;
}

int QNBstartQuerySequence(_Qnb* qnb, _QnbQuery* query) {
  if (!qnb || !query || !cursorOf(query)) return 0;
  *query->cursor = _IndexQueryFound();
  query->started = 0;
  return 1;
}

typedef int (*SeqStep)(_IndexQuery*, _IndexQueryFound*);

static int step(_Qnb* qnb, _QnbQuery* query, SeqStep next, char* bookName, long* count,
                int nameSize) {
  if (!qnb || !query || !query->cursor || !bookName || !count) return 0;
  if (!query->started) {
    if (INDEXsetSeq(query->query, query->cursor) != 0) return 0;
    query->started = 1;
  } else if (next(query->query, query->cursor) != 0) {
    return 4;
  }
  _QNBbookName(qnb, query->cursor->startElement, bookName, nameSize);
  *count = query->cursor->startOffset;
  return 1;
}

int QNBnextQuerySequence(_Qnb* qnb, _QnbQuery* query, int, char* bookName, long* count,
                         int nameSize) {
  return step(qnb, query, INDEXnextSeq, bookName, count, nameSize);
}

int QNBprevQuerySequence(_Qnb* qnb, _QnbQuery* query, int, char* bookName, long* count,
                         int nameSize) {
  return step(qnb, query, INDEXprevSeq, bookName, count, nameSize);
}

int QNBqueryHowManyInBook(_Qnb* qnb, _QnbQuery* query, int, const char* bookName,
                          long* count) {
  if (!qnb || !bookName || !query || !count) return 0;
  uint32_t first, last;
  if (!_QNBbookRange(qnb, bookName, &first, &last)) return 3;
  _IndexQueryFound* found = cursorOf(query);
  if (!found) return 0;
  *found = _IndexQueryFound();
  found->startElement = first;
  query->started = 0;  // the walk starts again
  *count = 0;
  if (INDEXsetSeq(query->query, found) != 0) return 2;
  if (query->kind == QNB_ELEMENTS) {
    // Each hit document of the book's range counts once.
    if (found->startElement < first || found->startElement > last) return 1;
    do {
      if (found->startElement > last) break;
      (*count)++;
    } while (INDEXnextSeq(query->query, found) == 0);
    return 1;
  }
  if (found->startElement != first) return 2;
  *count = found->startOffset;
  return 1;
}

_Index* _QNBopenBookIndex(const char* libDir, const char* bookName, _Et* book) {
  // A book of sub-books has no index of its own: its sub-books' indexes answer together.
  if (book && ETgetDocType(book) == ET_DOC_VIRTUAL)
    return INDEXnew(OSgetDataDir(), nullptr, INDEX_VIRTUAL, book);
  char path[4096];
  if (!PATHsnprintf(path, sizeof path, 19, libDir, bookName)) return nullptr;
  return INDEXnew(OSgetDataDir(), path, INDEX_QUERY, book);
}

int QNBqueryExactHits(_QnbQuery* query, const char* libDir, const char* bookName, long* total) {
  if (!query || !libDir || !bookName || !total) return 0;
  _Et* book = ETnew(libDir, bookName);
  if (!book) return 0;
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
