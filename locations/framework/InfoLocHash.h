#ifndef INFOLOCHASH_H
#define INFOLOCHASH_H

#include "locations/framework/ExtHash.h"
#include "locations/framework/InfoLoc.h"
#pragma GCC visibility push(default)

class InfoLocDB;
class InfoLocMgr;

// A hash table over the stored locations of one source kind in the location database: the
// records are the database's lines, the key of a location is chosen by the kind (locKey).
// A source finds the stored location that matches one found at run time through it.
class InfoLocHash : public ExtHash {
public:
    InfoLocHash(InfoLocDB* db, InfoLocMgr* locMgr);
    ~InfoLocHash() override;

    bool getNextKey(JmStr& key, long& offset) override;
    // The data is a new location of this kind that the caller owns; another kind's location
    // at the offset counts as no record.
    bool getKeyData(JmStr& key, void*& data) override;

    // Reads the table file named by the database's name with suffix appended; false when it
    // cannot be opened or read.
    bool load(const char* suffix);
    // Appends the stored location with this key (a new one the caller owns), if any.
    void findLoc(JmStr key, InfoLocArray& out);

protected:
    virtual JmStr locKey(InfoLoc* loc) = 0;
    void deleteData(void* data) override;

    InfoLocDB* _db;
    InfoLocMgr* _locMgr;

private:
    // The next location of this kind at the current position of the database file, or null.
    InfoLoc* nextOwnLoc();
};

#pragma GCC visibility pop
#endif
