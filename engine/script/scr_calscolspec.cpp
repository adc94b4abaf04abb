// CALSCOLSPEC: the COLSPEC (or SPANSPEC) that a CALS entry's COLNAME names.
#include <string.h>
#include "engine/script/scrtable.h"

// Starting from any element inside a CALS entry, the code finds the entry, reads its COLNAME,
// climbs to the nearest TABLE or TGROUP and searches that element's direct children for the name.
enum { COLNAME_SIZE = 65 };

// The first child of parent whose attribute has the value.
static EtElement _scriptChildWith(_Et* book, EtElement parent, const char* attribute,
                                  const char* wanted)
{
    char value[COLNAME_SIZE];
    // Only the attribute is compared, exactly and case-sensitively; the child's type is not
    // checked, and the first match wins.
    for (EtElement c = ETgetFChild(book, parent); c; c = ETgetRSister(book, c))
        if (_scriptTableAttr(book, c, attribute, value, sizeof value) && !strcmp(value, wanted))
            return c;
    return 0;
}

EtElement _scriptCalsColSpec(_Et* book, EtElement el)
{
    EtElement entry = _scriptTableSelfOrAncestor(book, el, "ENTRY");
    char name[COLNAME_SIZE];
    if (!entry || !_scriptTableAttr(book, entry, "COLNAME", name, sizeof name) || !name[0])
        return 0;
    EtElement holder = entry;
    for (; holder; holder = ETgetParent(book, holder)) {
        const char* type = ETgetShortType(book, holder);
        if (!strcmp(type, "TABLE") || !strcmp(type, "TGROUP"))
            break;
    }
    if (!holder)
        return 0;
    EtElement spec = _scriptChildWith(book, holder, "COLNAME", name);
    // A column of that name takes precedence over a span.
    return spec ? spec : _scriptChildWith(book, holder, "SPANNAME", name);
}
