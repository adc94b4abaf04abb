// The collection index: one full-text query answered for a whole library of compiled books at
// once. A directory (the library's "libidx") holds the book list (record store "books.lst"),
// the word index "freqs" (one document per book, each word with its count in that book) and
// the element index "elems" (one document per selected element of each book). The build side
// makes it from the books and their own indexes; the query side says which books hold hits,
// how many, and which of a book's element names stand for a collection-level name.
// Failures are result codes; nothing is reported. One thread, one build at a time.
#pragma once
#include <stdint.h>
#pragma GCC visibility push(default)

struct _Qnb;
struct _QnbQuery;
struct _Ilist;
struct _Strpool;

// Modes of QNBnew.
enum { QNB_OPEN = 0, QNB_BUILD = 1 };
// Query kinds.
enum { QNB_WORDS = 0, QNB_ELEMENTS = 1 };
// What QNBaddBook adds.
enum { QNB_ADD_WORDS = 0, QNB_ADD_ELEMENTS = 1, QNB_ADD_BOTH = 2 };
enum {
    QNB_TEXT_MAX = 767, // longest query text kept with a query
    QNB_REWRITE_SIZE = 256, // the buffer of QNBwhatIsRealInsideQuery
    QNB_NAME_SIZE = 256 // default size of a book-name buffer
};
// Pool values of QNBaddBook's element names: not selected, indexed under its own name; any
// other value is the collection name (a text) it is indexed under.
#define QNB_NOT_SELECTED ((void*)0)
#define QNB_OWN_NAME ((void*)1)

// Handles. Mode QNB_BUILD keeps only the directory (for QNBstartBuilding); any other mode
// opens the collection: null when its book list or both its indexes cannot be opened.
_Qnb* QNBnew(const char* directory, int mode, int reserved = 0);
void QNBdestroy(_Qnb* qnb);
void QNBdelete(void);
void QNBsetAccentOptions(_Qnb* qnb, int option1, int option2);

// Queries on the word index (QNB_WORDS) or the element index (QNB_ELEMENTS). Null when the
// flags hold 2, 4 or 8, or the text is longer than QNB_TEXT_MAX (flags get 2).
_QnbQuery* QNBnewQuery(_Qnb* qnb, const char* text, int kind, int* flags);
void QNBdestroyQuery(_QnbQuery* query);
// Appends every element name of the element index; 1, 0 for a null handle, 6 when only the
// word index is open.
int QNBwhichElementsMatter(_Qnb* qnb, _Ilist* names);

// The hit walk: books with hits, with their counts. Next and prev: 1 with a hit (its book's
// name copied into bookName, nameSize bytes), 0 when there is none at the first call or an
// argument is missing, 4 past the last hit.
int QNBstartQuerySequence(_Qnb* qnb, _QnbQuery* query);
int QNBnextQuerySequence(_Qnb* qnb, _QnbQuery* query, int reserved, char* bookName, long* count,
                         int nameSize = QNB_NAME_SIZE);
int QNBprevQuerySequence(_Qnb* qnb, _QnbQuery* query, int reserved, char* bookName, long* count,
                         int nameSize = QNB_NAME_SIZE);
// Hits in one book: 1 with the count, 2 no hit there, 3 the book is not in the collection, 0
// bad arguments. Resets the hit walk.
int QNBqueryHowManyInBook(_Qnb* qnb, _QnbQuery* query, int reserved, const char* bookName,
                          long* count);
// The query's text run on the book's own index: 1 with its total (0 when it does not
// evaluate there), 0 when the book or its index cannot be opened.
int QNBqueryExactHits(_QnbQuery* query, const char* libDir, const char* bookName, long* total);
// "TEXT inside (<a> or <b>)" with the book's own names for the collection element name, into
// out (QNB_REWRITE_SIZE bytes); 1, or 0 when no names are recorded or the result does not fit.
int QNBwhatIsRealInsideQuery(_Qnb* qnb, const char* bookName, const char* text, const char* element,
                             char* out);

// The build. Start makes an empty collection in the handle's directory, removing an earlier
// collection index there but nothing else (a directory holding other files is refused); on
// failure the handle is destroyed and 0 returned. Add: 1 added, 5 already in the book list,
// 0 failure. Done: 1 (the handle stays open), 0 for a null handle.
int QNBstartBuilding(_Qnb* qnb);
int QNBaddBook(_Qnb* qnb, int what, const char* libDir, const char* bookName, _Strpool* names);
int QNBdoneBuilding(_Qnb* qnb);
#pragma GCC visibility pop
