// Private to the collection index: the handles, the book list's records and the build's
// internal steps.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <string>
#include "engine/qnb/qnb.h"

struct _Ibase;
struct _Index;
struct _IndexQuery;
struct _Et;

/* Records of the book list ("books.lst"), keys and data without a terminating zero, numbers
 * 32-bit big-endian:
 *   key                                          data
 *   book name                                    8 bytes: first(4) last(4), the book's range
 *   first, in decimal ("%ld")                    the book name
 *   0x01 collection element name                 the book element names, joined with "#"
 *   0x01 collection element name "#" book name   the same, for a book whose names differ
 *                                                (the book name in lower case)
 * Numbering: each book owns [first, last]; first is its document in "freqs", first+1 to last
 * its selected elements in "elems", in document order, so that a selected element's selected
 * descendants follow it without gap. Numbers start at 1; the next book starts at last + 1. */
enum { QNB_RANGE_SIZE = 8, QNB_NAMES_KEY = 1, QNB_REWRITE_LIMIT = 248 };

#define QNB_BOOK_LIST "books.lst"
#define QNB_BOOK_LIST_OLD "books"
#define QNB_WORD_INDEX "freqs"
#define QNB_ELEMENT_INDEX "elems"

struct _Qnb {
    std::string dir;
    long count; // the next number to give while building; 0 when opened for reading
    _Ibase* bookList;
    int building; // the book list is a writable store
    _Index* words;
    _Index* elems;
    long elemEntries; // entries the element index has taken while building
};

// The hit walk: not started (QNBstartQuerySequence not called), started (its next step takes
// the first hit), moving (standing on hit `cursor`).
enum { QNB_WALK_NONE = 0, QNB_WALK_STARTED = 1, QNB_WALK_MOVING = 2 };

struct _QnbQuery {
    int kind;
    _IndexQuery* query;
    long cursor; // the hit the walk stands on
    int walk; // QNB_WALK_*
    char text[QNB_TEXT_MAX + 1];
};

std::string _QNBpath(const _Qnb* qnb, const char* name);
// The range of a book, looked up as given and then in lower case; 0 when it is not listed.
int _QNBbookRange(_Qnb* qnb, const char* bookName, uint32_t* first, uint32_t* last);
// The name of the book whose first number is n, into out; 0 when none.
int _QNBbookName(_Qnb* qnb, uint32_t n, char* out, int size);
std::string _QNBlower(const char* text);
void _QNBput32(unsigned char* p, uint32_t v);
uint32_t _QNBget32(const unsigned char* p);
// The book's own index (DIR/books/NAME/index), or its sub-books' together for a virtual book,
// opened for queries; null when it cannot be.
_Index* _QNBopenBookIndex(const char* libDir, const char* bookName, _Et* book);

// Build steps: 1 done, 0 failure; the vocabulary steps give -1 (-2) for a book whose words
// cannot be read, which is then recorded without words.
int _QNBaddVocab(_Qnb* qnb, const char* libDir, const char* bookName, _Et* book, long first);
int _QNBaddVirtualVocab(_Qnb* qnb, _Et* book, long first);
int _QNBaddElems(_Qnb* qnb, const char* libDir, const char* bookName, _Et* book, _Strpool* names);
int _QNBwriteNameRecords(_Qnb* qnb, const char* bookName, _Strpool* names);
