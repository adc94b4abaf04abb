/*
 * Keeps the state shared by all kinds of location and writes it as one line: cookie, type, the
 * kind's own attributes, then pointers and note if present. Titles fall back through virtual
 * calls, from longDescription to description to linkTitle, which prefers a title in the note to
 * locTitle, so overriding one of them also changes those that rely on it.
 */
#include "locations/framework/InfoLoc.h"

#include "locations/framework/AttrValArray.h"
#include "locations/framework/InfoLocMgr.h"
#include "jmds/JmSLinearPat.h"

const JmStr InfoLoc::DYNAMIC_LOCID("#DYNAMIC");

InfoLoc::InfoLoc(InfoLocMgr* mgr, JmStr cookie, JmStrArray* pointers)
    : _mgr(mgr), _uniqueID(cookie), _pointers(pointers), _inlineOpen(false), _numHits(0)
{
}

InfoLoc::~InfoLoc()
{
    delete _pointers;
}

InfoLocMgr* InfoLoc::mgr()
{
    return _mgr;
}

JmStr InfoLoc::printRep()
{
    JmStr text;
    // A run-time location leaves this field empty but keeps the bar after it, so the type is still
    // the second field.
    if (_uniqueID != DYNAMIC_LOCID)
        text = _uniqueID;
    text.append('|');
    text.append(_mgr->typeStr());
    AttrValArray* attributes = rep();
    for (unsigned int i = 0; i < attributes->length(); i++) {
        AttrVal& pair = (*attributes)[i];
        text.append('|');
        text.append(pair.rep('|'));
    }
    delete attributes;
    // Escaped as every other field: a pointer holding "|" or ending in a backslash reads back
    // as it was.
    if (_pointers && _pointers->length() > 0) {
        JmStr pointers;
        for (unsigned int i = 0; i < _pointers->length(); i++) {
            if (i > 0)
                pointers.append(' ');
            pointers.append((*_pointers)[i]);
        }
        text.append('|');
        text.append(AttrVal(JmStr("Pointers"), pointers).rep('|'));
    }
    if (_note.length() > 0) {
        text.append('|');
        text.append(AttrVal(JmStr("Note"), _note).rep('|'));
    }
    return text;
}

JmStr InfoLoc::linkTitle()
{
    JmStr title = checkNoteTitle();
    return title.length() > 0 ? title : locTitle();
}

JmStr InfoLoc::locTitle()
{
    return JmStr();
}

JmStr InfoLoc::description()
{
    return linkTitle();
}

JmStr InfoLoc::longDescription()
{
    return description();
}

bool InfoLoc::inlineOpen()
{
    return _inlineOpen;
}

int InfoLoc::numHits()
{
    return _numHits;
}

void InfoLoc::setNumHits(int hits)
{
    _numHits = hits;
}

void InfoLoc::setPointers(JmStrArray* pointers)
{
    // The old list is deleted first, so the argument must not be the list already held.
    delete _pointers;
    _pointers = pointers;
}

JmStrArray* InfoLoc::clonePointers()
{
    return _pointers ? new JmStrArray(*_pointers) : nullptr;
}

JmStr InfoLoc::checkNoteTitle()
{
    static const JmSLinearPat marker("LinkTitle=");
    int start, end;
    marker.bracket(_note, start, end);
    if (start < 0)
        return JmStr();
    // The title runs to the end of the note: for "LinkTitle=Setup", end is 10 and "Setup" is
    // returned.
    return _note.extract(end, _note.length() - end);
}
