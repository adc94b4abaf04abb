/*
 * Wraps one owned location and caches what its printed text says: the type, the starting id and
 * the number of pointers. Construction and restore both run the same derivation, while the title,
 * note and cookie are asked of the location each time.
 */
#include "InfoObj.h"

#include "AttrVal.h"
#include "InfoLoc.h"
#include "JmStrArray.h"
#include "ostrel_uuid.h"

#include <cstdlib>

namespace {

// The value of the first field "attribute=value" of a location text, or the empty text.
JmStr fieldValue(const JmStr& text, const char* attribute)
{
    unsigned int posn = 0;
    while (posn < text.length()) {
        JmStr field = AttrVal::joinedField(text, posn, '|');
        if (field.length() == 0)
            continue;
        AttrVal pair(field);
        if (pair.attribute() == attribute)
            return pair.value();
    }
    return JmStr();
}

} // namespace

// Takes ownership although it receives a reference, so loc must have been allocated with new.
InfoObj::InfoObj(InfoLoc& loc) : _index(0), _refs(0), _loc(&loc)
{
    derive();
}

InfoObj::InfoObj(const InfoObj& other)
    : _index(other._index), _type(other._type), _eid(other._eid), _refs(other._refs),
      _loc(other._loc->clone())
{
}

InfoObj& InfoObj::operator=(const InfoObj& other)
{
    // Without this test, self-assignment would delete the location before cloning it.
    if (this == &other)
        return *this;
    _index = other._index;
    _type = other._type;
    _eid = other._eid;
    _refs = other._refs;
    delete _loc;
    _loc = other._loc->clone();
    return *this;
}

InfoObj::~InfoObj()
{
    delete _loc;
}

bool InfoObj::cookie(JmStr& out)
{
    ostrel_uuid_t uuid;
    uint32_t status;
    uuid_create(&uuid, &status);
    if (status != uuid_s_ok)
        return false;
    char* text = nullptr;
    uuid_to_string(&uuid, &text, &status);
    if (status != uuid_s_ok)
        return false;
    // On failure out keeps its old text. The uuid text is copied out before its buffer is freed.
    out = text;
    free(text);
    return true;
}

void InfoObj::restore(InfoLoc* loc)
{
    // Restoring the current location must not delete it. A new one is owned from here on and must
    // not be null, as derive reads it at once.
    if (loc == _loc)
        return;
    delete _loc;
    _loc = loc;
    derive();
}

// The type is the second field of the location text; the first, the cookie, is empty for a
// run-time location.
void InfoObj::derive()
{
    JmStr text = _loc->printRep();
    unsigned int posn = 0;
    text.token(posn, '|');
    _type = text.token(posn, '|');
    // A text such as "c|Brevia|StartEid=12" gives the id "12"; other types get an empty one.
    _eid = _type == "Brevia" ? fieldValue(text.extract(posn, text.length() - posn), "StartEid")
                             : JmStr();
    const JmStrArray* pointers = _loc->pointers();
    _refs = static_cast<short>(pointers ? pointers->length() : 0);
}

JmStr InfoObj::cookie() const
{
    return _loc->cookie();
}

JmStr InfoObj::title() const
{
    return _loc->longDescription();
}

JmStr InfoObj::note() const
{
    return _loc->note();
}

void InfoObj::note(JmStr& text)
{
    _loc->note(text);
}

void InfoObj::eid(int value)
{
    // Changes the cached id alone; the next restore derives it again.
    _eid = JmStr(value, "%d");
}

JmStr InfoObj::guts() const
{
    return _loc->printRep();
}

JmStr InfoObj::defn() const
{
    return _type | ":" | _loc->description();
}
