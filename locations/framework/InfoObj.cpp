#include "locations/framework/InfoObj.h"

#include "locations/sources/AppLaunchLoc.h"
#include "locations/framework/AttrVal.h"
#include "locations/sources/GlimLoc.h"
#include "locations/framework/InfoLoc.h"
#include "jmds/JmStrArray.h"
#include "locations/sources/ManPageLoc.h"
#include "locations/sources/QuorvelLoc.h"
#include "locations/sources/TaskCardLoc.h"
#include "locations/sources/WebLoc.h"
#include "platform/ostrel/ostrel_uuid.h"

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

// Appends separator and text when the text is not empty.
void appendIfAny(JmStr& out, char separator, const JmStr& text)
{
    if (text.length() == 0)
        return;
    out.append(separator);
    out.append(text);
}

// Each appends the part after "type:" of one kind's definition string; false when the
// location is not of the kind's class.
bool manPagePart(InfoLoc* loc, JmStr& out)
{
    ManPageLoc* page = dynamic_cast<ManPageLoc*>(loc);
    if (!page)
        return false;
    out.append(page->cmd());
    appendIfAny(out, '/', page->section());
    return true;
}

bool taskCardPart(InfoLoc* loc, JmStr& out)
{
    TaskCardLoc* card = dynamic_cast<TaskCardLoc*>(loc);
    if (card)
        out.append(card->name());
    return card != nullptr;
}

bool quorvelPart(InfoLoc* loc, JmStr& out)
{
    QuorvelLoc* procedure = dynamic_cast<QuorvelLoc*>(loc);
    if (procedure)
        out.append(procedure->title());
    return procedure != nullptr;
}

bool appLaunchPart(InfoLoc* loc, JmStr& out)
{
    AppLaunchLoc* app = dynamic_cast<AppLaunchLoc*>(loc);
    if (!app)
        return false;
    out.append(app->cmd());
    appendIfAny(out, ' ', app->args());
    return true;
}

bool glimPart(InfoLoc* loc, JmStr& out)
{
    GlimLoc* page = dynamic_cast<GlimLoc*>(loc);
    if (page)
        out.append(page->path());
    return page != nullptr;
}

bool webPart(InfoLoc* loc, JmStr& out)
{
    WebLoc* page = dynamic_cast<WebLoc*>(loc);
    if (!page)
        return false;
    out.append(page->protocol());
    if (page->host().length() > 0) {
        out.append("://");
        out.append(page->host());
    }
    out.append(page->path());
    return true;
}

// The kinds whose definition names their own fields, by type name.
struct DefinitionRule {
    const char* type;
    bool (*append)(InfoLoc* loc, JmStr& out);
};

const DefinitionRule definitionRules[] = {
    {"ManPage", manPagePart},     {"TaskCard", taskCardPart}, {"Quorvel", quorvelPart},
    {"AppLaunch", appLaunchPart}, {"Glim", glimPart},         {"URL", webPart},
};

} // namespace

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
    out = text;
    free(text);
    return true;
}

void InfoObj::restore(InfoLoc* loc)
{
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
    _eid = JmStr(value, "%d");
}

JmStr InfoObj::guts() const
{
    return _loc->printRep();
}

// Other kinds, and a location whose class does not match its type name, are known by their
// description.
JmStr InfoObj::defn() const
{
    JmStr text = _type | ":";
    for (const DefinitionRule& rule : definitionRules) {
        if (_type == rule.type && rule.append(_loc, text))
            return text;
    }
    text.append(_loc->description());
    return text;
}
