/*
 * Manages Marlet documents from loading to viewing. init loads the stored documents into a hash
 * and fills the subset lists, while create and parseResult build locations from attributes or from
 * reply lines. A location later comes back to viewCommand for the program that shows it. The hash
 * and the database pointer go together: after init both are set or both are null, and shutdown
 * clears both.
 */
#include "locations/sources/MarletLocMgr.h"

#include "locations/framework/AttrValArray.h"
#include "locations/sources/MarletHash.h"
#include "locations/sources/MarletLoc.h"

#include "locations/sources/icons/marleticon.xpm"

const char* const MarletLocMgr::defaultServer = "marlet.support.example";

namespace {

// The server's collections, offered as subsets.
const char* const collections[][2] = {
    {"techinfo", "Technical Information"},
    {"bulletins", "Bulletins"},
    {"supportcenter", "Support Center Documents"},
    {"newsletter", "Newsletter Articles"},
    {"newsgroups", "Newsgroups"},
    {"faq", "Frequently Asked Questions"},
    {"manpages", "Manual Pages"},
    {"relnotes", "Release Notes"},
    {"patches", "Patch Information"},
};

} // namespace

MarletLocMgr::MarletLocMgr()
    : InfoLocMgr("Marlet", "KWB document server", const_cast<char**>(marleticon)),
      _jmSvr(defaultServer), _locDB(nullptr), _locHash(nullptr), _terminal("xqsh")
{
}

MarletLocMgr::~MarletLocMgr()
{
    shutdown();
}

bool MarletLocMgr::init(InfoLocDB* db)
{
    JmStr none;
    return init(db, none);
}

bool MarletLocMgr::init(InfoLocDB* db, JmStr&)
{
    _locDB = db;
    delete _locHash;
    _locHash = nullptr;
    if (db) {
        _locHash = new MarletHash(db, this);
        // A failed load does not fail init: the manager goes on without stored documents, and
        // getContainers then finds nothing to ask.
        if (!_locHash->load(".marlet.hash")) {
            delete _locHash;
            _locHash = nullptr;
            _locDB = nullptr;
        }
    }
    // Emptied first so that a repeated init does not list the collections twice.
    _subsetIDs.removeAll();
    _subsetDescs.removeAll();
    for (const auto& collection : collections) {
        _subsetIDs.append(JmStr(collection[0]));
        _subsetDescs.append(JmStr(collection[1]));
    }
    _initialized = true;
    return true;
}

void MarletLocMgr::shutdown()
{
    _initialized = false;
    delete _locHash;
    // Cleared so that the destructor, which calls shutdown again, does not delete the hash a
    // second time.
    _locHash = nullptr;
    _locDB = nullptr;
}

InfoLoc* MarletLocMgr::create(JmStr cookie, JmStrArray* pointers, AttrValArray& attributes)
{
    MarletLoc* loc = new MarletLoc(this, cookie, pointers);
    loc->initFromRep(attributes);
    return loc;
}

InfoLocArray* MarletLocMgr::search(QueryNode*, JmStrArray&, int, int)
{
    return nullptr;
}

int MarletLocMgr::searchable()
{
    return SEARCH_TITLES | SEARCH_FULLTEXT;
}

int MarletLocMgr::viewable()
{
    return VIEW_LAUNCH;
}

ProcessRunner::Args MarletLocMgr::viewCommand(const JmStr& path)
{
    return {static_cast<char*>(_terminal),
            "-e",
            "sh",
            "-c",
            "marletcmd -server \"$1\" -docf \"$2\" -nohtml | more -w",
            "sh",
            static_cast<char*>(_jmSvr),
            static_cast<char*>(path)};
}

void MarletLocMgr::parseResults(JmStr& reply, InfoLocArray* out)
{
    unsigned int posn = 0;
    while (posn < reply.length()) {
        JmStr line = reply.token(posn, '\n');
        if (line.length() > 0)
            parseResult(line, out);
    }
}

void MarletLocMgr::parseResult(JmStr& line, InfoLocArray* out)
{
    // Passes over the first word and the blanks after it; the title then runs to the next tab.
    // With "12 Disk setup" followed by a tab, start is 3 and the title is "Disk setup".
    unsigned int start = line.skip(line.next(0, " \t"), " \t");
    JmStr title = line.extract(start, line.next(start, '\t') - start);
    // The path is taken from the end of the line, so fields between the title and the last tab are
    // ignored.
    unsigned int lastTab = line.nextR(line.length(), '\t');
    JmStr path = line.extract(lastTab, line.length() - lastTab);
    // A line lacking either part adds nothing to the results.
    if (title.length() == 0 || path.length() == 0)
        return;
    MarletLoc* loc = new MarletLoc(this, InfoLoc::DYNAMIC_LOCID, nullptr);
    loc->init(path, title);
    loc->setNumHits(0);
    out->append(loc);
}
