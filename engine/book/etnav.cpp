// Moving through a book's element tree. Document order equals numbering, so children and
// subtrees are arithmetic on the records; parents and far left sisters may take several.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <unordered_map>
#include "engine/base/fal.h"
#include "engine/base/hsh.h"
#include "engine/base/str.h"
#include "engine/base/utlattr.h"
#include "engine/book/etpriv.h"
#include "engine/book/etvd.h"

// Navigation rests on a few links in each record: a first child is always the next number, and the
// record's next field names the right sister or, for a last sister, the first element after its
// subtree. Parents and left sisters are stored as 16-bit values that need more work when they are
// far away. Child lookups, document-order steps, subtree sizes and numbering are built on these
// basic moves, which hand virtual books over to the _ETvd functions. Parents found are cached in
// the directory and child numbers in the book, so repeated questions stay cheap.
EtElement ETgetRoot(_Et*)
{
    return 1;
}

static void cacheParent(EtDir* dir, EtElement el, EtElement parent)
{
    // A full cache is emptied as a whole; this is harmless because each entry can be worked out
    // again from the records.
    if (dir->parentCount > ET_PARENT_CACHE_MAX) {
        HASHreset(dir->parents);
        dir->parentCount = 0;
    }
    if (HASHadd(dir->parents, el, (void*)(uintptr_t)parent) == 0)
        dir->parentCount++;
}

// Far parents are found through left sisters; iterating keeps the stack flat however long
// the run of sisters is.
EtElement ETgetParent(_Et* et, EtElement el)
{
    if (!et || !el)
        return 0;
    if (et->isVirtual)
        return _ETvdGetParent(et, el);
    EtDir* dir = et->dir;
    if (void* hit = HASHfind(dir->parents, el))
        return (EtElement)(uintptr_t)hit;
    EtElement parent = 0, e = el;
    EtRec rec;
    while (etRecord(et, e, &rec)) {
        if (!(rec.flags & ET_REC_FAR_PARENT)) {
            // The delta counts back from e, which may by now be a left sister of el; sisters share
            // their parent, so the answer holds for both. With e = 120 and delta 20 the parent is
            // 100, and delta 0 means there is none.
            parent = rec.parentDelta ? e - rec.parentDelta : 0;
            break;
        }
        // A split parent number is spread over two records: the right sister holds the upper half
        // and this one the lower 16 bits. An upper half of 2 and a lower half of 5 give 2 * 65536
        // + 5 = 131077.
        EtElement r = (rec.flags & ET_REC_SPLIT_PARENT) ? ETgetRSister(et, e) : 0;
        EtRec right;
        if (r && etRecord(et, r, &right)) {
            parent = (EtElement)right.parentDelta << 16 | rec.parentDelta;
            // A parent comes before its children in document order, so any other number is
            // refused.
            if (parent >= e)
                parent = 0;
            break;
        }
        e = ETgetLSister(et, e);
        if (!e)
            break;
    }
    // "No parent" is not cached, since a stored 0 would look the same as a miss.
    if (parent)
        cacheParent(dir, el, parent);
    return parent;
}

EtElement ETgetFChild(_Et* et, EtElement el)
{
    if (!et || !el)
        return 0;
    if (et->isVirtual)
        return _ETvdGetFChild(et, el);
    EtRec rec;
    return etRecord(et, el, &rec) && (rec.flags & ET_REC_HAS_CHILDREN) ? el + 1 : 0;
}

EtElement ETgetRSister(_Et* et, EtElement el)
{
    if (!et || !el)
        return 0;
    if (et->isVirtual)
        return _ETvdGetRSister(et, el);
    EtRec rec;
    // The flag has to be tested before next is used: in a last sister's record, next leads out of
    // the family, as _ETgetFNonChild relies on.
    if (!etRecord(et, el, &rec) || (rec.flags & ET_REC_LAST))
        return 0;
    return rec.next;
}

EtElement ETgetLSister(_Et* et, EtElement el)
{
    if (!et || !el)
        return 0;
    if (et->isVirtual)
        return _ETvdGetLSister(et, el);
    EtRec rec;
    if (!etRecord(et, el, &rec) || !rec.lsisterDelta)
        return 0;
    if (!(rec.flags & ET_REC_FAR_LSISTER))
        return el - rec.lsisterDelta;
    // Only the low 16 bits of a far left sister are stored, so each number with those bits is
    // tried, from el's own block of 65536 downwards, until one names el as its right sister. For
    // el = 200000 and stored bits 10000 the candidates are 206608, skipped as too large, then
    // 141072, 75536 and 10000. The counter is signed and 64 bits wide so that it can fall below 1
    // and end the loop.
    for (int64_t c = (int64_t)((el & ~0xFFFFu) | rec.lsisterDelta); c >= 1; c -= 65536)
        if ((EtElement)c < el && ETgetRSister(et, (EtElement)c) == el)
            return (EtElement)c;
    return 0;
}

EtElement ETgetLChild(_Et* et, EtElement el)
{
    EtElement child = ETgetFChild(et, el);
    // No record points to the last child, so the cost grows with the number of children.
    for (EtElement next = child; next; next = ETgetRSister(et, next))
        child = next;
    return child;
}

EtElement ETgetNChild(_Et* et, EtElement el, int n)
{
    // Both 0 and 1 mean the first child. Negative numbers count from the end, -1 being the last
    // child.
    if (n >= 0) {
        EtElement child = ETgetFChild(et, el);
        for (int i = 1; child && i < n; i++)
            child = ETgetRSister(et, child);
        return child;
    }
    EtElement child = ETgetLChild(et, el);
    for (int i = -1; child && i > n; i--)
        child = ETgetLSister(et, child);
    return child;
}

static int shortTypeIs(_Et* et, EtElement el, const char* name)
{
    return strxcmp(strXtab_upper, ETgetShortType(et, el), name) == 0;
}

EtElement ETgetNNamedChild(_Et* et, EtElement el, int n, const char* name)
{
    EtElement child = ETgetFChild(et, el);
    // A number of 0 or less ignores the name and gives the first child.
    if (n <= 0)
        return child;
    for (; child; child = ETgetRSister(et, child))
        if (shortTypeIs(et, child, name) && --n == 0)
            return child;
    return 0;
}

static int anyValueIs(_Et* et, EtElement el, const char* value)
{
    char name[64], found[64];
    int count = ETgetNumAttrs(et, el);
    // Attributes count from 1. A single size is passed for both buffers, so name must be at least
    // as long as found.
    for (int i = 1; i <= count; i++)
        if (ETgetAttrN(et, el, i, name, found, sizeof found, nullptr) && strcmp(found, value) == 0)
            return 1;
    return 0;
}

EtElement ETgetAttrChild(_Et* et, EtElement el, const char* attrName, const char* value)
{
    if (!value)
        return 0;
    char found[64];
    for (EtElement child = ETgetFChild(et, el); child; child = ETgetRSister(et, child)) {
        if (attrName) {
            // The result can be ignored because ETgetAttr leaves found empty on failure. An empty
            // value therefore also matches a child that lacks the attribute.
            ETgetAttr(et, child, attrName, found, sizeof found, strXtab_upper);
            if (strcmp(found, value) == 0)
                return child;
        } else if (anyValueIs(et, child, value)) {
            return child;
        }
    }
    return 0;
}

EtElement ETgetNamedAncestor(_Et* et, EtElement el, const char* name)
{
    for (EtElement up = ETgetParent(et, el); up; up = ETgetParent(et, up))
        if (shortTypeIs(et, up, name))
            return up;
    return 0;
}

int _ETisType(const char* fullType, const char* name)
{
    size_t full = strlen(fullType), n = strlen(name);
    if (n > full)
        return 0;
    if (strxcmp(strXtab_upper, fullType, name) == 0)
        return 1;
    // A shorter name must match whole names at the end of the type: "BOOK,SEC,TITLE" is matched by
    // "TITLE" and by "SEC,TITLE", but not by "ITLE", as no comma stands before it.
    return n < full && fullType[full - n - 1] == ',' &&
           strxcmp(strXtab_upper, fullType + full - n, name) == 0;
}

EtElement ETgetNamedChild(_Et* et, EtElement el, const char* path)
{
    if (!path)
        return el;
    const char* p = path;
    // Each name in the path goes one level down, to the first child of that type. There is no
    // going back to try a later sister, and a name not found makes el 0, which ends the loop.
    while (*p && el) {
        const char* end = strchr(p, ',');
        size_t n = end ? (size_t)(end - p) : strlen(p);
        char name[256];
        // A name too long is refused and not cut, as a shortened one could match another type.
        if (n >= sizeof name)
            return 0;
        memcpy(name, p, n);
        name[n] = 0;
        p += n + (end ? 1 : 0);
        if (!n)
            continue;
        EtElement child = ETgetFChild(et, el);
        while (child && !_ETisType(ETgetType(et, child), name))
            child = ETgetRSister(et, child);
        el = child;
    }
    return el;
}

EtElement ETgetContainer(_Et* et, EtElement el)
{
    // The virtual root has kind 0 and no parent.
    if (!et || !el || (et->isVirtual && el == 1))
        return 0;
    // A text climbs to the nearest tagged element around it, while a tagged element is its own
    // container. Element 1 is accepted without a look at its kind.
    while (el && el != 1 && !(ETgetElementType(et, el) & ET_KIND_TAGGED))
        el = ETgetParent(et, el);
    return el;
}

int _ETgetFNonChild(_Et* et, EtElement el, EtElement* out)
{
    if (et->isVirtual)
        return _ETvdGetFNonChild(et, el, out);
    EtRec rec;
    if (!etRecord(et, el, &rec) || !(rec.flags & ET_REC_LAST))
        return 0;
    *out = rec.next;
    return 1;
}

EtElement ETgetFNonChild(_Et* et, EtElement top, EtElement el)
{
    if (!et)
        return 0;
    // A right sister is the answer if there is one; failing that, a last sister's record already
    // names what follows its subtree. The climb to the parent goes on only when neither gives an
    // answer.
    for (EtElement e = el; e && e != top; e = ETgetParent(et, e)) {
        if (EtElement r = ETgetRSister(et, e))
            return r;
        EtElement next;
        if (_ETgetFNonChild(et, el, &next))
            return next;
    }
    return 0;
}

EtElement ETgetNext(_Et* et, EtElement el)
{
    if (!el)
        return 0;
    if (EtElement child = ETgetFChild(et, el))
        return child;
    return ETgetFNonChild(et, 1, el);
}

EtElement ETgetPrev(_Et* et, EtElement el)
{
    if (!el)
        return 0;
    // The exact reverse of ETgetNext: what precedes an element is the end of its left sister's
    // subtree or, for a first child, the parent.
    if (EtElement left = ETgetLSister(et, el))
        return ETgetLast(et, left);
    return ETgetParent(et, el);
}

int ETgetNumElements(_Et* et, EtElement el)
{
    if (!et)
        return 0;
    if (!el)
        return (int)et->count + 1;
    EtElement after = ETgetFNonChild(et, 1, el);
    // Nothing after the subtree means that it reaches the end of the book, and a number that does
    // not lie after el is treated alike. With el = 10 and the next element outside at 15, the
    // subtree is 10 to 14 and has 5 elements.
    if (!after || after <= el)
        after = et->count + 1;
    return (int)(after - el);
}

EtElement ETgetLast(_Et* et, EtElement el)
{
    if (!et)
        return 0;
    if (!el)
        return et->count;
    return el + ETgetNumElements(et, el) - 1;
}

int ETisDescendant(_Et* et, EtElement el, EtElement top)
{
    // A subtree is an unbroken range of numbers, so two comparisons are enough. An element counts
    // as its own descendant.
    return top <= el && el <= ETgetLast(et, top) ? 1 : 0;
}

// The walk over the sisters before el, for when the numbers cannot be kept.
static int countChildNum(_Et* et, EtElement el, char sameType)
{
    // The name is copied because ETgetShortType answers from a shared buffer, which the loop
    // overwrites for each sister.
    char type[256] = "";
    if (sameType)
        snprintf(type, sizeof type, "%s", ETgetShortType(et, el));
    int n = 0;
    for (EtElement c = ETgetFChild(et, ETgetParent(et, el)); c; c = ETgetRSister(et, c)) {
        if (!sameType || strcmp(ETgetShortType(et, c), type) == 0)
            n++;
        if (c == el)
            return n;
    }
    return 0;
}

static EtChildNums* childNums(_Et* et)
{
    if (et->childNums)
        return et->childNums;
    // The allocator takes its size as an int, so a book whose table would not fit is turned down,
    // and ETgetChildNum then counts by walking.
    if (!et->count || et->count >= INT_MAX / sizeof(EtChildNum) - 1)
        return nullptr;
    EtChildNums* nums = (EtChildNums*)FALLOCalloc(et->arena, (int)sizeof *nums, 1);
    EtChildNum* of =
        nums ? (EtChildNum*)FALLOCalloc(et->arena, (int)((et->count + 1) * sizeof *of), 1)
             : nullptr;
    if (!of)
        return nullptr;
    nums->last = et->count;
    nums->of = of;
    // The table is attached only when both allocations have succeeded; after a failure the next
    // call tries again.
    return et->childNums = nums;
}

// Numbers all of parent's children in one walk, so that numbering each of a long run of
// sisters (every heading of a long book) costs one step, not a walk over those before it.
// A broken book cannot make the walk longer than the book.
static void numberChildren(_Et* et, EtChildNums* nums, EtElement parent)
{
    std::unordered_map<std::string, uint32_t> perType;
    uint32_t all = 0;
    // The first limit on c keeps the writes inside the table.
    for (EtElement c = ETgetFChild(et, parent); c && c <= nums->last && all < nums->last;
         c = ETgetRSister(et, c)) {
        nums->of[c].all = ++all;
        // For the sisters P, NOTE, P, all becomes 1, 2, 3 and sameType 1, 1, 2.
        nums->of[c].sameType = ++perType[ETgetShortType(et, c)];
    }
}

int ETgetChildNum(_Et* et, EtElement el, char sameType)
{
    if (!et || !el || el == 1)
        return 0;
    EtChildNums* nums = childNums(et);
    if (!nums)
        return countChildNum(et, el, sameType);
    if (el > nums->last)
        return 0;
    // Numbers start at 1, so 0 marks an element not numbered yet. Filling in its parent's children
    // answers for the sisters too.
    if (!nums->of[el].all)
        numberChildren(et, nums, ETgetParent(et, el));
    return (int)(sameType ? nums->of[el].sameType : nums->of[el].all);
}

int ETgetTagNum(_Et* et, EtElement el)
{
    if (!et || !el)
        return 1;
    if (et->isVirtual)
        return _ETvdGetTagNum(et, el);
    EtRec rec;
    // The record's number field has two uses: the tag number in tagged elements and the word
    // number in data, so the kind has to be checked first.
    if (!(ETgetElementType(et, el) & ET_KIND_TAGGED) || !etRecord(et, el, &rec))
        return 1;
    return (int)rec.number;
}

static int ownWordNum(_Et* et, EtElement el, int* word)
{
    if (!(ETgetElementType(et, el) & ET_KIND_DATA))
        return 0;
    if (et->isVirtual) {
        *word = _ETvdGetWordNum(et, el);
        return 1;
    }
    EtRec rec;
    if (!etRecord(et, el, &rec))
        return 0;
    *word = (int)rec.number;
    return 1;
}

int ETgetWordNum(_Et* et, EtElement el)
{
    if (!et || !el)
        return -1;
    // Word numbers are those of each subdocument: the search for the next one stays inside it.
    if (et->isVirtual)
        return _ETvdGetWordNum(et, el);
    int word;
    if (ownWordNum(et, el, &word))
        return word;
    // An element without words takes the number of the next data after it, so a heading at 10
    // whose text at 12 starts with word 340 answers 340. Only when no data follows does the search
    // turn back to the nearest data before it.
    EtElement last = ETgetLast(et, 1);
    for (EtElement e = el + 1; e <= last; e++)
        if (ownWordNum(et, e, &word))
            return word;
    for (EtElement e = el - 1; e >= 1; e--)
        if (ownWordNum(et, e, &word))
            return word;
    return -1;
}
