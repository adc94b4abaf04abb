// AAP tables: TBL, an optional TBY, ROW and C cells; equal columns over the width of the
// first row.
#include <math.h>
#include "engine/base/err.h"
#include "engine/script/scrtable.h"

// Loads and resolves tables whose columns are equal shares of a width of 1000. The loader counts
// the C cells of the first ROW and fills one entry for each; the resolver finds a cell's column
// and copies that entry to entry 0.
int _scriptLoadCacheAAP(_Et* book, EtElement el)
{
    EtElement table = ETgetNamedAncestor(book, el, "TBL");
    if (!table) {
        _scriptTableMissing("TBL", "AAP");
        return 0;
    }
    EtElement body = _scriptTableChild(book, table, "TBY");
    EtElement row = _scriptTableChild(book, body ? body : table, "ROW");
    if (!row) {
        _scriptTableMissing("ROW", "AAP");
        return 0;
    }
    int n = 0;
    for (EtElement c = ETgetFChild(book, row); c; c = ETgetRSister(book, c))
        if (_scriptTableIs(book, c, "C"))
            n++;
    if (!_scriptMakeCache(book, table, n))
        return 0;
    theTableCache->tableWidth = 1000;
    // _scriptMakeCache has returned 0 for an n of 0, so the division has a divisor. Three columns
    // get width 333 and lefts 0, 333 and 666.
    double width = trunc((float)(1000.0f / n));
    for (int k = 1; k <= n; k++)
        theTableCache->entries[k] = _scriptTableColumn(0, width, width * (k - 1));
    return n;
}

int _scriptResolveCellAAP(_Et* book, EtElement el)
{
    TableCache* c = theTableCache;
    EtElement cell = _scriptTableSelfOrAncestor(book, el, "C");
    if (!cell) {
        ERRerr(nullptr, 2000, "Cell element is not of expected type '%s'", "C");
        return 0;
    }
    // The lastCell test is needed because a first cell has no left sister: 0 would equal the
    // cleared lastCell.
    int column = c->lastCell && ETgetLSister(book, cell) == c->lastCell
                     ? c->lastColumn + 1
                     : ETgetChildNum(book, cell, 1);
    // A row longer than the first one reuses the last column: with 3 columns, a fifth cell gets 3.
    if (column > c->count)
        column = c->count;
    if (column < 1)
        column = 1;
    c->entries[0] = c->entries[column];
    return column;
}
