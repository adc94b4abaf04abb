// TABLEINFO's answers: choosing the model, keeping the cache for the table around the element,
// resolving the cell and reading the request off its entry.
#include <stdio.h>
#include <string.h>
#include "engine/base/err.h"
#include "engine/base/str.h"
#include "engine/script/scrpriv.h"
#include "engine/script/scrtable.h"

namespace {

// Answers one request about the table cell around an element. _scriptTable picks a model, drops a
// cache that no longer fits, has the model's loader fill entries 1 and up, and has its resolver
// copy the cell's column into entry 0, from which the answer is formatted. The cache lives on
// between calls in theTableCache, together with the last element and its column, which let a
// resolver count on from the cell before.
struct Model {
    const char* name;
    int (*load)(_Et*, EtElement);
    int (*resolve)(_Et*, EtElement);
};

// The position matters: a model's number is its index plus 1, and _scriptTable subtracts 1 again
// to find its functions.
const Model models[] = {
    {"AAP", _scriptLoadCacheAAP, _scriptResolveCellAAP},
    {"ARBOR", _scriptLoadCacheArbor, _scriptResolveCellArbor},
    {"CALS", _scriptLoadCacheCALS, _scriptResolveCellCALS},
    {"SQ", _scriptLoadCacheSQ, _scriptResolveCellSQ},
};

int modelNumber(const char* name)
{
    for (int m = 0; m < 4; m++)
        if (!strxcmp(strXtab_upper, name, models[m].name))
            return m + 1;
    ERRerr(nullptr, 2000, "Unknown table DTD '%s'", name);
    // Falling back on the cache's own model keeps a live cache usable after a bad name. A flush
    // leaves that number in place.
    return theTableCache && theTableCache->model ? theTableCache->model : TABLE_AAP;
}

int clampInt(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

// Floor of half the margin, held between 0 and 144.
int halfMargin(short margin)
{
    // Division truncates toward zero, so negative margins need their own formula to round down: -3
    // gives -2. The clamp then turns each negative result into 0, and 400 gives 144.
    int half = margin >= 0 ? margin / 2 : -((-margin + 1) / 2);
    return clampInt(half, 0, 144);
}

char* answer(char* buffer, int size, const char* request, short margin)
{
    const TableColumn& cell = theTableCache->entries[0];
    auto is = [&](const char* name) { return !strxcmp(strXtab_upper, request, name); };
    // The column's left edge moves right by half the margin, while WIDTH below loses the whole
    // margin. With left 250, width 500 and margin 40 the answers are 270 and 460.
    if (is("LEFT-INDENT")) {
        int value = cell.left + halfMargin(margin);
        return _scriptPrintf(buffer, size, "%d", value <= 0 ? 1 : value);
    }
    if (is("WIDTH")) {
        int value = cell.width - clampInt(margin, 0, 144);
        // Every result below 8 is answered as 7, negative ones included.
        return _scriptPrintf(buffer, size, "%d", value < 8 ? 7 : value);
    }
    if (is("HRULE"))
        return _scriptPrintf(buffer, size, "%c", cell.hrule);
    if (is("VRULE"))
        return _scriptPrintf(buffer, size, "%c", cell.vrule);
    if (is("JUSTIFY") || is("JUSTIFICATION"))
        return _scriptPrintf(buffer, size, "%c", cell.justify);
    if (is("SPECLOC"))
        return _scriptPrintf(buffer, size, "%ld", (long)cell.specLoc);
    if (is("TABLEWIDTH"))
        return _scriptPrintf(buffer, size, "%ld", (long)theTableCache->tableWidth);
    ERRerr(nullptr, 2000, "Unknown table request '%s'", request);
    return _scriptPut(buffer, size, "0");
}

// Drops the cache when it belongs to another book or to a table that does not hold the element.
void keepOrFlush(_Et* book, EtElement el)
{
    TableCache* c = theTableCache;
    if (!c || !c->et)
        return;
    if (c->et != book || !ETisDescendant(book, el, c->table))
        _scriptFlushCache();
}

} // namespace

char* _scriptTable(char* buffer, int size, const char* model, const char* request, short margin,
                   _Et* book, unsigned long eid)
{
    // The early returns below leave this "0" as the answer.
    _scriptPut(buffer, size, "0");
    EtElement el = (EtElement)eid;
    if (!book || !el)
        return buffer;
    int wanted = modelNumber(model);
    keepOrFlush(book, el);
    // A count of 0 means flushed or without usable columns, so such a table is loaded again on
    // each request.
    if (!theTableCache || theTableCache->count <= 0) {
        // A loader that found no table has said so; there is no cache to answer from.
        int count = models[wanted - 1].load(book, el);
        if (!theTableCache)
            return buffer;
        theTableCache->model = wanted;
        theTableCache->count = count < 0                         ? 0
                               : count > theTableCache->capacity ? theTableCache->capacity
                                                                 : count;
    } else if (theTableCache->model != wanted) {
        // Only reported: the resolver below is chosen by the cache's model, because the entries
        // were laid out by that one.
        ERRerr(nullptr, 2000, "Can't change DTDs in mid-table");
    }
    TableCache* c = theTableCache;
    if (c->count <= 0)
        return buffer;
    int column;
    // Entry 0 still holds this element's cell, so several requests on one element resolve it once.
    if (el == c->lastCell) {
        column = c->lastColumn;
    } else {
        column = models[c->model - 1].resolve(book, el);
    }
    if (column < 0) {
        ERRerr(nullptr, 2000, "Assertion '%s' failed", "colnum");
        column = 1;
    }
    answer(buffer, size, request, margin);
    // Stored only after resolving, since the resolver needs the previous cell. This is the element
    // as passed in, so a resolver's comparison with a sister matches only if the last request
    // named the cell itself.
    c->lastCell = el;
    c->lastColumn = column;
    return buffer;
}
