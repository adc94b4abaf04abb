#ifndef INFOTYPEMGR_H
#define INFOTYPEMGR_H

#include "locations/framework/InfoLocMgr.h"
#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"
#pragma GCC visibility push(default)

class InfoLoc;
class InfoLocDB;

// One kind of source the registry creates, in the registry's fixed order. A kind whose
// create is null is not part of this build of the library.
struct InfoTypeKind {
    const char* typeStr;
    InfoLocMgr* (*create)();
    bool (*init)(InfoLocMgr* mgr, InfoLocDB* db, JmStr& params);
};

// Table functions for a manager class Mgr with a default constructor and a non-virtual
// init(InfoLocDB*, JmStr&).
template <class Mgr>
InfoLocMgr* InfoTypeCreate()
{
    return new Mgr;
}

template <class Mgr>
bool InfoTypeInit(InfoLocMgr* mgr, InfoLocDB* db, JmStr& params)
{
    return static_cast<Mgr*>(mgr)->init(db, params);
}

// The registry of source managers: creates one manager of each kind in a fixed order from
// the configuration strings, owns them and the location database, and turns location texts
// and short link texts into locations.
class InfoTypeMgr {
public:
    InfoTypeMgr() : _kinds(builtinKinds), _numKinds(numBuiltinKinds), _db(nullptr) { }
    // A registry over another table of kinds.
    InfoTypeMgr(const InfoTypeKind* kinds, int numKinds)
        : _kinds(kinds), _numKinds(numKinds), _db(nullptr)
    {
    }
    InfoTypeMgr(const InfoTypeMgr&) = delete;
    InfoTypeMgr& operator=(const InfoTypeMgr&) = delete;
    ~InfoTypeMgr() { shutdown(); }

    // Opens the database (none for the empty path) and creates the managers; false only when
    // the database cannot be opened, error() then naming the file and the reason.
    bool init(const JmStr dbPath, JmStrArray& configs);
    const JmStr& error() const { return _error; }
    void shutdown();
    int numTypes() const { return static_cast<int>(_infoTypes.length()); }
    InfoLocMgr* type(int i) const { return _infoTypes[static_cast<unsigned int>(i)]; }
    InfoLocDB* db() const { return _db; }

    // A new location from a location text, or null (with the reason on standard error).
    InfoLoc* makeInfoLoc(const JmStr text);
    InfoLoc* makeInfoLoc(const JmStr text, JmStr& cookie);
    // Appends a location text for a link "kind:reference" to rep; false with a message in err.
    bool convert(const JmStr link, JmStr& rep, JmStr& err, int eid, char noCheck);

    // The kinds of this build of the library, in creation order.
    static const InfoTypeKind builtinKinds[];
    static const int numBuiltinKinds;
    // Supplies the functions of a kind the table lists without them: sources built above
    // this layer register themselves when the library loads. False for a kind not listed.
    static bool provideKind(const InfoTypeKind& kind);
    // The kind as the registry creates it: the table's entry, or the one provided for it.
    static const InfoTypeKind& effectiveKind(const InfoTypeKind& kind);

private:
    InfoLoc* _makeInfoLoc(const JmStr text, JmStr& cookie);
    JmStrArray* getPointerArray(JmStr& value);
    InfoLocMgr* findType(const JmStr& typeStr) const;
    void createManagers(JmStrArray& kinds, JmStrArray& params);

    const InfoTypeKind* _kinds;
    int _numKinds;
    InfoLocMgrArray _infoTypes;
    InfoLocDB* _db;
    JmStr _error;
};

#pragma GCC visibility pop
#endif
