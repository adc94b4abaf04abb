/*
 * Builds the location database in memory and writes it out as structs.refs with its lookup files.
 * collect() filters the candidates through NavlibProbe and fills two maps: location objects, and
 * ready-made text lines for book places. setPointers() attaches entries to what is already held,
 * so it has to run after collect() and before write(). write() merges the cookies of both maps
 * into one sorted sequence and notes the byte offset at which each line starts; those offsets are
 * what the key file and the two hash tables hold.
 */
#include "NavlibLocations.h"

#include <cstdio>
#include <ostream>
#include <set>
#include <sstream>

#include "locations/framework/AttrValArray.h"
#include "locations/framework/ExtHash.h"
#include "locations/framework/InfoLoc.h"
#include "locations/sources/ManPageLoc.h"
#include "locations/sources/TaskCardLoc.h"
#include "NavlibContent.h"
#include "NavlibProbe.h"
#include "NavlibSave.h"
#include "platform/ostrel/readdoor.h"

namespace {

void put(AttrValArray& attrs, const char* name, const std::string& value)
{
    attrs.append(AttrVal(JmStr(name), JmStr(value.c_str())));
}

// A source's table, built from the keys and line offsets the writer noted rather than by
// reading the database back, which would need the whole registry.
class KeyTable : public ExtHash {
public:
    // The offset is the byte position in structs.refs where the location's line starts. Entries
    // are handed out later in the order they were added.
    void add(const std::string& key, long offset) { _entries.emplace_back(key, offset); }
    // Writes the table to path; the data file is the database itself, which the table's
    // builder only rewinds.
    bool write(const std::string& refsPath, const std::string& path)
    {
        // The database has to be on disk already, since it is opened here by its path. A failed
        // open is reported and leaves no table behind.
        std::string why;
        FILE* data = RDfopen(refsPath.c_str(), &why);
        if (!data) {
            fprintf(stderr, "navlib-make: %s\n", why.c_str());
            return false;
        }
        setDataFile(data);
        // Puts the cursor back on the first entry, so that a second write() would hand out the
        // whole list again.
        _next = 0;
        build(static_cast<int>(_entries.size()));
        // The result is kept rather than returned at once, so that the data file is closed whether
        // or not the save worked.
        bool saved = saveTable(path.c_str());
        fclose(data);
        if (!saved)
            fprintf(stderr, "navlib-make: cannot save %s\n", path.c_str());
        return saved;
    }
    // Supplies the entries one at a time from the list and returns false once it is used up; key
    // and offset are then left untouched.
    bool getNextKey(JmStr& key, long& offset) override
    {
        if (_next >= _entries.size())
            return false;
        key = JmStr(_entries[_next].first.c_str());
        offset = _entries[_next].second;
        _next++;
        return true;
    }

private:
    std::vector<std::pair<std::string, long>> _entries;
    size_t _next = 0;
};

} // namespace

void NavlibLocations::collect(std::ostream& out)
{
    // Together with the clearing in collectBookPlaces(), this lets a repeated collect() start
    // afresh instead of mixing with the earlier result.
    _locs.clear();
    collectManPages(out);
    collectWebPages(out);
    collectApps(out);
    collectTaskCards();
    collectRelNotes(out);
    collectBookPlaces();
}

void NavlibLocations::add(InfoLocMgr& mgr, const std::string& cookie, AttrValArray& attrs)
{
    // The map owns the created location. A later candidate with the same cookie replaces the
    // earlier one, which is destroyed.
    _locs[cookie].reset(mgr.create(JmStr(cookie.c_str()), nullptr, attrs));
}

void NavlibLocations::setPointers(const std::map<std::string, std::vector<std::string>>& pointers)
{
    for (const auto& [cookie, entries] : pointers) {
        // A book place has no location object to carry pointers, so its list is kept aside until
        // textOf() adds it to the line.
        if (_bookPlaces.count(cookie)) {
            _bookPlacePointers[cookie] = entries;
            continue;
        }
        auto found = _locs.find(cookie);
        // Entries for a cookie that was not collected are skipped; using find() rather than []
        // avoids adding an empty location to the map.
        if (found == _locs.end())
            continue;
        JmStrArray* list = new JmStrArray;
        for (const std::string& entry : entries)
            list->append(JmStr(entry.c_str()));
        found->second->setPointers(list);
    }
}

void NavlibLocations::collectManPages(std::ostream& out)
{
    for (const NavlibManPage& page : NavlibContent::manPages()) {
        if (!NavlibProbe::manPageInstalled(page.name, page.section)) {
            out << "left out: manual page " << page.name << "(" << page.section << ")\n";
            continue;
        }
        AttrValArray attrs;
        put(attrs, "Cmd", page.name);
        put(attrs, "Title", page.title);
        put(attrs, "Section", page.section);
        add(_manMgr, NavlibContent::manCookie(page), attrs);
    }
}

void NavlibLocations::collectWebPages(std::ostream& out)
{
    for (const NavlibWebPage& page : NavlibContent::webPages()) {
        // Only "file" pages can be checked on this machine. Pages of other protocols are kept
        // without a test, so the result does not depend on a network.
        if (page.protocol == "file" && !NavlibProbe::fileExists(page.path)) {
            out << "left out: web page " << page.path << "\n";
            continue;
        }
        AttrValArray attrs;
        put(attrs, "Protocol", page.protocol);
        put(attrs, "Host", page.host);
        put(attrs, "Path", page.path);
        put(attrs, "Title", page.title);
        add(_webMgr, page.cookie, attrs);
    }
}

void NavlibLocations::collectApps(std::ostream& out)
{
    for (const NavlibApp& app : NavlibContent::apps()) {
        if (!NavlibProbe::programExists(app.cmd)) {
            out << "left out: program " << app.cmd << "\n";
            continue;
        }
        AttrValArray attrs;
        put(attrs, "Cmd", app.cmd);
        // A program without arguments gets no Args attribute at all, rather than one with an empty
        // value.
        if (!app.args.empty())
            put(attrs, "Args", app.args);
        put(attrs, "Desc", app.desc);
        add(_appMgr, app.cookie, attrs);
    }
}

// The cards come with the library (the tool writes them), so every one is kept. Library and
// release stay unset: the navigator's task-card library and release apply.
void NavlibLocations::collectTaskCards()
{
    for (const NavlibTaskCard& card : NavlibContent::taskCards()) {
        AttrValArray attrs;
        put(attrs, "Name", card.name);
        put(attrs, "Title", card.title);
        add(_cardMgr, NavlibContent::cardCookie(card), attrs);
    }
}

void NavlibLocations::collectRelNotes(std::ostream& out)
{
    for (const NavlibRelNotes& notes : NavlibContent::relNotes()) {
        // The path found is used only as a yes or no; the location stores the package name, not
        // the file.
        if (NavlibProbe::relNotesFile(notes.app).empty()) {
            out << "left out: release notes of " << notes.app << "\n";
            continue;
        }
        AttrValArray attrs;
        put(attrs, "App", notes.app);
        add(_notesMgr, NavlibContent::notesCookie(notes), attrs);
    }
}

// The places name only their shelf and book: the navigator's online-book library applies.
void NavlibLocations::collectBookPlaces()
{
    _bookPlaces.clear();
    _bookPlacePointers.clear();
    for (const NavlibBookPlace& place : NavlibContent::bookPlaces()) {
        // Fields are joined in the order the content lists them: cookie c1 of type Gloss with the
        // pair A, b becomes c1|Gloss|A=b.
        std::string text = place.cookie + "|" + place.type;
        for (const auto& [name, value] : place.attributes)
            text += "|" + name + "=" + value;
        _bookPlaces[place.cookie] = text;
    }
}

// The cookie must be in one of the two maps, as those that write() passes are; for another, at()
// throws std::out_of_range. If both maps hold it, the location object wins.
std::string NavlibLocations::textOf(const std::string& cookie) const
{
    auto loc = _locs.find(cookie);
    if (loc != _locs.end()) {
        JmStr rep = loc->second->printRep();
        return std::string(rep, rep.length());
    }
    std::string text = _bookPlaces.at(cookie);
    auto pointers = _bookPlacePointers.find(cookie);
    // Without entries the field is left out altogether. With T1 and T2 the line ends in
    // |Pointers=T1 T2, the blank going only between entries.
    if (pointers != _bookPlacePointers.end() && !pointers->second.empty()) {
        text += "|Pointers=";
        for (size_t i = 0; i < pointers->second.size(); i++)
            text += (i ? " " : "") + pointers->second[i];
    }
    return text;
}

bool NavlibLocations::write(const std::string& dir) const
{
    std::ostringstream refs, keys;
    KeyTable manTable, cardTable;
    // Every cookie in byte order, the order the key file needs.
    std::set<std::string> cookies;
    for (const auto& entry : _locs)
        cookies.insert(entry.first);
    for (const auto& entry : _bookPlaces)
        cookies.insert(entry.first);
    long offset = 0;
    for (const std::string& cookie : cookies) {
        std::string text = textOf(cookie);
        refs << text << '\n';
        keys << cookie << ' ' << offset << '\n';
        auto loc = _locs.find(cookie);
        // The manager's address tells the kind of a location, which is what makes the casts below
        // valid. Book places have no object, so they fail both tests and enter neither table.
        if (loc != _locs.end() && loc->second->mgr() == &_manMgr)
            manTable.add(static_cast<char*>(static_cast<ManPageLoc&>(*loc->second).key()), offset);
        else if (loc != _locs.end() && loc->second->mgr() == &_cardMgr)
            cardTable.add(static_cast<char*>(static_cast<TaskCardLoc&>(*loc->second).name()),
                          offset);
        // The added 1 counts the newline. A 10-byte line at offset 0 puts the next at 11, and a
        // 20-byte line there puts the one after at 32.
        offset += static_cast<long>(text.size()) + 1;
    }
    // The chain below stops at the first failure, and files saved before it stay. structs.refs
    // comes first because both tables open it.
    const std::string refsPath = dir + "/structs.refs";
    // The library holds no online-book locations, so their per-book index is empty; the
    // online-book source reads it at every start.
    return navlibSave(refsPath, refs.str()) && navlibSave(refsPath + ".keys", keys.str()) &&
           navlibSave(refsPath + ".ildb", "") &&
           manTable.write(refsPath, refsPath + ".manpage.hash") &&
           cardTable.write(refsPath, refsPath + ".taskcard.hash");
}
