/*
 * Turns a stored presentation title into a script and starts it. Only the title is saved;
 * findTitle finds the script anew each time by walking the catalogue folders below the manager's
 * path and comparing titles line by line. available and launchView both rest on that lookup, but
 * launchView repeats it itself, so a catalogue removed in between makes the launch do nothing.
 */
#include "locations/sources/QuorvelLoc.h"

#include "locations/framework/AttrValArray.h"
#include "locations/framework/JmStrExt.h"
#include "locations/framework/LocAttrs.h"
#include "locations/sources/QuorvelLocMgr.h"
#include "locations/sources/ViewerStart.h"
#include "platform/ostrel/readdoor.h"

#include <cstdio>

#include <dirent.h>
#include <unistd.h>

namespace {

const char notInstalled[] = "This Quorvel multimedia presentation does not\n"
                            "appear to be installed on your system.  Please install\n"
                            "the 'quor_vel' product from your Helpcrate CD.";

const char blanks[] = " \t";

// The title of a catalogue line: the rest after two fields, one enclosing quote pair removed.
JmStr lineTitle(const JmStr& line, JmStr& script)
{
    // posn carries the reading position from call to call, and the second token call serves only
    // to step over the second field. The line: run.sh 5 "First steps" gives script run.sh and
    // title First steps.
    unsigned int posn = 0;
    script = line.token(posn, blanks);
    line.token(posn, blanks);
    JmStr title = line.extract(posn, line.length() - posn);
    if (title.length() > 0 && title[0] == '"')
        title.remove(0, 1);
    // The length is tested again because a title that was a lone quote mark is empty by now.
    if (title.length() > 0 && title[title.length() - 1] == '"')
        title.remove(title.length() - 1, 1);
    return title;
}

} // namespace

QuorvelLoc::QuorvelLoc(QuorvelLocMgr* mgr, JmStr uniqueID, JmStrArray* pointers)
    : InfoLoc(mgr, uniqueID, pointers), _myMgr(mgr)
{
}

QuorvelLoc::~QuorvelLoc() = default;

InfoLoc* QuorvelLoc::clone()
{
    // The assignment below copies the title alone, so the id and pointers go in through the
    // constructor and the note is copied separately.
    QuorvelLoc* copy = new QuorvelLoc(_myMgr, _uniqueID, clonePointers());
    *copy = *this;
    copy->_note = _note;
    return copy;
}

bool QuorvelLoc::operator==(InfoLoc& infoloc)
{
    // The type strings are compared first because the cast is valid only for a location of this
    // source.
    return infoloc.mgr()->typeStr() == _mgr->typeStr() &&
           static_cast<QuorvelLoc&>(infoloc)._title == _title;
}

bool QuorvelLoc::operator<(InfoLoc&)
{
    return false;
}

bool QuorvelLoc::contains(InfoLoc& infoloc)
{
    return *this == infoloc;
}

AttrValArray* QuorvelLoc::rep()
{
    LocAttr table[] = {{"Title", &_title, true}};
    return LocAttrs::rep(table, 1);
}

bool QuorvelLoc::initFromRep(AttrValArray& attrs)
{
    // The attribute name must stay the same as in rep, or titles already stored could no longer be
    // read back.
    LocAttr table[] = {{"Title", &_title, true}};
    return LocAttrs::read(attrs, table, 1, "QuorvelLoc");
}

JmStr QuorvelLoc::description()
{
    return _title;
}

JmStrArray QuorvelLoc::getCatalogs()
{
    JmStrArray catalogs;
    DIR* dir = opendir(_myMgr->path());
    // A missing or unreadable directory gives an empty list, so every title then counts as not
    // installed.
    if (!dir)
        return catalogs;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        JmStr candidate = _myMgr->path() | "/" | entry->d_name;
        // A plain file in the directory drops out here too, as no path can lead through it.
        if (access(candidate | "/catalog", R_OK) == 0)
            catalogs.append(candidate);
    }
    closedir(dir);
    return catalogs;
}

bool QuorvelLoc::isInCatalog(JmStr catPath, JmStr& scriptName)
{
    FILE* file = RDfopen(catPath | "/catalog");
    if (!file)
        return false;
    bool found = false;
    JmStrExt line;
    // A read error (a "catalog" that is a folder) never reaches the end of the file.
    while (!found && !feof(file) && !ferror(file)) {
        line.getLine(file);
        if (line.length() == 0)
            continue;
        JmStr script;
        JmStr title = lineTitle(line, script);
        // The match is exact, and an empty title never matches, so a line without a title cannot
        // stand for an untitled location.
        if (title.length() > 0 && title == _title) {
            // The catalogue names its script relative to its own folder: run.sh in /x/demo/catalog
            // becomes /x/demo/run.sh. Without a match scriptName is left untouched.
            scriptName = catPath | "/" | script;
            found = true;
        }
    }
    fclose(file);
    return found;
}

bool QuorvelLoc::findTitle(JmStr& script)
{
    JmStrArray catalogs = getCatalogs();
    for (unsigned int i = 0; i < catalogs.length(); i++) {
        if (isInCatalog(catalogs[i], script))
            return true;
    }
    return false;
}

bool QuorvelLoc::available(JmStr& reason)
{
    return _avail.available(reason, [this](JmStr& why) {
        // The script found here is dropped; only the fact that one exists counts.
        JmStr script;
        if (findTitle(script))
            return true;
        why = notInstalled;
        return false;
    });
}

void QuorvelLoc::launchView()
{
    JmStr script;
    if (findTitle(script))
        ViewerStart::start({static_cast<char*>(script), static_cast<char*>(_myMgr->breviaLib())});
}

void QuorvelLoc::openInline(Widget)
{
}

void QuorvelLoc::closeInline()
{
}

bool QuorvelLoc::isRoot()
{
    return true;
}

InfoLoc* QuorvelLoc::getRootLoc()
{
    return this;
}

void QuorvelLoc::getContainers(InfoLocArray&)
{
}

QuorvelLoc& QuorvelLoc::operator=(const QuorvelLoc& other)
{
    _title = other._title;
    return *this;
}
