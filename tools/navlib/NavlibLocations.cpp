#include "NavlibLocations.h"

#include <fstream>
#include <ostream>

#include "include/AttrValArray.h"
#include "include/InfoLoc.h"
#include "NavlibContent.h"
#include "NavlibProbe.h"

namespace {

void put(AttrValArray& attrs, const char* name, const std::string& value)
{
    attrs.append(AttrVal(JmStr(name), JmStr(value.c_str())));
}

}  // namespace

void NavlibLocations::collect(std::ostream& out)
{
    _texts.clear();
    collectManPages(out);
    collectWebPages(out);
    collectApps(out);
    collectTaskCards();
    collectRelNotes(out);
}

void NavlibLocations::add(InfoLocMgr& mgr, const std::string& cookie, AttrValArray& attrs)
{
    InfoLoc* loc = mgr.create(JmStr(cookie.c_str()), nullptr, attrs);
    JmStr text = loc->printRep();
    _texts[cookie] = std::string(text, text.length());
    delete loc;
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
        if (NavlibProbe::relNotesFile(notes.app).empty()) {
            out << "left out: release notes of " << notes.app << "\n";
            continue;
        }
        AttrValArray attrs;
        put(attrs, "App", notes.app);
        add(_notesMgr, NavlibContent::notesCookie(notes), attrs);
    }
}

bool NavlibLocations::write(const std::string& dir) const
{
    std::ofstream refs(dir + "/structs.refs", std::ios::binary);
    std::ofstream keys(dir + "/structs.refs.keys", std::ios::binary);
    long offset = 0;
    for (const auto& [cookie, text] : _texts) {
        refs << text << '\n';
        keys << cookie << ' ' << offset << '\n';
        offset += static_cast<long>(text.size()) + 1;
    }
    refs.close();
    keys.close();
    return refs.good() && keys.good();
}
