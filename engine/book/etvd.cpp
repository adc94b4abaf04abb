// Virtual books: a virtual-document file lists other books, which are opened and numbered
// one after another under one virtual root.
#include <string.h>
#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/str.h"
#include "engine/base/utlattr.h"
#include "engine/book/etpriv.h"
#include "engine/book/etvd.h"
#include "engine/sgml/tok.h"

namespace {
// Each pass over the file takes a tokenizer of its own, so that declarations read in the
// first pass are not declared again in the second.
struct VdReader {
    _Tok* tok = nullptr;
    char keyword[64], text[64], attrs[256];
    ~VdReader() { TOKdestroy(tok); }
    int open(const char* path)
    {
        TOKdestroy(tok);
        tok = TOKnew(64, 64, 256, 0);
        if (!tok)
            return 0;
        TOKsetOption(tok, 1, 0);
        TOKaddEmpty(tok, "SUBDOC");
        return TOKopenDocument(tok, path);
    }
    // The next SUBDOC start tag that names a book; 0 at the end of the document.
    int next(char* name, char* database)
    {
        int type, offset;
        while ((type = TOKnext(tok, keyword, text, attrs, &offset)) != TOKEN_EOD) {
            if ((type != TOKEN_START && type != TOKEN_EMPTY) ||
                strxcmp(strXtab_upper, text, "SUBDOC"))
                continue;
            // A tag without a name is skipped in both passes, so the count of the first pass still
            // fits the second.
            if (!UTILgetAttr(attrs, "name", name, ET_NAME_MAX, strXtab_upper))
                continue;
            if (!UTILgetAttr(attrs, "database", database, ET_NAME_MAX, strXtab_upper))
                database[0] = 0;
            return 1;
        }
        return 0;
    }
};
} // namespace

// Returns 1 when et has become a virtual book, 0 when the virtual-document file is absent or does
// not open at first, and -1 on failure. The first pass over the file counts the books to size the
// arrays; the second opens them.
int _ETinitVd(_Et* et, const char* database, const char* name)
{
    char path[4096];
    PATHsprintf(path, 9, database, name, name);
    if (OSfile(path) != 1)
        return 0;
    VdReader r;
    if (!r.open(path))
        return 0;
    char subName[ET_NAME_MAX], subBase[ET_NAME_MAX];
    int count = 0;
    while (r.next(subName, subBase))
        count++;
    TOKcloseDocument(r.tok);
    EtVd* vd = (EtVd*)FALLOCalloc(et->arena, sizeof(EtVd), 1);
    if (!vd)
        return -1;
    if (count == 0) {
        ERRraise(et->err, ET_ERR_NO_SUBDOCUMENT);
        return -1;
    }
    vd->entries = (EtSubdoc*)FALLOCalloc(et->arena, (int)sizeof(EtSubdoc) * count, 1);
    vd->tocStart = (int*)FALLOCalloc(et->arena, (int)sizeof(int) * count, 1);
    if (!vd->entries || !vd->tocStart || !r.open(path))
        return -1;
    et->vd = vd;
    EtElement nextFree = 2;
    // The count from the first pass bounds the loop, so a file that grew in between cannot overrun
    // the arrays.
    while (vd->count < count && r.next(subName, subBase)) {
        const char* base = subBase[0] ? subBase : database;
        _Et* sub = _ETnew(et->arena, et->err, ET_DOC_SUBDOC, base, subName, et->depth + 1);
        if (!sub) {
            ERRraise(et->err, ET_ERR_SUBDOCUMENT_UNOPENED, subName, base);
            // The books opened so far are destroyed, then the count and et->vd are cleared so that
            // nothing can reach the ended handles through et.
            for (int i = 0; i < vd->count; i++)
                ETdestroy(vd->entries[i].sub);
            vd->count = 0;
            et->vd = nullptr;
            TOKcloseDocument(r.tok);
            return -1;
        }
        EtSubdoc& entry = vd->entries[vd->count++];
        entry.sub = sub;
        entry.vbook = et;
        // The virtual root takes the place of a subdocument's own root, element 1, so its numbers
        // from 2 up are what gets a range. With two books of 10 elements, the first has first 2
        // and span 9 (2 to 10), the second first 11 and span 9 (11 to 19).
        entry.first = nextFree;
        entry.span = (uint32_t)ETgetNumElements(sub, 1) - 1;
        nextFree += entry.span;
    }
    TOKcloseDocument(r.tok);
    _Et* first = vd->entries[0].sub;
    et->root = 1;
    et->docId = first->docId;
    et->codeset = first->codeset;
    et->indexerId = first->indexerId;
    et->indexerCount = first->indexerCount;
    et->revision = first->revision;
    et->flags = first->flags;
    memcpy(et->site, first->site, sizeof et->site);
    et->count = nextFree - 1;
    for (int i = 0; i < vd->count; i++)
        et->dataSize += vd->entries[i].sub->dataSize;
    return 1;
}

// Searches for the entry whose range, first to first + span - 1, holds v. Returns 0 without
// raising an error for an ordinary book, for the virtual root and for numbers outside the ranges.
// index and e may be null.
int _ETmapVd(_Et* vbook, EtElement v, int* index, EtElement* e)
{
    if (!vbook || !vbook->vd || v <= 1)
        return 0;
    for (int i = 0; i < vbook->vd->count; i++) {
        const EtSubdoc& s = vbook->vd->entries[i];
        if (v >= s.first && v < s.first + s.span) {
            if (index)
                *index = i;
            if (e)
                *e = v - s.first + 2;
            return 1;
        }
    }
    return 0;
}

// 0 (no element) stays 0 and a subdocument's root 1 becomes the virtual root 1. Higher numbers
// shift: with first 11, element 5 becomes 5 + 11 - 2 = 14.
EtElement etMapUp(const EtSubdoc* entry, EtElement e)
{
    return e <= 1 ? e : e + entry->first - 2;
}

// Raises an error on a miss, and the virtual root counts as one, so callers handle v == 1
// beforehand where it has an answer. vbook must not be null.
_Et* etSubFor(_Et* vbook, EtElement v, EtElement* e, int* index)
{
    int i;
    if (!_ETmapVd(vbook, v, &i, e)) {
        ERRraise(vbook->err, ET_ERR_ELEMENT_IN_NO_SUBDOCUMENT);
        return nullptr;
    }
    if (index)
        *index = i;
    return vbook->vd->entries[i].sub;
}

_Et* _ETvdContentHolder(_Et* vbook, EtElement v, EtElement* e)
{
    if (v == 1) {
        *e = 1;
        return vbook->vd->count ? vbook->vd->entries[0].sub : nullptr;
    }
    return etSubFor(vbook, v, e);
}

// Asks the subdocument holding v and maps its answer up.
template <typename F>
static EtElement mapped(_Et* vbook, EtElement v, F ask)
{
    EtElement e;
    int i;
    _Et* sub = etSubFor(vbook, v, &e, &i);
    return sub ? etMapUp(&vbook->vd->entries[i], ask(sub, e)) : 0;
}

// The top element of a subdocument needs no case of its own: it is element 2 there, and its parent
// 1 maps up to the virtual root.
EtElement _ETvdGetParent(_Et* vbook, EtElement v)
{
    if (v == 1)
        return 0;
    return mapped(vbook, v, [](_Et* sub, EtElement e) { return ETgetParent(sub, e); });
}

EtElement _ETvdGetFChild(_Et* vbook, EtElement v)
{
    if (v == 1)
        return vbook->vd->count ? 2 : 0;
    return mapped(vbook, v, [](_Et* sub, EtElement e) { return ETgetFChild(sub, e); });
}

static EtElement sister(_Et* vbook, EtElement v, int step)
{
    if (v == 1)
        return 0;
    EtElement e;
    int i;
    _Et* sub = etSubFor(vbook, v, &e, &i);
    if (!sub)
        return 0;
    // Element 2 heads its subdocument, so its sister is the head of the neighbouring one: from v
    // 11 in entry 1, step -1 leads to entry 0 and its first, 2. Beyond either end there is none.
    if (e == 2) {
        int j = i + step;
        return j >= 0 && j < vbook->vd->count ? vbook->vd->entries[j].first : 0;
    }
    EtElement s = step > 0 ? ETgetRSister(sub, e) : ETgetLSister(sub, e);
    return etMapUp(&vbook->vd->entries[i], s);
}

EtElement _ETvdGetRSister(_Et* vbook, EtElement v)
{
    return sister(vbook, v, 1);
}
EtElement _ETvdGetLSister(_Et* vbook, EtElement v)
{
    return sister(vbook, v, -1);
}

// out first receives the subdocument's own number and is then overwritten with the virtual one;
// use it after a return of 1.
int _ETvdGetFNonChild(_Et* vbook, EtElement v, EtElement* out)
{
    EtElement e;
    int i;
    _Et* sub = etSubFor(vbook, v, &e, &i);
    if (!sub || !_ETgetFNonChild(sub, e, out))
        return 0;
    *out = etMapUp(&vbook->vd->entries[i], *out);
    return 1;
}

int _ETvdGetTagNum(_Et* vbook, EtElement v)
{
    if (v == 1)
        return 1;
    EtElement e;
    _Et* sub = etSubFor(vbook, v, &e);
    return sub ? ETgetTagNum(sub, e) : 0;
}

int _ETvdGetWordNum(_Et* vbook, EtElement v)
{
    EtElement e;
    _Et* sub = _ETvdContentHolder(vbook, v, &e);
    return sub ? ETgetWordNum(sub, e) : -1;
}

int _ETvdGetWordPosition(_Et* vbook, EtElement v, int n, EtElement* textEl, int* wordInText,
                         int* charOffset, int toEnd)
{
    EtElement e = 1, real = 0;
    int i = 0;
    // For the virtual root i stays 0, matching the first subdocument that _ETvdContentHolder
    // picks, so the text element is mapped up with the right entry.
    _Et* sub = v == 1 ? _ETvdContentHolder(vbook, v, &e) : etSubFor(vbook, v, &e, &i);
    int k = sub ? ETgetWordPosition(sub, e, n, &real, wordInText, charOffset, toEnd) : -1;
    if (k >= 0 && textEl)
        *textEl = etMapUp(&vbook->vd->entries[i], real);
    return k;
}

int _ETvdGetElementType(_Et* vbook, EtElement v)
{
    if (v == 1)
        return 0;
    EtElement e;
    _Et* sub = etSubFor(vbook, v, &e);
    return sub ? ETgetElementType(sub, e) : 0;
}

long _ETvdGetOffset(_Et* vbook, EtElement top, EtElement v)
{
    if (top == v)
        return 0;
    EtElement e, t = 0;
    int i, j = -1;
    _Et* sub = etSubFor(vbook, v, &e, &i);
    if (!sub)
        return 0;
    if (top != 1 && !etSubFor(vbook, top, &t, &j))
        return 0;
    if (i == j)
        return ETgetOffset(sub, t, e);
    // Counted from the virtual root, the data of the earlier subdocuments comes first: with sizes
    // 100 and 50, an element at offset 7 in the second book is at 107.
    long before = 0;
    for (int k = 0; k < i; k++)
        before += vbook->vd->entries[k].sub->dataSize;
    return ETgetOffset(sub, 1, e) + before;
}

int _ETvdGetTocElement(_Et* vbook, int idx, EtElement* el, EtElement* bearer, int* level,
                       int* firstChild, int* rightSibling, int* storedFirstChild)
{
    EtVd* vd = vbook->vd;
    int i = 0;
    // With tocStart 0 and 3 and counts 3 and 4, idx 4 passes entry 0 (4 >= 3), stops at entry 1 (4
    // < 7) and is asked there as 4 - 3 = 1. A negative idx would stop too early, hence its own
    // check below.
    while (i < vd->count && idx >= vd->tocStart[i] + vd->entries[i].sub->tocCount)
        i++;
    if (idx < 0 || i >= vd->count) {
        ERRraise(vbook->err, ET_ERR_TOC_IN_NO_SUBDOCUMENT);
        return 0;
    }
    int start = vd->tocStart[i], lvl = 0;
    _Et* sub = vd->entries[i].sub;
    int ok = _ETgetTocElement(sub, idx - start, el, bearer, &lvl, firstChild, rightSibling,
                              storedFirstChild);
    if (level)
        *level = lvl;
    if (!ok)
        return 0;
    const EtSubdoc* entry = &vd->entries[i];
    if (el)
        *el = etMapUp(entry, *el);
    if (bearer)
        *bearer = etMapUp(entry, *bearer);
    // Negative indexes are left as they are, because -1 marks no entry; others shift by the
    // subdocument's start.
    if (firstChild && *firstChild >= 0)
        *firstChild += start;
    if (storedFirstChild && *storedFirstChild >= 0)
        *storedFirstChild += start;
    if (rightSibling && *rightSibling >= 0)
        *rightSibling += start;
    // A level 1 entry without a right sibling in its own subdocument continues at the start of the
    // next one, which joins the separate tables at their top level. This is why lvl is fetched
    // even when the caller passes no level.
    if (rightSibling && *rightSibling == -1 && lvl == 1 && i + 1 < vd->count)
        *rightSibling = vd->tocStart[i + 1];
    return 1;
}

int ETgetVdSize(_Et* vbook)
{
    return vbook && vbook->vd ? vbook->vd->count : 0;
}

// The arrays passed need room for ETgetVdSize entries; a null one is left out. The strings are the
// subdocuments' own, not copies.
int ETgetSubdocs(_Et* vbook, _Et** handles, const char** dbases, const char** names)
{
    if (!vbook || !vbook->vd)
        return 0;
    for (int i = 0; i < vbook->vd->count; i++) {
        _Et* sub = vbook->vd->entries[i].sub;
        if (handles)
            handles[i] = sub;
        if (dbases)
            dbases[i] = sub->dbase;
        if (names)
            names[i] = sub->name;
    }
    return 1;
}

int ETmapToReal(_Et* vbook, EtElement v, _Et** sub, EtElement* e)
{
    int i;
    EtElement local;
    if (!_ETmapVd(vbook, v, &i, &local))
        return 0;
    if (sub)
        *sub = vbook->vd->entries[i].sub;
    if (e)
        *e = local;
    return 1;
}

// Matches sub by handle and shifts e without checking it, so the answer holds for elements from 2
// to span + 1: with first 11, element 5 gives 14.
int ETmapToVirtual(_Et* sub, EtElement e, _Et* vbook, EtElement* v)
{
    if (!vbook || !vbook->vd)
        return 0;
    for (int i = 0; i < vbook->vd->count; i++) {
        if (vbook->vd->entries[i].sub != sub)
            continue;
        if (v)
            *v = e + vbook->vd->entries[i].first - 2;
        return 1;
    }
    return 0;
}

// Matches the exact name and ignores the database, so of two subdocuments with the same name the
// first in the list wins.
int ETmapToVirtualGivenName(_Et* vbook, EtElement* v, const char* name, EtElement e)
{
    if (!vbook || !vbook->vd || !name)
        return 0;
    for (int i = 0; i < vbook->vd->count; i++) {
        if (strcmp(vbook->vd->entries[i].sub->name, name) != 0)
            continue;
        if (v)
            *v = e + vbook->vd->entries[i].first - 2;
        return 1;
    }
    return 0;
}
