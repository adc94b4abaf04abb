/*
 * Holds a glossary term and an optional book name, and turns them to and from attribute pairs.
 * init() or initFromRep() fills the two strings, rep() writes them out again, and launchView()
 * hands them with the manager's list of books to the manager's glossary window.
 */
#include "locations/brevia/GlossLoc.h"

#include <cstdio>

#include "locations/framework/AttrValArray.h"
#include "locations/brevia/BzGlossView.h"
#include "locations/brevia/GlossLocMgr.h"
#include "platform/wf/WfSharedDialogs.h"

namespace {

// A location's text form is one line: line ends in a term become blanks.
JmStr oneLine(const JmStr& text)
{
    JmStr clean(text);
    // Each line-end character is replaced singly, so the length stays: a CR LF pair becomes two
    // blanks.
    for (unsigned int i = 0; i < clean.length(); i++)
        if (clean[i] == '\n' || clean[i] == '\r')
            clean[i] = ' ';
    return clean;
}

} // namespace

GlossLoc::GlossLoc(GlossLocMgr* mgr, JmStr uniqueID, JmStrArray* pointers)
    : InfoLoc(mgr, uniqueID, pointers), _myMgr(mgr)
{
}

GlossLoc::~GlossLoc() = default;

void GlossLoc::init(JmStr& term, JmStr& book)
{
    _term = oneLine(term);
    _bookName = oneLine(book);
}

InfoLoc* GlossLoc::clone()
{
    // The assignment below carries only term and book, so the identity and pointers go through the
    // constructor and the note is copied by itself.
    GlossLoc* copy = new GlossLoc(_myMgr, _uniqueID.copy(), clonePointers());
    *copy = *this;
    copy->_note = _note;
    return copy;
}

GlossLoc& GlossLoc::operator=(GlossLoc& rhs)
{
    _term = rhs._term;
    _bookName = rhs._bookName;
    return *this;
}

bool GlossLoc::operator==(InfoLoc& other)
{
    // The cast below is valid only for a location of the same type.
    if (!(mgr()->typeStr() == other.mgr()->typeStr()))
        return false;
    GlossLoc& loc = static_cast<GlossLoc&>(other);
    return _bookName == loc._bookName && _term == loc._term;
}

bool GlossLoc::operator<(InfoLoc& other)
{
    if (!(mgr()->typeStr() == other.mgr()->typeStr()))
        return false;
    // Only the term counts here: the same term from two books is unequal under == yet neither
    // sorts before the other.
    return _term < static_cast<GlossLoc&>(other)._term;
}

AttrValArray* GlossLoc::rep()
{
    AttrValArray* attrs = new AttrValArray;
    if (_bookName.length() > 0)
        attrs->append(AttrVal("Book", _bookName));
    attrs->append(AttrVal("Term", _term));
    return attrs;
}

bool GlossLoc::initFromRep(AttrValArray& attrs)
{
    // An unknown attribute makes the result false, but the loop goes on, so the known ones after
    // it are still taken.
    bool known = true;
    for (unsigned int i = 0; i < attrs.length(); i++) {
        if (attrs[i].attribute() == JmStr("Book")) {
            _bookName = attrs[i].value();
        } else if (attrs[i].attribute() == JmStr("Term")) {
            _term = attrs[i].value();
        } else {
            fprintf(stderr, "bad GlossLoc attribute: %s\n",
                    static_cast<const char*>(attrs[i].attribute()));
            known = false;
        }
    }
    return known;
}

JmStr GlossLoc::description()
{
    return JmStr("Definition of ") | _term;
}

JmStr GlossLoc::longDescription()
{
    if (_bookName.length() == 0)
        return description();
    return JmStr("Definition of ") | _term | " from " | _bookName;
}

void GlossLoc::launchView()
{
    // The location's own book goes first because the window stops at the first match: book A with
    // path B, C is searched as A, B, C.
    JmStrArray books;
    if (_bookName.length() > 0)
        books.append(_bookName);
    for (unsigned int i = 0; i < _myMgr->glossPath().length(); i++)
        books.append(_myMgr->glossPath()[i]);
    BzGlossView* window = _myMgr->glossView();
    if (!window) {
        getTheErrorDialog()->postBlocked("Couldn't create glossary view");
        return;
    }
    window->glossary(_myMgr->lib(), books, _term, _myMgr->defaultZoom());
}
