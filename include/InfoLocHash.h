#ifndef INFOLOCHASH_H
#define INFOLOCHASH_H

#include "ExtHash.h"
#include "JmStr.h"

class InfoLoc;
class InfoLocDB;
class InfoLocMgr;

// A table beside the location database that finds the stored locations of one kind by a key
// of the kind. Its records are the database's lines; lines of other kinds are skipped when
// the table is built and count as no match when a stored offset leads to one.
class InfoLocHash : public ExtHash {
public:
    InfoLocHash(InfoLocDB* db, InfoLocMgr* locMgr);
    ~InfoLocHash() override;

    bool getNextKey(JmStr& key, long& offset) override;
    // data becomes the location read (the caller owns it), or null for another kind.
    bool getKeyData(JmStr& key, void*& data) override;

    // Reads the table file named by the database's name plus suffix, over the database's
    // file; false when it cannot be opened or is damaged.
    bool load(const char* suffix);

protected:
    // The key a location of this kind is found by.
    virtual JmStr locKey(InfoLoc& loc) = 0;
    void deleteData(void* data) override;

    InfoLocDB* _db;
    InfoLocMgr* _locMgr;

private:
    // The location at the current position when it is of this kind, else null (released).
    InfoLoc* nextOfKind();
};

#endif
