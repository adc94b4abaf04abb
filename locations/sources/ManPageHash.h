#ifndef MANPAGEHASH_H
#define MANPAGEHASH_H

#include "locations/framework/InfoLocHash.h"
#pragma GCC visibility push(default)

class ManPageLocMgr;

// Finds the manual-page locations of the location database by "command (section)".
class ManPageHash : public InfoLocHash {
public:
    ManPageHash(InfoLocDB* db, ManPageLocMgr* locMgr);
    ~ManPageHash() override;

protected:
    JmStr locKey(InfoLoc* loc) override;
};

#pragma GCC visibility pop
#endif
