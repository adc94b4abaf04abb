#ifndef INFOLOCMGR_H
#define INFOLOCMGR_H

#include "locations/framework/InfoLoc.h"
#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"
#include "jmds/JmTypedArray.h"
#pragma GCC visibility push(default)

class AttrValArray;
class InfoLocDB;
class QueryNode;

// The manager of one kind of information source: its type string, description and icon; it
// creates the kind's locations and searches the kind. Each kind derives its own manager,
// which the registry (InfoTypeMgr) creates, initialises and owns.
class InfoLocMgr {
public:
    // Bits of searchable() and of a search's flags.
    enum { SEARCH_TITLES = 1, SEARCH_FULLTEXT = 2 };
    // Bits of viewable().
    enum { VIEW_LAUNCH = 1, VIEW_INLINE = 2 };

    InfoLocMgr(const JmStr& typeStr, const JmStr& desc, char** icon);
    InfoLocMgr(const InfoLocMgr&) = delete;
    InfoLocMgr& operator=(const InfoLocMgr&) = delete;

    virtual ~InfoLocMgr();
    virtual bool init(InfoLocDB* db) = 0;
    virtual void shutdown() = 0;
    virtual JmStr& typeStr();
    virtual JmStr& desc();
    virtual char** icon();
    virtual void setupForSearch();
    // Makes a location of the kind; it adopts pointers and is returned even when the kind
    // reports an attribute it does not know.
    virtual InfoLoc* create(JmStr cookie, JmStrArray* pointers, AttrValArray& attributes) = 0;
    // A new list the caller owns with its locations, or null when nothing was searched.
    virtual InfoLocArray* search(QueryNode* query, JmStrArray& subsets, int flags, int maxHits) = 0;
    virtual InfoLocArray* searchInLocs(QueryNode* query, InfoLocArray locations,
                                       JmStrArray& subsets, int flags);
    virtual InfoLocArray* searchInLocs(QueryNode* query, InfoLocArray locations);
    virtual int searchable() = 0;
    virtual int viewable() = 0;
    virtual JmStrArray& subsetIDs();
    virtual JmStrArray& subsetDescs();
    virtual void cancelSearch(unsigned char on);
    // Finds out at once whether these locations of this source are available, so that their
    // available() answers from what was learnt; sources whose checks are costly run them
    // side by side. Nothing by default.
    virtual void checkAvailability(InfoLocArray& locs);
    // Told of a search about to run over the sources one after the other, before the first
    // of them searches: a source may start slow work of its own (outside programs) meanwhile.
    // Nothing by default.
    virtual void prepareSearch(QueryNode* query);

    bool initialized() const { return _initialized; }
    // A new list of the key=value pairs of a parameter text separated by "|".
    AttrValArray* parseAttrVals(JmStr& params);
    // The value of the first pair named exactly name, or the empty text.
    JmStr findAttr(AttrValArray& list, JmStr& name);

protected:
    bool _initialized;
    JmStr _typeStr;
    JmStr _desc;
    char** _icon;
    JmStrArray _subsetIDs;
    JmStrArray _subsetDescs;
    bool _cancelSearch;
};

JM_POINTER_ARRAY(InfoLocMgrArray, InfoLocMgr*, "InfoLocMgr")

#pragma GCC visibility pop
#endif
