// SoftQuad tables: TBLBODY (or the parent of TBLROWS) with TBLCDEFS/TBLCDEF column definitions
// and TBLCELL cells with COLSTART, COLSPAN and HALIGN.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "engine/base/err.h"
#include "engine/base/str.h"
#include "engine/script/scrtable.h"

// Loads one entry for each column definition and resolves cells that may state their own start and
// span. Widths and units are looked up from the single definition outward to its parent and, for
// units, the table. They are stored as converted, without scaling to a common total. The resolver
// places a cell by its own start or by walking left, then copies the column to entry 0 and adds
// the widths it spans.
enum { SQ_DEFAULT_WIDTH = 100, SQ_VALUE_SIZE = 257 };

// Without a TBLBODY the parent of TBLROWS stands for the table; 0 means that neither was found.
static EtElement _scriptSQTable(_Et* book, EtElement el)
{
    EtElement table = ETgetNamedAncestor(book, el, "TBLBODY");
    if (table)
        return table;
    EtElement rows = ETgetNamedAncestor(book, el, "TBLROWS");
    return rows ? ETgetParent(book, rows) : 0;
}

// The first of the elements that has the attribute; null when none has.
static char* _scriptSQAttr(_Et* book, const EtElement* from, int count, const char* name,
                           char* value)
{
    // The order of the array is the order of preference. An attribute that is present but empty
    // also ends the search.
    for (int i = 0; i < count; i++)
        if (_scriptTableAttr(book, from[i], name, value, SQ_VALUE_SIZE))
            return value;
    return nullptr;
}

static double _scriptSQWidth(_Et* book, EtElement def, EtElement defs, EtElement table, int k)
{
    char text[SQ_VALUE_SIZE], unit[SQ_VALUE_SIZE];
    const EtElement widthFrom[] = {def, defs};
    if (!_scriptSQAttr(book, widthFrom, 2, "COLWD", text)) {
        ERRerr(nullptr, 2000,
               "%s specification missing for column %d of table, SQ default = %d points", "COLWD",
               k, SQ_DEFAULT_WIDTH);
        return SQ_DEFAULT_WIDTH;
    }
    double number = atof(text);
    // The unit is looked up separately from the width, so a column can have its own number and
    // take the unit from the table.
    const EtElement unitFrom[] = {def, defs, table};
    if (!_scriptSQAttr(book, unitFrom, 3, "TBLUNITS", unit) || !unit[0])
        return trunc(number);
    if (!strxcmp(strXtab_upper, unit, "PERCENT")) {
        int width = theTableCache->tableWidth;
        // 25 percent of a table width of 1000 gives 250. A table width of 0 or less counts as 100,
        // which leaves the number as it is.
        return trunc(number * (width > 0 ? width : 100) / 100);
    }
    return trunc(_scriptTableUnits((float)number, unit));
}

int _scriptLoadCacheSQ(_Et* book, EtElement el)
{
    EtElement table = _scriptSQTable(book, el);
    if (!table) {
        _scriptTableMissing("TBLBODY", "SOFTQUAD");
        return 0;
    }
    EtElement defs = _scriptTableChild(book, table, "TBLCDEFS");
    if (!defs) {
        _scriptTableMissing("TBLCDEFS", "SOFTQUAD");
        return 0;
    }
    int n = 0;
    for (EtElement d = ETgetFChild(book, defs); d; d = ETgetRSister(book, d)) {
        if (!_scriptTableIs(book, d, "TBLCDEF"))
            continue;
        // A definition with content is reported but still counted.
        n++;
        if (ETgetFChild(book, d))
            ERRerr(nullptr, 2000, "%s element is not EMPTY as it should be", "TBLCDEF");
    }
    if (!_scriptMakeCache(book, table, n))
        return 0;
    char value[SQ_VALUE_SIZE];
    // Must be set before the columns are read, since percentages are taken from it, and after
    // _scriptMakeCache, which resets it to 0.
    theTableCache->tableWidth = _scriptTableAttr(book, table, "TBLWD", value, sizeof value)
                                    ? _scriptTableShort(atoi(value))
                                    : 1000;
    double left = 0;
    int k = 0;
    for (EtElement d = ETgetFChild(book, defs); d && k < n; d = ETgetRSister(book, d)) {
        // Other children use up no number, so the entries stay without gaps and match the count
        // above.
        if (!_scriptTableIs(book, d, "TBLCDEF")) {
            _scriptTableMissing("TBLCDEF", "SOFTQUAD");
            continue;
        }
        k++;
        theTableCache->entries[k] =
            _scriptTableColumn(d, _scriptSQWidth(book, d, defs, table, k), left);
        // Adds the width as stored, after the 16-bit limit, so that the left edges follow the
        // entries.
        left += theTableCache->entries[k].width;
    }
    return n;
}

// Returns 1 if the attribute exists. Otherwise *number is left untouched, so callers may read it
// only after a 1.
static int _scriptSQNumber(_Et* book, EtElement el, const char* name, int* number)
{
    char value[64];
    if (!_scriptTableAttr(book, el, name, value, sizeof value))
        return 0;
    *number = atoi(value);
    return 1;
}

static long _scriptSQColumn(_Et* book, EtElement cell)
{
    TableCache* c = theTableCache;
    int start;
    // A start given on the cell itself is taken before anything is counted.
    if (_scriptSQNumber(book, cell, "COLSTART", &start))
        return start;
    long column = 1;
    for (EtElement s = ETgetLSister(book, cell); s; s = ETgetLSister(book, s)) {
        if (!_scriptTableIs(book, s, "TBLCELL"))
            continue;
        int span = 0;
        // A missing, zero or negative COLSPAN counts as one column.
        column += _scriptSQNumber(book, s, "COLSPAN", &span) && span > 0 ? span : 1;
        // A sister with a known start ends the walk. One with COLSTART 2 and COLSPAN 3 fills
        // columns 2 to 4, and the cell gets 1 + 3 + 2 - 1 = 5.
        if (_scriptSQNumber(book, s, "COLSTART", &start))
            return column + start - 1;
        if (s == c->lastCell)
            return column + c->lastColumn - 1;
    }
    return column;
}

int _scriptResolveCellSQ(_Et* book, EtElement el)
{
    TableCache* c = theTableCache;
    EtElement cell = _scriptTableSelfOrAncestor(book, el, "TBLCELL");
    if (!cell) {
        ERRerr(nullptr, 2000, "Cell element is not of expected type '%s'", "TBLCELL");
        return 0;
    }
    long column = _scriptSQColumn(book, cell);
    // Both limits are needed because COLSTART comes straight from the document and is used as an
    // index below.
    if (column < 1)
        column = 1;
    if (column > c->count)
        column = c->count;
    c->entries[0] = c->entries[column];
    c->entries[0].justify = _scriptTableAlign(book, cell, "HALIGN");
    int span;
    if (_scriptSQNumber(book, cell, "COLSPAN", &span)) {
        c->entries[0].span = (uint32_t)span;
        double width = c->entries[column].width;
        // Adds the widths of the following columns and stops at the last one. With widths 100, 150
        // and 200, a span of 2 from column 2 gives 350.
        for (long k = column + 1; k <= column + span - 1 && k <= c->count; k++)
            width += c->entries[k].width;
        c->entries[0].width = _scriptTableShort(width);
    }
    return (int)column;
}
