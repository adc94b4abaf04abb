/*
 * Feeds a hash table with the locations of one manager's kind, read in sequence from a location
 * database. Subclasses supply the key, and loading attaches the database's file before the saved
 * table is read.
 */
#include "InfoLocHash.h"

#include "InfoLoc.h"
#include "InfoLocDB.h"
#include "InfoLocMgr.h"

InfoLocHash::InfoLocHash(InfoLocDB* db, InfoLocMgr* locMgr) : _db(db), _locMgr(locMgr) {}

InfoLocHash::~InfoLocHash() = default;

InfoLoc* InfoLocHash::nextOfKind()
{
    InfoLoc* loc = _db->nextInfoLoc(nullptr);
    if (loc && loc->mgr()->typeStr() != _locMgr->typeStr()) {
        delete loc;
        return nullptr;
    }
    return loc;
}

bool InfoLocHash::getNextKey(JmStr& key, long& offset)
{
    FILE* file = dataFile();
    while (file && !feof(file)) {
        // Taken before the read, and again after a rejected location, so it marks where the
        // returned key's read began.
        offset = ftell(file);
        InfoLoc* loc = nextOfKind();
        if (!loc)
            continue;
        key = locKey(*loc);
        delete loc;
        return true;
    }
    return false;
}

bool InfoLocHash::getKeyData(JmStr& key, void*& data)
{
    InfoLoc* loc = nextOfKind();
    key = loc ? locKey(*loc) : JmStr();
    // Ownership passes to the caller, and deleteData releases it.
    data = loc;
    return loc != nullptr;
}

void InfoLocHash::deleteData(void* data)
{
    delete static_cast<InfoLoc*>(data);
}

bool InfoLocHash::load(const char* suffix)
{
    FILE* table = fopen(_db->dbName() | suffix, "r");
    if (!table)
        return false;
    setDataFile(_db->dbFile());
    bool read = readTable(table);
    fclose(table);
    return read;
}
