#ifndef TASKCARDLOCMGR_H
#define TASKCARDLOCMGR_H

#include "locations/framework/InfoLocMgr.h"
#pragma GCC visibility push(default)

class QueryNode;
class TaskCardCat;
class TaskCardHash;

// The task-card source: searches the keyword index of a card library release and names its
// hits from the release's catalogue. Searchable only while the catalogue could be read.
class TaskCardLocMgr : public InfoLocMgr {
public:
    TaskCardLocMgr();
    ~TaskCardLocMgr() override;

    bool init(InfoLocDB* db) override;
    // Keys of the configuration: defaultLib, defaultOS, breviaLib, quorVelLib, manPath; an
    // empty or missing value keeps the field. Never fails.
    bool init(InfoLocDB* locDB, JmStr& attrs);
    void shutdown() override;
    InfoLoc* create(JmStr uniqueID, JmStrArray* pointers, AttrValArray& ava) override;
    InfoLocArray* search(QueryNode* parsedQuery, JmStrArray& subsets, int flags,
                         int maxDocs) override;
    int searchable() override;
    int viewable() override;

    JmStr& defaultLib() { return _defaultLib; }
    JmStr& defaultOS() { return _defaultOS; }
    JmStr& breviaLib() { return _breviaLib; }
    JmStr& quorVelLib() { return _quorVelLib; }
    JmStr& manPath() { return _manPath; }
    InfoLocDB* locDB() { return _locDB; }
    TaskCardHash* locHash() { return _locHash; }
    TaskCardCat* catalog() { return _catalog; }
    // Every word of every phrase, in order, joined by single blanks.
    JmStr makeTCQuery(QueryNode* query);

private:
    JmStr _defaultLib;
    JmStr _defaultOS;
    JmStr _breviaLib;
    JmStr _quorVelLib;
    JmStr _manPath;
    InfoLocDB* _locDB;
    TaskCardHash* _locHash;
    TaskCardCat* _catalog;
};

#pragma GCC visibility pop
#endif
