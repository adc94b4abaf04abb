// A location kind for the results-pane tests: each location has a title, a hit count, an
// availability with its reason, and counts its launches; its manager finds titles holding
// the query's first word.
#ifndef RESULT_KIND_H
#define RESULT_KIND_H

#include <cstring>

#include "locations/framework/AttrValArray.h"
#include "locations/framework/InfoLoc.h"
#include "locations/framework/InfoLocMgr.h"
#include "locations/framework/QueryNode.h"

inline char** resultKindIcon()
{
    // Static, so the returned pointers stay valid after the call. The picture is a hollow square
    // of 4 by 4 pixels in two colours.
    static const char* xpm[] = {"4 4 2 1", "  c None", "x c Foreground", "xxxx", "x  x",
                                "x  x",    "xxxx"};
    return const_cast<char**>(xpm);
}

class ResultLoc : public InfoLoc {
public:
    ResultLoc(InfoLocMgr* mgr, const char* cookie, const char* title, int hits)
        : InfoLoc(mgr, JmStr(cookie), nullptr), title(title)
    {
        setNumHits(hits);
    }
    InfoLoc* clone() override
    {
        ResultLoc* copy = new ResultLoc(_mgr, cookie(), title, numHits());
        copy->availableNow = availableNow;
        // Copies the pointer, not the count: launching a clone, such as one from a search, adds to
        // the same integer as launching the original. The availability above is copied by value,
        // so changing the original later does not reach clones already made.
        copy->launches = launches;
        return copy;
    }
    bool operator==(InfoLoc& other) override
    {
        // Title, hit count and availability play no part: a location is identified by its manager
        // and cookie.
        return other.mgr() == _mgr && other.cookie() == cookie();
    }
    bool operator<(InfoLoc& other) override { return cookie() < other.cookie(); }
    bool contains(InfoLoc& other) override { return *this == other; }
    AttrValArray* rep() override { return new AttrValArray; }
    bool initFromRep(AttrValArray&) override { return true; }
    JmStr longDescription() override { return title; }
    bool available(JmStr& why) override
    {
        // The reason is written only when the location is unavailable; otherwise the caller's
        // string is left as it was.
        if (!availableNow)
            why = JmStr("gone: ") | title;
        return availableNow;
    }
    void launchView() override
    {
        // Launches go uncounted until a test points this at its own integer, which must outlive
        // the location and its clones.
        if (launches)
            (*launches)++;
    }
    // Nothing to do inline, as the manager's viewable offers launching only.
    void openInline(Widget) override { }
    void closeInline() override { }
    bool isRoot() override { return true; }
    InfoLoc* getRootLoc() override { return this; }
    void getContainers(InfoLocArray&) override { }

    JmStr title;
    bool availableNow = true;
    int* launches = nullptr;
};

// Owns the locations made through add and searches only those; clones and the results of create
// are not in its list.
class ResultMgr : public InfoLocMgr {
public:
    ResultMgr(const char* type, int abilities)
        : InfoLocMgr(text(type), text(type), resultKindIcon()), abilities(abilities)
    {
    }
    bool init(InfoLocDB*) override { return true; }
    void shutdown() override { }
    InfoLoc* create(JmStr cookie, JmStrArray*, AttrValArray&) override
    {
        // A location made from its cookie alone has an empty title and no hits, and later searches
        // do not find it.
        return new ResultLoc(this, cookie, "", 0);
    }
    // Every location of the kind whose title holds the first word, as a new object.
    InfoLocArray* search(QueryNode* query, JmStrArray&, int, int) override
    {
        InfoLocArray* hits = new InfoLocArray;
        for (ResultLoc* loc : known)
            if (strstr(loc->title, query->words[0]))
                hits->append(loc->clone());
        return hits;
    }
    int searchable() override { return abilities; }
    int viewable() override { return VIEW_LAUNCH; }

    // The pointer returned stays the manager's and is valid until the manager is destroyed;
    // through it a test can set availability or the launch counter before searching.
    ResultLoc* add(const char* cookie, const char* title, int hits)
    {
        ResultLoc* loc = new ResultLoc(this, cookie, title, hits);
        known.push_back(loc);
        return loc;
    }
    ~ResultMgr() override
    {
        for (ResultLoc* loc : known)
            delete loc;
    }

    int abilities;
    std::vector<ResultLoc*> known;

private:
    // Returns an object that outlives the call. Both calls in the constructor share it, so they
    // must pass the same text, and making another ResultMgr overwrites it.
    static JmStr& text(const char* type)
    {
        static JmStr t;
        t = type;
        return t;
    }
};

#endif
