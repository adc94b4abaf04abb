/*
 * Describes release notes by product and chapter and turns them into a command line for the
 * outside viewer. Both fields are stored through one attribute table and compared exactly.
 * launchView goes through available first, because viewerArgs adds the words without checking
 * them.
 */
#include "locations/sources/RelNotesLoc.h"

#include "locations/sources/RelNotesLocMgr.h"
#include "locations/sources/SourceSetting.h"
#include "locations/sources/ViewerStart.h"

namespace {

const char optionLikeProduct[] =
    "The product or chapter name begins with \"-\", which the release-notes viewer\n"
    "would take as one of its options.";

} // namespace

RelNotesLoc::RelNotesLoc(RelNotesLocMgr* mgr, JmStr cookie, JmStrArray* pointers)
    : InfoLoc(mgr, cookie, pointers), _myMgr(mgr)
{
}

RelNotesLoc::~RelNotesLoc() = default;

InfoLoc* RelNotesLoc::clone()
{
    // The assignment below copies only product and chapter; id, pointers and note have to be
    // carried over separately.
    RelNotesLoc* copy = new RelNotesLoc(_myMgr, _uniqueID, clonePointers());
    *copy = *this;
    copy->_note = _note;
    return copy;
}

bool RelNotesLoc::operator==(InfoLoc& other)
{
    // The cast below is valid only for a location of this source, so other types leave here.
    if (other.mgr()->typeStr() != _mgr->typeStr())
        return false;
    RelNotesLoc& notes = static_cast<RelNotesLoc&>(other);
    return _app == notes._app && _chapter == notes._chapter;
}

bool RelNotesLoc::operator<(InfoLoc&)
{
    return false;
}

bool RelNotesLoc::contains(InfoLoc& other)
{
    // The empty chapter stands for the whole notes. A location with a chapter contains nothing,
    // not even an equal one, so contains can be false where == is true.
    return other.mgr()->typeStr() == _mgr->typeStr() &&
           static_cast<RelNotesLoc&>(other)._app == _app && _chapter.length() == 0;
}

int RelNotesLoc::attrTable(LocAttr* table)
{
    // rep and initFromRep share these rows, so the names written and read cannot drift apart. The
    // caller's array must have room for both.
    table[0] = {"App", &_app, true};
    table[1] = {"Chapter", &_chapter, true};
    return 2;
}

AttrValArray* RelNotesLoc::rep()
{
    LocAttr table[2];
    // attrTable fills the array while the arguments are evaluated, so the rows are ready when
    // LocAttrs::rep starts.
    return LocAttrs::rep(table, attrTable(table));
}

bool RelNotesLoc::initFromRep(AttrValArray& list)
{
    LocAttr table[2];
    return LocAttrs::read(list, table, attrTable(table), "RelNotesLoc");
}

JmStr RelNotesLoc::description()
{
    JmStr text = JmStr("Release notes for ") | _app;
    // Product "Editor" with chapter "2" reads "Release notes for Editor - Chapter 2"; without a
    // chapter the text ends after the product.
    if (_chapter.length() > 0)
        text = text | " - Chapter " | _chapter;
    return text;
}

// The viewer's command line has no "--": a product or chapter that begins with "-" would be
// one of its options.
bool RelNotesLoc::available(JmStr& why)
{
    if (ProcessRunner::optionLike(static_cast<char*>(_app)) ||
        ProcessRunner::optionLike(static_cast<char*>(_chapter))) {
        why = optionLikeProduct;
        return false;
    }
    return true;
}

ProcessRunner::Args RelNotesLoc::viewerArgs()
{
    ProcessRunner::Args argv = {
        static_cast<char*>(SourceSetting::get("relNotesViewer", "/usr/sbin/vrelnotes"))};
    // With path /notes, product Editor and chapter 2 the vector is: viewer, -rpath, /notes,
    // Editor, 2. An empty path leaves out the option together with its value.
    if (_myMgr->relNotesPath().length() > 0) {
        argv.push_back("-rpath");
        argv.push_back(static_cast<char*>(_myMgr->relNotesPath()));
    }
    // An empty product names no argument, as an empty word of a command line does.
    if (_app.length() > 0)
        argv.push_back(static_cast<char*>(_app));
    if (_chapter.length() > 0)
        argv.push_back(static_cast<char*>(_chapter));
    return argv;
}

void RelNotesLoc::launchView()
{
    JmStr why;
    // The reason is dropped here: a refused name simply starts nothing.
    if (available(why))
        ViewerStart::start(viewerArgs());
}

void RelNotesLoc::openInline(Widget)
{
}

void RelNotesLoc::closeInline()
{
}

bool RelNotesLoc::isRoot()
{
    return true;
}

InfoLoc* RelNotesLoc::getRootLoc()
{
    return this;
}

void RelNotesLoc::getContainers(InfoLocArray&)
{
}

void RelNotesLoc::init(JmStr app, JmStr chapter)
{
    _app = app;
    _chapter = chapter;
}

RelNotesLoc& RelNotesLoc::operator=(const RelNotesLoc& other)
{
    _app = other._app;
    _chapter = other._chapter;
    return *this;
}
