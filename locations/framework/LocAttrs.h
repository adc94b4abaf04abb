#ifndef LOCATTRS_H
#define LOCATTRS_H

#include "locations/framework/AttrValArray.h"
#include "jmds/JmStr.h"
#pragma GCC visibility push(default)

class InfoLocMgr;

// One attribute of a location kind's text form and the field that holds it.
struct LocAttr {
    const char* name;
    JmStr* field;
    // Written even when empty.
    bool always;
};

// The text-form attributes of the local location kinds, described once per kind as a table.
class LocAttrs {
public:
    // A new list of the table's attributes in order; the caller owns it.
    static AttrValArray* rep(const LocAttr* attrs, int count);
    // Sets the fields of the named attributes. Any other name is reported on standard error
    // as "bad <kind> attribute: <name>" and makes the answer false; the rest is still read.
    static bool read(AttrValArray& list, const LocAttr* attrs, int count, const char* kind);
    // Replaces field with the value of key in a parsed configuration when it is not empty.
    static void configure(InfoLocMgr& mgr, AttrValArray& config, const char* key, JmStr& field);
};

#pragma GCC visibility pop
#endif
