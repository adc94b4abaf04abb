// The sample library's location database: every candidate location this machine has, in
// the library's own text form, written as structs.refs and its sorted key file.
#ifndef NAVLIB_LOCATIONS_H
#define NAVLIB_LOCATIONS_H

#include <iosfwd>
#include <map>
#include <string>

#include "include/AppLaunchLocMgr.h"
#include "include/ManPageLocMgr.h"
#include "include/RelNotesLocMgr.h"
#include "include/TaskCardLocMgr.h"
#include "include/WebLocMgr.h"

class AttrValArray;
class InfoLocMgr;

class NavlibLocations {
public:
    // Keeps the candidates this machine has; each one left out is reported on out.
    void collect(std::ostream& out);
    bool has(const std::string& cookie) const { return _texts.count(cookie) != 0; }
    // Writes dir/structs.refs and dir/structs.refs.keys; false when a file cannot be written.
    bool write(const std::string& dir) const;

private:
    void collectManPages(std::ostream& out);
    void collectWebPages(std::ostream& out);
    void collectApps(std::ostream& out);
    void collectTaskCards();
    void collectRelNotes(std::ostream& out);
    // The location text that the kind's own writer gives for these attributes.
    void add(InfoLocMgr& mgr, const std::string& cookie, AttrValArray& attrs);

    ManPageLocMgr _manMgr;
    WebLocMgr _webMgr;
    AppLaunchLocMgr _appMgr;
    TaskCardLocMgr _cardMgr;
    RelNotesLocMgr _notesMgr;
    // Location texts by cookie, in byte order: the order the key file needs.
    std::map<std::string, std::string> _texts;
};

#endif
