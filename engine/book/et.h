// Compiled books: read access to a book's element directory, data file, tag file and
// table-of-contents directories, and to virtual books made of other books. Element numbers
// count from 1 (the root) in document order; 0 means none. Texts handed back in the
// module's result buffers stay valid until the next call that fills the same buffer, on any
// book. One thread only: the buffers, pools and traversal state are shared by every book.
#pragma once
#include <stdint.h>
#pragma GCC visibility push(default)

struct _Et;
struct _Bio;
typedef uint32_t EtElement;

// Element kinds (bits of ETgetElementType).
enum {
    ET_KIND_PSEUDO = 1,
    ET_KIND_TAGGED = 2,
    ET_KIND_DATA = 4,
    ET_KIND_TEXT = 8,
    ET_KIND_SDATA = 16,
    ET_KIND_NDATA = 32
};

// Document kinds (ETgetDocType).
enum { ET_DOC_VIRTUAL = 0, ET_DOC_BOOK = 1, ET_DOC_SUBDOC = 2 };

// Opening and the book's head.
_Et* ETnew(const char* database, const char* name, void* spare = nullptr);
void ETdestroy(_Et* et);
int ETgetRevision(_Et* et, EtElement el);
int ETgetFlags(_Et* et, EtElement el);
const char* ETgetName(_Et* et, EtElement el);
const char* ETgetDbase(_Et* et, EtElement el);
const char* ETgetSite(_Et* et);
int ETgetDocId(_Et* et);
int ETgetIndexerId(_Et* et);
int ETgetIndexerCount(_Et* et);
int ETgetDocCodeset(_Et* et);
int ETgetVersion(_Et* et);
int ETgetDocCharsize(_Et* et);
const char* ETgetDtd(_Et* et);
int ETgetDocType(_Et* et);
// The number of the book's last element (not in the interface the engine names; the dump tool
// and the tests need it without walking).
EtElement ETgetElementCount(_Et* et);

// Moves through the tree.
EtElement ETgetRoot(_Et* et);
EtElement ETgetParent(_Et* et, EtElement el);
EtElement ETgetFChild(_Et* et, EtElement el);
EtElement ETgetLChild(_Et* et, EtElement el);
EtElement ETgetRSister(_Et* et, EtElement el);
EtElement ETgetLSister(_Et* et, EtElement el);
EtElement ETgetNChild(_Et* et, EtElement el, int n);
EtElement ETgetNNamedChild(_Et* et, EtElement el, int n, const char* name);
EtElement ETgetAttrChild(_Et* et, EtElement el, const char* attrName, const char* value);
EtElement ETgetNamedAncestor(_Et* et, EtElement el, const char* name);
EtElement ETgetNamedChild(_Et* et, EtElement el, const char* path);
EtElement ETgetContainer(_Et* et, EtElement el);
EtElement ETgetNext(_Et* et, EtElement el);
EtElement ETgetPrev(_Et* et, EtElement el);
EtElement ETgetFNonChild(_Et* et, EtElement top, EtElement el);
int ETgetNumElements(_Et* et, EtElement el);
EtElement ETgetLast(_Et* et, EtElement el);
int ETisDescendant(_Et* et, EtElement el, EtElement top);
int ETgetChildNum(_Et* et, EtElement el, char sameType);
int ETgetTagNum(_Et* et, EtElement el);
int ETgetWordNum(_Et* et, EtElement el);

// Element walks: each step hands out an element and whether it is entered (+1) or left (-1)
// (the other way round walking backward).
struct _EtGen {
    _Et* book;
    EtElement top;
    int32_t direction;
    EtElement current;
    int32_t state;
    int32_t descend;
    uint64_t steps; // steps taken; bounds a walk over a damaged book
};
_EtGen* ETnewSequence(_Et* et, EtElement top, EtElement start, int state, int direction,
                      int descend);
int ETnextSequence(_EtGen* gen, EtElement* el, int* state);
int ETskipSequence(_EtGen* gen, EtElement el, int state);
void ETdestroySequence(_EtGen* gen);

// Callback traversals: nonzero goes on, 0 stops the whole traversal.
typedef int (*EtTravProc)(EtElement el, const char* fullType);
void ETtrav(_Et* et, EtElement el, EtTravProc pre, EtTravProc post);
void ETbackTrav(_Et* et, EtElement el, EtTravProc pre, EtTravProc post);
void ETfullTrav(_Et* et, EtElement top, EtElement start, EtTravProc pre, EtTravProc post);
void ETfullBackTrav(_Et* et, EtElement top, EtElement start, EtTravProc pre, EtTravProc post);
void ETsimpleTrav(_Et* et, EtElement el, EtTravProc fn);

// Content.
int ETgetElementType(_Et* et, EtElement el);
int ETisCdata(_Et* et, EtElement el);
const char* ETgetType(_Et* et, EtElement el);
const char* ETgetShortType(_Et* et, EtElement el);
const char* ETgetText(_Et* et, EtElement el);
int ETgetData(_Et* et, EtElement el, _Bio** file, long* offset, int* length);
int ETgetDataLength(_Et* et, EtElement el);
int ETgetAllData(_Et* et, EtElement el, int kindMask, _Bio** file, long* offset, int* length);
int ETgetAllNData(_Et* et, EtElement el, _Bio** file, long* offset, int* length);
const char* ETgetAttrs(_Et* et, EtElement el);
char* ETgetAttr(_Et* et, EtElement el, const char* name, char* buf, int size, const char* table);
int ETgetNumAttrs(_Et* et, EtElement el);
char* ETgetAttrN(_Et* et, EtElement el, int n, char* nameBuf, char* valueBuf, int size,
                 const char* table);
long ETgetOffset(_Et* et, EtElement top, EtElement el);
double ETgetPosition(_Et* et, EtElement top, EtElement el);
double ETgetPostPosition(_Et* et, EtElement top, EtElement el);
char* ETgetStartTag(_Et* et, EtElement el, char* buf, int size);
char* ETgetShortStartTag(_Et* et, EtElement el, char* buf, int size);
char* ETgetEndTag(_Et* et, EtElement el, char* buf, int size);
char* ETdupAllText(_Et* et, EtElement el, int size);
char* ETdupAllSgml(_Et* et, EtElement el, int size);
// The text (markup 0) or SGML (1) of el's subtree without the subtrees of the elements in
// without (ascending, withoutCount of them).
char* ETdupTextWithout(_Et* et, EtElement el, int size, int markup, const EtElement* without,
                       int withoutCount);
// Where a line ends around an element as the caller lays the book out, and whether a text keeps
// its own line ends (a verbatim block shows them).
enum { ET_LINE_BEFORE = 1, ET_LINE_AFTER = 2, ET_KEEP_LINES = 4 };
typedef int (*EtLinesProc)(void* data, _Et* et, EtElement el);
// The text the caller shows before (which 1) or after (which -1) what el stores, or null: a
// heading's number, the character of an SDATA entity, which stores none.
typedef const char* (*EtShownProc)(void* data, _Et* et, EtElement el, int which);
// What joins a text ending with last (0 for none yet) to the next with the line ends due
// between them: a line end, or nothing.
const char* ETlineJoint(int due, char last);
// The text of el's subtree, without the subtrees in without, in lines: the texts run on, joined
// only where lines says a line ends before or after an element, with the texts shown gives
// before and after the elements' own.
char* ETdupLinesWithout(_Et* et, EtElement el, int size, const EtElement* without, int withoutCount,
                        EtLinesProc lines, EtShownProc shown, void* data);

// Tables of contents: entries by index from 0; -2 is the invisible root above them.
int ETopenTdir(_Et* et, const char* tocName);
void ETcloseTdir(_Et* et);
int ETgetTocEntryCount(_Et* et);
int ETgetTocElement(_Et* et, int idx, EtElement* el, int* level);
int ETgetTocFirstChild(_Et* et, int idx);
int ETgetTocRightSibling(_Et* et, int idx);
EtElement ETgetTitleBearer(_Et* et, int idx);
int ETgetTocRootIdx(_Et* et, EtElement el);
int EToptimalTocTraversalOrder(_Et* et);
int ETtocTitleBearersAreCached(_Et* et);
void ETenableTocCache(_Et* et, char on);
int ETreleaseTocContainer(_Et* et, EtElement el);
int ETreleaseTocTitleBearer(_Et* et, EtElement el);

// Locators and word positions.
EtElement ETgetTeiLoc(_Et* et, EtElement el, const char* locator);
int ETgetWordCount(_Et* et, EtElement el);
int ETgetWordPosition(_Et* et, EtElement el, int n, EtElement* textEl, int* wordInText,
                      int* charOffset, int toEnd);

// Virtual books.
int ETgetVdSize(_Et* vbook);
int ETgetSubdocs(_Et* vbook, _Et** handles, const char** dbases, const char** names);
int ETmapToReal(_Et* vbook, EtElement v, _Et** sub, EtElement* e);
int ETmapToVirtual(_Et* sub, EtElement e, _Et* vbook, EtElement* v);
int ETmapToVirtualGivenName(_Et* vbook, EtElement* v, const char* name, EtElement e);
#pragma GCC visibility pop
