// The table cache record and the helpers that every table model uses: units, alignment,
// attribute reads and typed relatives.
#include <math.h>
#include <string.h>
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/stp.h"
#include "engine/base/str.h"
#include "engine/script/scrpriv.h"
#include "engine/script/scrtable.h"

// Holds the one table cache that the loaders, resolvers and request code share, and the helpers
// they build on. _scriptMakeCache sizes and binds the record before a loader fills it, and
// _scriptFlushCache unbinds it but keeps its memory for the next table. Entry 0 is reserved for
// the resolved cell, so columns start at 1. Widths and left edges pass through _scriptTableShort
// to fit 16 bits.
TableCache* theTableCache = nullptr;

// Capacity, entries and model stay as they are: _scriptMakeCache reuses the first two, and
// modelNumber falls back on the third.
void _scriptFlushCache(void)
{
    TableCache* c = theTableCache;
    if (!c)
        return;
    c->et = nullptr;
    c->table = 0;
    c->lastCell = 0;
    c->lastColumn = 0;
    c->count = 0;
    STRPOOLdestroy(c->colNames);
    STRPOOLdestroy(c->spanNames);
    // Cleared so that the next flush does not destroy the same pools again.
    c->colNames = c->spanNames = nullptr;
}

// Returns 1 only if there are columns to fill. The count stays 0 here; _scriptTable sets it from
// the loader's result.
int _scriptMakeCache(_Et* book, EtElement table, int n)
{
    if (n < 0)
        n = 0;
    // Column counts are 16-bit numbers; a larger count read from an attribute is refused
    // before it can size the record.
    if (n > TABLE_COLUMNS_MAX) {
        ERRerr(nullptr, 2000, "Table of %d columns refused (at most %d)", n, TABLE_COLUMNS_MAX);
        n = 0;
    }
    TableCache* c = theTableCache;
    if (!c)
        c = theTableCache = (TableCache*)OScalloc(sizeof(TableCache));
    if (!c) {
        ERRraise(nullptr, ENGINE_ERR_MEMORY_EXHAUSTED, "Table info cache");
        return 0;
    }
    // Allocates anew if the record is too small or has more than 10 to spare. With a capacity of
    // 20, an n of 10 to 19 reuses it, while 9 or 20 does not.
    if (!c->entries || n >= c->capacity || n + 10 < c->capacity) {
        OSfree(c->entries);
        c->entries = (TableColumn*)OScalloc(((size_t)n + 1) * sizeof(TableColumn));
        if (!c->entries) {
            c->capacity = 0;
            ERRraise(nullptr, ENGINE_ERR_MEMORY_EXHAUSTED, "Table info cache");
            return 0;
        }
    } else {
        // A reused record starts clean: entries of the previous table must not leak into this one.
        memset(c->entries, 0, ((size_t)n + 1) * sizeof(TableColumn));
    }
    // Has to come before the assignments below, since it clears et and table.
    _scriptFlushCache();
    c->et = book;
    c->table = table;
    c->tableWidth = 0;
    c->capacity = n;
    return n > 0;
}

// Converts to points. The first letter decides, in either case, except that P means points unless
// the whole unit is PICAS or PC: "3pc" gives 36. Unknown units are reported and the number is
// kept.
float _scriptTableUnits(float value, const char* unit)
{
    double v = value;
    switch (strXtab_upper[(unsigned char)unit[0]]) {
    case '*':
        break;
    case 'C':
        v *= 28.346456692913385;
        break;
    case 'I':
        v *= 72;
        break;
    case 'M':
        v *= 2.834645669291339;
        break;
    case 'P':
        if (!strxcmp(strXtab_upper, unit, "PICAS") || !strxcmp(strXtab_upper, unit, "PC"))
            v *= 12;
        break;
    default:
        ERRerr(nullptr, 2000, "Unknown unit '%s'", unit);
        break;
    }
    return (float)v;
}

// A null return means no attribute, while an empty one returns value, so callers that need text
// also test value[0]. On failure value is an empty string.
char* _scriptTableAttr(_Et* book, EtElement el, const char* name, char* value, int size)
{
    value[0] = 0;
    if (!el || !ETgetAttr(book, el, name, value, size, strXtab_upper)) {
        value[0] = 0;
        return nullptr;
    }
    return value;
}

char _scriptTableAlign(_Et* book, EtElement el, const char* attribute)
{
    char value[257];
    if (!_scriptTableAttr(book, el, attribute, value, sizeof value) || !value[0])
        return 'L';
    switch (strXtab_upper[(unsigned char)value[0]]) {
    case 'R':
    case 'D':
        return 'R';
    case 'C':
        // Tells "CHAR", which aligns right, from "CENTER". Reading value[1] is possible because
        // value[0] is not the terminator.
        return strXtab_upper[(unsigned char)value[1]] == 'H' ? 'R' : 'C';
    default:
        return 'L';
    }
}

// An element of 0 gives 0, so the result of a search can be passed in unchecked.
int _scriptTableIs(_Et* book, EtElement el, const char* name)
{
    return el && !strxcmp(strXtab_upper, ETgetShortType(book, el), name);
}

EtElement _scriptTableSelfOrAncestor(_Et* book, EtElement el, const char* name)
{
    return _scriptTableIs(book, el, name) ? el : ETgetNamedAncestor(book, el, name);
}

EtElement _scriptTableChild(_Et* book, EtElement parent, const char* name)
{
    for (EtElement c = parent ? ETgetFChild(book, parent) : 0; c; c = ETgetRSister(book, c))
        if (_scriptTableIs(book, c, name))
            return c;
    return 0;
}

int16_t _scriptTableShort(double value)
{
    // Written as a negated comparison so that NaN, which fails every comparison, lands here too.
    // Values out of range stop at the limits: 40000 gives 32767.
    if (!(value > -32768))
        return value != value ? 0 : -32768; // NaN counts as 0
    if (value > 32767)
        return 32767;
    return (int16_t)value;
}

TableColumn _scriptTableColumn(uint32_t specLoc, double width, double left)
{
    // The values are placed by position and depend on the field order of TableColumn.
    return TableColumn {specLoc, _scriptTableShort(width), _scriptTableShort(left), 'L', 'N', 'N',
                        1};
}

void _scriptTableMissing(const char* what, const char* model)
{
    ERRerr(nullptr, 2000, "Cannot find '%s' expected in %s table", what, model);
}

void _scriptTableScale(int count, double total)
{
    TableCache* c = theTableCache;
    // Total must be above 0; both callers test that first. Results are truncated, so three widths
    // of 1 become 333 each and the last column ends at 999.
    float factor = (float)(1000.0 / total);
    for (int k = 1; k <= count && k <= c->capacity; k++) {
        c->entries[k].width = _scriptTableShort(trunc(c->entries[k].width * factor));
        c->entries[k].left = _scriptTableShort(trunc(c->entries[k].left * factor));
    }
}
