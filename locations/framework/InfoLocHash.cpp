/*
 * Adapts the external hash table to the location database, whose lines serve as records. Building
 * and lookup both parse lines into new locations and keep those whose type matches the manager's;
 * the rest are deleted at once.
 */
#include "locations/framework/InfoLocHash.h"

#include "locations/framework/InfoLocDB.h"
#include "locations/framework/InfoLocMgr.h"
#include "platform/ostrel/readdoor.h"

#include <cerrno>

InfoLocHash::InfoLocHash(InfoLocDB* db, InfoLocMgr* locMgr) : _db(db), _locMgr(locMgr)
{
}

InfoLocHash::~InfoLocHash() = default;

bool InfoLocHash::load(const char* suffix)
{
    JmStr name = _db->dbName() | suffix;
    std::string why;
    FILE* table = RDfopen(name, &why);
    if (!table) {
        // The source works on without its table, which a library need not have; one there but
        // unreadable is said where the others are.
        if (errno != ENOENT)
            _db->refused(why);
        return false;
    }
    // The table's offsets point into the database file, so lookups seek there and move its
    // position; the file still belongs to the database.
    setDataFile(_db->dbFile());
    bool read = readTable(table);
    fclose(table);
    if (!read)
        _db->refused(std::string(name) + ": not a table of locations");
    return read;
}

InfoLoc* InfoLocHash::nextOwnLoc()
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
    FILE* file = _db->dbFile();
    if (!file || feof(file))
        return false;
    for (;;) {
        // Taken anew for each line, so that after skipping other kinds the offset is that of the
        // matching line.
        offset = ftell(file);
        InfoLoc* loc = _db->nextInfoLoc(nullptr);
        if (!loc)
            return false;
        if (loc->mgr()->typeStr() == _locMgr->typeStr()) {
            key = locKey(loc);
            delete loc;
            return true;
        }
        delete loc;
    }
}

bool InfoLocHash::getKeyData(JmStr& key, void*& data)
{
    InfoLoc* loc = nextOwnLoc();
    data = loc;
    if (!loc) {
        // The base find compares keys without looking at the return value, so a record that does
        // not count must leave an empty key and null data.
        key = JmStr();
        return false;
    }
    key = locKey(loc);
    return true;
}

void InfoLocHash::deleteData(void* data)
{
    delete static_cast<InfoLoc*>(data);
}

void InfoLocHash::findLoc(JmStr key, InfoLocArray& out)
{
    InfoLoc* stored = static_cast<InfoLoc*>(find(key));
    if (stored)
        out.append(stored);
}
