/*
 * Moves values between a location's string fields and lists of attribute pairs, guided by a table
 * of names and field pointers that the caller supplies. Writing and reading walk the same kind of
 * table, so one table can serve both directions.
 */
#include "locations/framework/LocAttrs.h"

#include "locations/framework/InfoLocMgr.h"

#include <cstdio>

AttrValArray* LocAttrs::rep(const LocAttr* attrs, int count)
{
    AttrValArray* list = new AttrValArray;
    for (int i = 0; i < count; i++) {
        if (attrs[i].always || attrs[i].field->length() > 0)
            list->append(AttrVal(attrs[i].name, *attrs[i].field));
    }
    return list;
}

bool LocAttrs::read(AttrValArray& list, const LocAttr* attrs, int count, const char* kind)
{
    bool known = true;
    for (unsigned int p = 0; p < list.length(); p++) {
        AttrVal& pair = list[p];
        int i = 0;
        // The index ends equal to count when no entry has this name. If a name occurs twice in the
        // list, the later value stays.
        while (i < count && pair.attribute() != attrs[i].name)
            i++;
        if (i < count) {
            *attrs[i].field = pair.value();
        } else {
            fprintf(stderr, "bad %s attribute: %s\n", kind, static_cast<char*>(pair.attribute()));
            known = false;
        }
    }
    return known;
}

void LocAttrs::configure(InfoLocMgr& mgr, AttrValArray& config, const char* key, JmStr& field)
{
    JmStr name(key);
    JmStr value = mgr.findAttr(config, name);
    if (value.length() > 0)
        field = value;
}
