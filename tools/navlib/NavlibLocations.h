// The sample library's location database: every candidate location this machine has, in
// the library's own text form, written as structs.refs and its sorted key file.
#ifndef NAVLIB_LOCATIONS_H
#define NAVLIB_LOCATIONS_H

#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "locations/sources/AppLaunchLocMgr.h"
#include "locations/sources/ManPageLocMgr.h"
#include "locations/sources/RelNotesLocMgr.h"
#include "locations/sources/TaskCardLocMgr.h"
#include "locations/sources/WebLocMgr.h"

class AttrValArray;
class InfoLoc;
class InfoLocMgr;

class NavlibLocations {
public:
    // Keeps the candidates this machine has; each one left out is reported on out.
    void collect(std::ostream& out);
    bool has(const std::string& cookie) const
    {
        return _locs.count(cookie) != 0 || _bookPlaces.count(cookie) != 0;
    }
    // Gives each location the cookies of the structure entries that lead to it, so that the
    // navigator's cross-references find those entries from a result.
    void setPointers(const std::map<std::string, std::vector<std::string>>& pointers);
    // Writes dir/structs.refs, its sorted key file, and the tables by which the manual-page
    // and task-card sources find the stored location of a result (structs.refs.manpage.hash,
    // structs.refs.taskcard.hash); false when a file cannot be written.
    bool write(const std::string& dir) const;

private:
    void collectManPages(std::ostream& out);
    void collectWebPages(std::ostream& out);
    void collectApps(std::ostream& out);
    void collectTaskCards();
    void collectRelNotes(std::ostream& out);
    void collectBookPlaces();
    // The text line of a stored location: its own, then its pointers.
    std::string textOf(const std::string& cookie) const;
    // Keeps the location that the kind's own reader makes of these attributes.
    void add(InfoLocMgr& mgr, const std::string& cookie, AttrValArray& attrs);

    ManPageLocMgr _manMgr;
    WebLocMgr _webMgr;
    AppLaunchLocMgr _appMgr;
    TaskCardLocMgr _cardMgr;
    RelNotesLocMgr _notesMgr;
    // Locations by cookie, in byte order: the order the key file needs. Each is written in
    // the text form of its kind's own writer.
    std::map<std::string, std::unique_ptr<InfoLoc>> _locs;
    // Places in the online books, as text lines (their kinds need the compiled books to make a
    // location); "|Pointers=" is added when they are written.
    std::map<std::string, std::string> _bookPlaces;
    std::map<std::string, std::vector<std::string>> _bookPlacePointers;
};

#endif
