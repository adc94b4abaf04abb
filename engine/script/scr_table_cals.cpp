// CALS tables: TGROUP with COLSPEC and SPANSPEC children, THEAD/TBODY/TFOOT sections (the head
// and foot may have COLSPECs of their own) and ENTRY cells named by COLNAME, NAMEST/NAMEEND,
// SPANNAME or COLNUM.
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "engine/base/err.h"
#include "engine/base/stp.h"
#include "engine/script/scrtable.h"

namespace {

// Loads column and span definitions into one array of entries and finds a cell's entry by name,
// number or position. Two string pools in the cache map column names and span names to entry
// numbers. The loader reads the group's columns, then those of a head or foot, then the spans,
// which need the names and edges of the columns before them; scaling comes last. The resolver
// tries a cell's attributes in a fixed order and copies the entry it finds to entry 0.
enum { NAME_SIZE = 257 };

// The number is stored in the pool as the pointer value itself. Callers take 0 as an unknown name,
// which is why entries are numbered from 1.
int lookup(_Strpool* pool, const char* name)
{
    return (int)(intptr_t)STRPOOLfind(pool, name);
}

void enter(_Strpool* pool, const char* name, int k)
{
    STRPOOLadd(pool, name, (void*)(intptr_t)k);
}

bool isSpec(_Et* book, EtElement el)
{
    return _scriptTableIs(book, el, "COLSPEC") || _scriptTableIs(book, el, "SPANSPEC");
}

// Leading COLSPEC (and, with spans, SPANSPEC) children; each with content is reported.
int countSpecs(_Et* book, EtElement parent, bool spans)
{
    int n = 0;
    for (EtElement c = ETgetFChild(book, parent); c; c = ETgetRSister(book, c), n++) {
        // The first child of another kind ends the count, so definitions after it get no entry.
        if (spans ? !isSpec(book, c) : !_scriptTableIs(book, c, "COLSPEC"))
            break;
        if (ETgetFChild(book, c))
            ERRerr(nullptr, 2000, "%s element is not EMPTY", "COLSPEC");
    }
    return n;
}

// COLWIDTH into entry k's width; proportional units are added to *proportional.
double colWidth(_Et* book, EtElement spec, int k, double* proportional)
{
    char value[NAME_SIZE];
    if (!_scriptTableAttr(book, spec, "COLWIDTH", value, sizeof value)) {
        ERRerr(nullptr, 2000, "%s specification missing for column %d of table", "colwidth", k);
        // A column without a width gets one inch in points.
        return 72;
    }
    const char* p = value;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
        p++;
    // A lone "*" is one proportional unit, the same as "1*".
    if (*p == '*') {
        *proportional += 1;
        return 1;
    }
    char* end;
    float number = strtof(p, &end);
    char unit[NAME_SIZE];
    // A bare number is multiplied by 7, so "3" gives 21. The limit of 256 characters leaves room
    // in unit for the terminator.
    if (sscanf(end, "%256s", unit) != 1)
        return trunc(number * 7.0f);
    // "2*" adds 2 to the total and also returns 2, since _scriptTableUnits leaves "*" values as
    // they are. The caller turns units into shares once the total is known.
    if (unit[0] == '*')
        *proportional += trunc(number);
    return trunc(_scriptTableUnits(number, unit));
}

} // namespace

// Reads the COLSPECs under parent into the entries; the total of proportional units.
static double _traverseColSpecs(_Et* book, EtElement parent, int groupMode)
{
    TableCache* c = theTableCache;
    double proportional = 0, left = 0;
    int k = 1;
    EtElement spec = ETgetFChild(book, parent);
    for (; spec && _scriptTableIs(book, spec, "COLSPEC"); spec = ETgetRSister(book, spec), k++) {
        char value[NAME_SIZE];
        int colnum = _scriptTableAttr(book, spec, "COLNUM", value, sizeof value) ? atoi(value) : 0;
        // A wrong COLNUM is only reported; the position k decides.
        if (colnum != 0 && colnum != k)
            ERRerr(nullptr, 2000, "COLSPEC number %d has non-matching COLNUM (%d)", k, colnum);
        if (_scriptTableAttr(book, spec, "COLNAME", value, sizeof value) && value[0]) {
            int known = lookup(c->colNames, value);
            if (groupMode && known)
                ERRerr(nullptr, 2000, "Duplicate COLNAME '%s'", value);
            // A head or foot column with a name from the group takes over the group's entry, and
            // numbering goes on from there. If the group has a, b and c, a head COLSPEC named c
            // overwrites entry 3.
            if (!groupMode && known)
                k = known;
            else
                enter(c->colNames, value, k);
        }
        double width = colWidth(book, spec, k, &proportional);
        // A renumbered head or foot column past the cache's entries cannot be stored.
        if (k < 1 || k > c->capacity)
            continue;
        // The COLSPEC itself is kept as specLoc, which the SPECLOC request returns.
        c->entries[k] = _scriptTableColumn(spec, width, left);
        left += c->entries[k].width;
    }
    if (spec && !groupMode && _scriptTableIs(book, spec, "SPANSPEC"))
        ERRerr(nullptr, 2000, "SPANSPECs not allowed in THEAD/TFOOT");
    return proportional;
}

static void _traverseSpanSpecs(_Et* book, EtElement group)
{
    TableCache* c = theTableCache;
    int i = 1;
    // i counts the COLSPECs too, in step with countSpecs, so spans get the entries behind the
    // group's columns: after three COLSPECs the first span is entry 4.
    for (EtElement s = ETgetFChild(book, group); s && isSpec(book, s);
         s = ETgetRSister(book, s), i++) {
        if (!_scriptTableIs(book, s, "SPANSPEC") || i > c->capacity)
            continue;
        char value[NAME_SIZE];
        if (_scriptTableAttr(book, s, "SPANNAME", value, sizeof value) && value[0])
            enter(c->spanNames, value, i);
        int start = _scriptTableAttr(book, s, "NAMEST", value, sizeof value)
                        ? lookup(c->colNames, value)
                        : 0;
        int end = _scriptTableAttr(book, s, "NAMEEND", value, sizeof value)
                      ? lookup(c->colNames, value)
                      : 0;
        // A number past the entries is treated like an unknown name and points to entry 0, which
        // is still zero during the load.
        if (start > c->capacity)
            start = 0;
        if (end > c->capacity)
            end = 0;
        const TableColumn& first = c->entries[start];
        const TableColumn& last = c->entries[end];
        // The span reaches from the first column's left edge to the last one's right edge. With
        // widths 1, 2 and 1, columns 2 to 3 give 3 + 1 - 1 = 3.
        c->entries[i] =
            _scriptTableColumn(s, (double)last.left + last.width - first.left, first.left);
    }
}

int _scriptLoadCacheCALS(_Et* book, EtElement el)
{
    EtElement section = ETgetNamedAncestor(book, el, "TBODY");
    if (!section)
        section = ETgetNamedAncestor(book, el, "THEAD");
    if (!section)
        section = ETgetNamedAncestor(book, el, "TFOOT");
    if (!section) {
        _scriptTableMissing("THEAD/TFOOT/TBODY", "CALS");
        return 0;
    }
    EtElement group = ETgetNamedAncestor(book, section, "TGROUP");
    if (!group) {
        _scriptTableMissing("TGROUP", "CALS");
        return 0;
    }
    bool headOrFoot = !_scriptTableIs(book, section, "TBODY");
    int n = countSpecs(book, group, true) + (headOrFoot ? countSpecs(book, section, false) : 0);
    // The cache is tied to the section, not the group. Moving from head to body therefore drops it
    // and reads the columns again, as a head may have redefined them.
    if (!_scriptMakeCache(book, section, n))
        return 0;
    TableCache* c = theTableCache;
    // The pools must be made after _scriptMakeCache, whose flush destroys the old ones and clears
    // both pointers.
    c->colNames = STRPOOLnew(3);
    c->spanNames = STRPOOLnew(3);
    // The group goes first so that head and foot columns can find its names.
    double groupTotal = _traverseColSpecs(book, group, 1);
    double sectionTotal = headOrFoot ? _traverseColSpecs(book, section, 0) : 0;
    _traverseSpanSpecs(book, group);
    double total = groupTotal > sectionTotal ? groupTotal : sectionTotal;
    if (total > 0) {
        c->tableWidth = 1000;
        // Spans were entered in the same units and lie within n, so they are scaled along with the
        // columns. Columns of "1*", "2*" and "1*" have a total of 4 and become 250, 500 and 250.
        _scriptTableScale(n, total);
    } else {
        double sum = 0;
        for (int k = 1; k <= n; k++)
            sum += c->entries[k].width;
        c->tableWidth = _scriptTableShort(sum);
    }
    return n;
}

// The column of an entry from its left sisters: the first that names or numbers its column,
// plus the distance to it; else the entry's place in its row.
static int _scriptCalsSisterColumn(_Et* book, EtElement cell)
{
    TableCache* c = theTableCache;
    int distance = 0;
    for (EtElement s = ETgetLSister(book, cell); s; s = ETgetLSister(book, s)) {
        distance++;
        char value[NAME_SIZE];
        // COLNUM is read only if COLNAME is absent. An unknown name gives 0 and the walk goes on
        // to the next sister.
        int column = _scriptTableAttr(book, s, "COLNAME", value, sizeof value)
                         ? lookup(c->colNames, value)
                     : _scriptTableAttr(book, s, "COLNUM", value, sizeof value) ? atoi(value)
                                                                                : 0;
        // If the second sister to the left is in column 2, the entry is in column 2 + 2 = 4.
        if (column)
            return column + distance;
    }
    return ETgetChildNum(book, cell, 0);
}

int _scriptResolveCellCALS(_Et* book, EtElement el)
{
    TableCache* c = theTableCache;
    EtElement cell = _scriptTableSelfOrAncestor(book, el, "ENTRY");
    if (!cell) {
        ERRerr(nullptr, 2000, "Cell element is not of expected type '%s'", "ENTRY");
        return 0;
    }
    char value[NAME_SIZE];
    int end = 0, column = 0;
    // The sources are tried in order, each only while no positive column is known: NAMEST,
    // SPANNAME, COLNAME, COLNUM, then the left sisters. Unlike the other models, this one does not
    // use the last cell.
    bool spanned = _scriptTableAttr(book, cell, "NAMEST", value, sizeof value) != nullptr;
    if (spanned) {
        column = lookup(c->colNames, value);
        if (_scriptTableAttr(book, cell, "NAMEEND", value, sizeof value))
            end = lookup(c->colNames, value);
    }
    if (column <= 0 && _scriptTableAttr(book, cell, "SPANNAME", value, sizeof value))
        column = lookup(c->spanNames, value);
    if (column <= 0 && _scriptTableAttr(book, cell, "COLNAME", value, sizeof value))
        column = lookup(c->colNames, value);
    if (column <= 0 && _scriptTableAttr(book, cell, "COLNUM", value, sizeof value))
        column = atoi(value);
    if (column <= 0)
        column = _scriptCalsSisterColumn(book, cell);
    if (column <= 0) {
        ERRerr(nullptr, 2000, "Assertion '%s' failed", "CALS colnum");
        column = 1;
    }
    if (column > c->count)
        column = c->count;
    c->entries[0] = c->entries[column];
    // Widens the copy only. With lefts 0, 200 and 500 and widths 200, 300 and 500, an entry from
    // column 2 to 3 gets 500 + 500 - 200 = 800.
    if (spanned && end > 0 && end <= c->count)
        c->entries[0].width = _scriptTableShort((double)c->entries[end].left +
                                                c->entries[end].width - c->entries[column].left);
    c->entries[0].justify = _scriptTableAlign(book, cell, "ALIGN");
    return column;
}
