/*
 * Sets up the task-card source and answers searches over one library release. init() loads the
 * hash of stored cards, applies the configuration and then reads the catalogue; search() runs the
 * query on the keyword index and turns each hit's card number into a location through that
 * catalogue. Index and catalogue are both found under the default library and release, so their
 * numbers must agree.
 */
#include "locations/sources/TaskCardLocMgr.h"

#include "locations/framework/AttrValArray.h"
#include "locations/framework/KeywordIndex.h"
#include "locations/framework/LocAttrs.h"
#include "locations/framework/QueryNode.h"
#include "locations/sources/SourceError.h"
#include "locations/sources/TaskCardCat.h"
#include "locations/sources/TaskCardHash.h"
#include "locations/sources/TaskCardLoc.h"

#include <cstdlib>

#include "locations/sources/icons/TaskCard.xpm"

TaskCardLocMgr::TaskCardLocMgr()
    : InfoLocMgr("TaskCard", "TaskCard", const_cast<char**>(TaskCard_xpm)),
      _defaultLib("/usr/share/Helpcrate/TaskCards"), _defaultOS("5.3"),
      _breviaLib("/usr/share/Brevia/library"), _quorVelLib("/usr/share/Helpcrate/quor_vel"),
      _locDB(nullptr), _locHash(nullptr), _catalog(nullptr)
{
}

TaskCardLocMgr::~TaskCardLocMgr()
{
    shutdown();
}

bool TaskCardLocMgr::init(InfoLocDB* db)
{
    JmStr none;
    return init(db, none);
}

bool TaskCardLocMgr::init(InfoLocDB* locDB, JmStr& attrs)
{
    delete _locHash;
    _locHash = nullptr;
    _locDB = locDB;
    if (_locDB) {
        _locHash = new TaskCardHash(_locDB, this);
        // A hash that does not load takes the database pointer with it, so getContainers() of a
        // card returns early, while the manager still starts and can search.
        if (!_locHash->load(".taskcard.hash")) {
            delete _locHash;
            _locHash = nullptr;
            _locDB = nullptr;
        }
    }
    AttrValArray* config = parseAttrVals(attrs);
    LocAttrs::configure(*this, *config, "defaultLib", _defaultLib);
    LocAttrs::configure(*this, *config, "defaultOS", _defaultOS);
    LocAttrs::configure(*this, *config, "breviaLib", _breviaLib);
    LocAttrs::configure(*this, *config, "quorVelLib", _quorVelLib);
    LocAttrs::configure(*this, *config, "manPath", _manPath);
    delete config;
    delete _catalog;
    _catalog = new TaskCardCat;
    JmStr error;
    // The path is built from the values configured above, so this step must follow them. A
    // catalogue that cannot be read leaves a null pointer, which search() and searchable() test.
    if (!_catalog->init(_defaultLib | "/" | _defaultOS | "/index.cat", error)) {
        delete _catalog;
        _catalog = nullptr;
    }
    _initialized = true;
    return true;
}

// Pointers are cleared once deleted, so the destructor can run this again after an earlier
// shutdown.
void TaskCardLocMgr::shutdown()
{
    _initialized = false;
    delete _locHash;
    _locHash = nullptr;
    delete _catalog;
    _catalog = nullptr;
}

InfoLoc* TaskCardLocMgr::create(JmStr uniqueID, JmStrArray* pointers, AttrValArray& ava)
{
    TaskCardLoc* loc = new TaskCardLoc(this, uniqueID, pointers);
    loc->initFromRep(ava);
    return loc;
}

// The phrases "add user" and "printer" give "add user printer": the bounds between phrases are
// lost. A null query gives an empty text.
JmStr TaskCardLocMgr::makeTCQuery(QueryNode* query)
{
    JmStr text;
    for (QueryNode* node = query; node; node = node->next) {
        for (unsigned int i = 0; i < node->words.length(); i++) {
            if (text.length() > 0)
                text.append(' ');
            text.append(node->words[i]);
        }
    }
    return text;
}

InfoLocArray* TaskCardLocMgr::search(QueryNode* parsedQuery, JmStrArray&, int, int maxDocs)
{
    if (!_catalog) {
        SourceError::post("tcCantSearchErr");
        return nullptr;
    }
    KeywordIndex index;
    JmStr message;
    KeywordHitArray hits;
    if (!index.openIndex(_defaultLib | "/" | _defaultOS | "/index", message) ||
        !index.search(makeTCQuery(parsedQuery), hits, message)) {
        SourceError::post(JmStr("Error searching Task Cards:\n") | message);
        return nullptr;
    }
    index.closeIndex();
    unsigned int used = hits.length();
    // A negative maxDocs sets no limit, and 0 gives an empty array rather than null.
    if (maxDocs != -1 && maxDocs >= 0 && static_cast<unsigned int>(maxDocs) < used)
        used = static_cast<unsigned int>(maxDocs);
    InfoLocArray* result = new InfoLocArray;
    for (unsigned int i = 0; i < used; i++) {
        // The hit's document text is read as a card number. One outside the catalogue is skipped
        // after the limit was applied, so 20 hits with one such number give 19 locations.
        int card = atoi(hits[i].document);
        if (card < 0 || card >= _catalog->size())
            continue;
        TaskCardLoc* loc = new TaskCardLoc(this, InfoLoc::DYNAMIC_LOCID, nullptr);
        // The empty release and library resolve to the manager's defaults, the same ones the index
        // was opened from.
        loc->init(_catalog->name(card), _catalog->title(card), JmStr(), JmStr());
        loc->setNumHits(hits[i].numHits);
        result->append(loc);
    }
    return result;
}

int TaskCardLocMgr::searchable()
{
    return _catalog ? SEARCH_FULLTEXT : 0;
}

int TaskCardLocMgr::viewable()
{
    return VIEW_LAUNCH;
}
