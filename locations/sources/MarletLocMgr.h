#ifndef MARLETLOCMGR_H
#define MARLETLOCMGR_H

#include "locations/framework/InfoLocMgr.h"
#include "locations/sources/ProcessRunner.h"
#pragma GCC visibility push(default)

class MarletHash;

// The support knowledge-base source (type "Marlet"): stored documents that open in a
// terminal; searching the document server is not wired, and the registry does not create it.
class MarletLocMgr : public InfoLocMgr {
public:
    // The document server of a new manager.
    static const char* const defaultServer;

    MarletLocMgr();
    ~MarletLocMgr() override;

    bool init(InfoLocDB* db) override;
    bool init(InfoLocDB* db, JmStr& params);
    void shutdown() override;
    InfoLoc* create(JmStr cookie, JmStrArray* pointers, AttrValArray& attributes) override;
    InfoLocArray* search(QueryNode* query, JmStrArray& subsets, int flags, int maxHits) override;
    int searchable() override;
    int viewable() override;

    JmStr& jmSvr() { return _jmSvr; }
    InfoLocDB* locDB() { return _locDB; }
    MarletHash* locHash() { return _locHash; }

    void parseResults(JmStr& reply, InfoLocArray* out);
    void parseResult(JmStr& line, InfoLocArray* out);

    // The program line that shows a document: a terminal running a shell that pipes the
    // server's client into the pager, server and path handed over as positional parameters.
    ProcessRunner::Args viewCommand(const JmStr& path);
    // The terminal program ("xqsh" by default, found on PATH).
    JmStr& terminal() { return _terminal; }
    void terminal(const JmStr& command) { _terminal = command; }

private:
    JmStr _jmSvr;
    InfoLocDB* _locDB;
    MarletHash* _locHash;
    JmStr _terminal;
};

#pragma GCC visibility pop
#endif
