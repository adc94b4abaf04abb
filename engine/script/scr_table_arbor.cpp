// Arbor tables: TABLE with NCOLS and a CWL list of widths, TABLEROW and TABLECELL cells with
// SPN spans and CHJ alignment.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "engine/base/err.h"
#include "engine/script/scrtable.h"

// Loads column widths from a list on the table and scales them to a total of 1000, then places
// cells by adding up the spans to their left. The loader needs the column count first, because it
// sizes the cache that _scriptArborWidths fills. The resolver builds the cell's answer in entry 0,
// widening it for a span, and leaves the column entries untouched.
static int _scriptArborColumnCount(_Et* book, EtElement table)
{
    char value[64];
    // A zero or negative number passes here; _scriptMakeCache then yields no columns and the load
    // ends with 0.
    if (_scriptTableAttr(book, table, "NCOLS", value, sizeof value) && value[0])
        return atoi(value);
    _scriptTableMissing("ncols attribute", "ARBOR");
    EtElement row = _scriptTableChild(book, table, "TABLEROW");
    if (!row) {
        _scriptTableMissing("TABLEROW", "ARBOR");
        return 0;
    }
    int n = 0;
    for (EtElement c = ETgetFChild(book, row); c; c = ETgetRSister(book, c))
        if (_scriptTableIs(book, c, "TABLECELL"))
            n++;
    return n;
}

// Reads the widths of the CWL list ("1in:2in:..."); a missing list makes every width 1.
static void _scriptArborWidths(_Et* book, EtElement table, int n)
{
    TableColumn* e = theTableCache->entries;
    char list[1024];
    if (!_scriptTableAttr(book, table, "CWL", list, sizeof list)) {
        _scriptTableMissing("cwl attribute", "ARBOR");
        // Equal widths of 1 become equal shares after scaling: four columns end as 250 each.
        for (int k = 1; k <= n; k++)
            e[k] = _scriptTableColumn(0, 1, k - 1);
        return;
    }
    const char* p = list;
    double left = 0;
    for (int k = 1; k <= n; k++) {
        // The list is shorter than the column count. The remaining entries keep the zeros from
        // _scriptMakeCache, so those columns have no width.
        if (!*p) {
            _scriptTableMissing("CWL attribute portion", "ARBOR");
            return;
        }
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
            p++;
        char* end;
        float number = strtof(p, &end);
        // The unit is whatever stands between the number and the next colon, cut at the first
        // blank; an empty one counts as points.
        size_t unitLength = strcspn(end, ":");
        char unit[64];
        snprintf(unit, sizeof unit, "%.*s", (int)(unitLength < 63 ? unitLength : 63), end);
        char* blank = strpbrk(unit, " \t\r\n");
        if (blank)
            *blank = 0;
        double width = trunc(_scriptTableUnits(number, unit[0] ? unit : "PT"));
        e[k] = _scriptTableColumn(0, width, left);
        // Adds the stored width, already truncated and held to 16 bits, so the next left edge
        // agrees with it.
        left += e[k].width;
        p = end + unitLength;
        if (*p == ':')
            p++;
    }
}

int _scriptLoadCacheArbor(_Et* book, EtElement el)
{
    EtElement table = ETgetNamedAncestor(book, el, "TABLE");
    if (!table) {
        _scriptTableMissing("TABLE", "ARBOR");
        return 0;
    }
    int n = _scriptArborColumnCount(book, table);
    if (!_scriptMakeCache(book, table, n))
        return 0;
    _scriptArborWidths(book, table, n);
    theTableCache->tableWidth = 1000;
    double sum = 0;
    for (int k = 1; k <= n; k++)
        sum += theTableCache->entries[k].width;
    // Widths that add up to nothing cannot be shared out: the table has no usable columns.
    if (sum <= 0) {
        ERRerr(nullptr, 2000, "Column widths of the %s table add up to %g", "ARBOR", sum);
        return 0;
    }
    // "1in:2in" was read as 72 and 144, a sum of 216, and ends as widths 333 and 666 with lefts 0
    // and 333.
    _scriptTableScale(n, sum);
    return n;
}

static int _scriptArborSpan(_Et* book, EtElement cell)
{
    char value[64];
    int span = _scriptTableAttr(book, cell, "SPN", value, sizeof value) ? atoi(value) : 0;
    // A missing, zero or negative SPN counts as one column.
    return span > 0 ? span : 1;
}

int _scriptResolveCellArbor(_Et* book, EtElement el)
{
    TableCache* c = theTableCache;
    EtElement cell = _scriptTableSelfOrAncestor(book, el, "TABLECELL");
    if (!cell) {
        ERRerr(nullptr, 2000, "Cell element is not of expected type '%s'", "TABLECELL");
        return 0;
    }
    long column = 1;
    for (EtElement s = ETgetLSister(book, cell); s; s = ETgetLSister(book, s)) {
        if (!_scriptTableIs(book, s, "TABLECELL"))
            continue;
        column += _scriptArborSpan(book, s);
        // The last cell's column is known, so the walk can stop there. If it began in column 3 and
        // spans 2, the next cell gets 1 + 2 + 3 - 1 = 5.
        if (s == c->lastCell) {
            column += c->lastColumn - 1;
            break;
        }
    }
    if (column > c->count)
        column = c->count;
    if (column < 1)
        column = 1;
    int span = _scriptArborSpan(book, cell);
    c->entries[0] = c->entries[column];
    if (span > 1) {
        // The width runs from the cell's left edge to the right edge of the last spanned column,
        // which is held to the table. With four columns of 250, a span of 2 from column 2 gives
        // 500 + 250 - 250 = 500.
        int last = column + span - 1 < c->count ? column + span - 1 : c->count;
        c->entries[0].width = _scriptTableShort((double)c->entries[last].left +
                                                c->entries[last].width - c->entries[column].left);
    }
    c->entries[0].justify = _scriptTableAlign(book, cell, "CHJ");
    return (int)column;
}
