// A help card: a book location found by its help id, opened by the help server.
#ifndef LOCATIONS_BREVIA_KWBHELPLOC_H
#define LOCATIONS_BREVIA_KWBHELPLOC_H

#include <string>
#include <vector>

#include "locations/brevia/BreviaLoc.h"
#pragma GCC visibility push(default)

class KWBHelpLocMgr;

class KWBHelpLoc : public BreviaLoc {
public:
    KWBHelpLoc(KWBHelpLocMgr* mgr, JmStr uniqueID, JmStrArray* pointers);
    ~KWBHelpLoc() override;

    bool init(JmStr& appName, JmStr& helpID, JmStr& libraryName, JmStr& bookShelfName,
              JmStrArray& titlePath, JmStr& bookName);
    InfoLoc* clone() override;
    bool operator==(InfoLoc& other) override;
    bool operator<(InfoLoc&) override { return false; }
    bool contains(InfoLoc&) override { return false; }
    AttrValArray* rep() override;
    bool initFromRep(AttrValArray& attrs) override;
    bool available(JmStr&) override { return true; }
    void launchView() override;
    void getContainers(InfoLocArray&) override { }
    KWBHelpLoc& operator=(KWBHelpLoc& rhs);
    bool resolveEids();

    // The help server's argument vector for this card.
    std::vector<std::string> helpCommand();
    JmStr& appName() { return _appName; }
    JmStr& helpID() { return _helpID; }

private:
    KWBHelpLocMgr* _myHLMgr;
    JmStr _appName;
    JmStr _helpID;
};

#pragma GCC visibility pop
#endif
