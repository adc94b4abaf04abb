/*
 * Supplies a location type and managers whose inner state a test can set and read. TestLocMgr
 * turns attribute lists into TestLoc objects, searches the locations a test puts in its haystack,
 * and fails its init when the parameters ask for it. Managers write their creation, initialisation
 * and deletion to one log shared by the whole program, so entries pile up across tests until
 * someone clears them. testKinds() ties type names to the functions that create and initialise the
 * three concrete managers, with one entry that has no functions.
 */
#ifndef TESTS_SRC_TESTKIND_H
#define TESTS_SRC_TESTKIND_H

// A small location kind for the framework's tests: locations with a "Title" and a "Path",
// managers that record how the registry created and initialised them.

#include "locations/framework/AttrValArray.h"
#include "locations/framework/InfoLoc.h"
#include "locations/framework/InfoLocMgr.h"
#include "locations/framework/InfoTypeMgr.h"
#include "locations/framework/QueryNode.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

class TestLoc : public InfoLoc {
public:
    TestLoc(InfoLocMgr* mgr, JmStr cookie, JmStrArray* pointers)
        : InfoLoc(mgr, cookie, pointers) { }

    // The constructor takes only manager, cookie and pointers, so the remaining fields are copied
    // by hand; a new field needs its line here too. The caller owns the copy.
    InfoLoc* clone() override
    {
        TestLoc* copy = new TestLoc(_mgr, _uniqueID, clonePointers());
        copy->title = title;
        copy->path = path;
        copy->_note = _note;
        return copy;
    }
    bool operator==(InfoLoc& other) override
    {
        // The type is compared first because the cast is valid only for another TestLoc; && stops
        // before it for any other kind. The title does not count.
        return other.mgr()->typeStr() == _mgr->typeStr() &&
               static_cast<TestLoc&>(other).path == path;
    }
    // Casts without a type check, as contains() does, so both may be called only with another
    // TestLoc.
    bool operator<(InfoLoc& other) override { return path < static_cast<TestLoc&>(other).path; }
    // A path contains every path below it.
    bool contains(InfoLoc& other) override
    {
        JmStr& inner = static_cast<TestLoc&>(other).path;
        // A comparison of leading text: "/a" contains "/a/b" and also itself.
        return inner.length() >= path.length() && strncmp(inner, path, path.length()) == 0;
    }
    AttrValArray* rep() override
    {
        // The caller owns the list. An empty title is left out, while the path is written even
        // when empty.
        AttrValArray* list = new AttrValArray;
        if (title.length() > 0)
            list->append(AttrVal("Title", title));
        list->append(AttrVal("Path", path));
        return list;
    }
    bool initFromRep(AttrValArray& attributes) override
    {
        // One unknown attribute makes the result false, but the loop goes on and the known ones
        // are still stored. A field whose attribute is absent keeps its value.
        bool known = true;
        for (unsigned int i = 0; i < attributes.length(); i++) {
            AttrVal& pair = attributes[i];
            if (pair.attribute() == "Title") {
                title = pair.value();
            } else if (pair.attribute() == "Path") {
                path = pair.value();
            } else {
                fprintf(stderr, "bad TestLoc attribute: %s\n",
                        static_cast<char*>(pair.attribute()));
                known = false;
            }
        }
        return known;
    }
    JmStr locTitle() override { return title; }
    bool available(JmStr&) override { return true; }
    void launchView() override { }
    void openInline(Widget) override { }
    void closeInline() override { }
    bool isRoot() override { return true; }
    InfoLoc* getRootLoc() override { return this; }
    void getContainers(InfoLocArray&) override { }

    JmStr title;
    JmStr path;
};

// Records of what the registry did, in order: "create <type>", "init <type> <params>",
// "delete <type>".
inline std::vector<std::string>& testKindLog()
{
    // A static inside an inline function is a single object for the program, so all source files
    // that include this header share one log.
    static std::vector<std::string> log;
    return log;
}

class TestLocMgr : public InfoLocMgr {
public:
    explicit TestLocMgr(const char* type) : InfoLocMgr(typeText(type), descText(type), nullptr)
    {
        testKindLog().push_back(std::string("create ") + type);
    }
    ~TestLocMgr() override
    {
        // _typeStr belongs to the base class, which is destroyed after this body, so it can still
        // be read here.
        testKindLog().push_back(std::string("delete ") + static_cast<char*>(_typeStr));
        shutdown();
    }
    // Fails when the parameters say fail=1; remembers the path parameter.
    bool init(InfoLocDB* db, JmStr& params)
    {
        // Logged before the parameters are read, so a failing init leaves its entry too.
        testKindLog().push_back(std::string("init ") + static_cast<char*>(_typeStr) + " " +
                                static_cast<char*>(params));
        this->db = db;
        // The list is owned here and deleted after the last lookup. Both lookups come before the
        // result is decided, so path is set even when init fails.
        AttrValArray* list = parseAttrVals(params);
        JmStr failKey("fail"), pathKey("path");
        bool fail = findAttr(*list, failKey) == "1";
        path = findAttr(*list, pathKey);
        delete list;
        _initialized = !fail;
        return !fail;
    }
    bool init(InfoLocDB* db) override
    {
        // Goes through the init above with empty parameters, so this route is logged as well.
        JmStr none;
        return init(db, none);
    }
    void shutdown() override { _initialized = false; }
    InfoLoc* create(JmStr cookie, JmStrArray* pointers, AttrValArray& attributes) override
    {
        TestLoc* loc = new TestLoc(this, cookie, pointers);
        // The result is dropped on purpose of the interface: a location with unknown attributes is
        // still returned, and the caller owns it.
        loc->initFromRep(attributes);
        return loc;
    }
    // Finds the given locations whose path holds the first word of the query.
    InfoLocArray* search(QueryNode* query, JmStrArray&, int flags, int) override;
    int searchable() override { return abilities; }
    int viewable() override { return VIEW_LAUNCH; }

    InfoLocDB* db = nullptr;
    JmStr path;
    // A plain field, so that a test can change what searchable() reports.
    int abilities = SEARCH_TITLES | SEARCH_FULLTEXT;
    // The flags of the latest search, for a test to see what reached the manager.
    int lastFlags = 0;
    InfoLocArray haystack;

private:
    static JmStr& typeText(const char* type)
    {
        // Static so that the returned reference outlives the call. The next manager to be created
        // overwrites the text.
        static JmStr text;
        text = type;
        return text;
    }
    static JmStr& descText(const char* type)
    {
        static JmStr text;
        text = JmStr(type) | " test source";
        return text;
    }
};

inline InfoLocArray* TestLocMgr::search(QueryNode* query, JmStrArray&, int flags, int)
{
    // Needs a query with at least one word, since words[0] is read unchecked. The match is a
    // case-sensitive substring test on the path, so "b" finds "/a/b". Hits are clones, separate
    // from the haystack's own objects, and the caller owns the returned array.
    lastFlags = flags;
    InfoLocArray* hits = new InfoLocArray;
    for (unsigned int i = 0; i < haystack.length(); i++) {
        TestLoc* loc = static_cast<TestLoc*>(haystack[i]);
        if (strstr(loc->path, query->words[0]))
            hits->append(loc->clone());
    }
    return hits;
}

// The type name is fixed in the constructor, so the table's functions can be chosen by class
// alone. It has to agree with the name in the table row.
struct AlphaMgr : TestLocMgr {
    AlphaMgr() : TestLocMgr("Alpha") { }
};
struct BetaMgr : TestLocMgr {
    BetaMgr() : TestLocMgr("Beta") { }
};
struct GammaMgr : TestLocMgr {
    GammaMgr() : TestLocMgr("Gamma") { }
};

// Alpha, a kind not in this build (Absent), Beta, Gamma: in this order.
inline const InfoTypeKind* testKinds()
{
    static const InfoTypeKind kinds[] = {
        {"Alpha", InfoTypeCreate<AlphaMgr>, InfoTypeInit<AlphaMgr>},
        {"Absent", nullptr, nullptr},
        {"Beta", InfoTypeCreate<BetaMgr>, InfoTypeInit<BetaMgr>},
        {"Gamma", InfoTypeCreate<GammaMgr>, InfoTypeInit<GammaMgr>},
    };
    return kinds;
}
// Counts the rows of testKinds(), the Absent one included; a new row must raise it.
const int numTestKinds = 4;

#endif
