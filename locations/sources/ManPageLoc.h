#ifndef MANPAGELOC_H
#define MANPAGELOC_H

#include "locations/sources/AvailCache.h"
#include "locations/framework/InfoLoc.h"
#include "locations/framework/LocAttrs.h"
#include "locations/sources/ProcessRunner.h"
#include "platform/wf/WfCallbackObject.h"
#pragma GCC visibility push(default)

class ManPageFiles;
class ManPageLocMgr;

// One manual page: opened in a terminal running the manual program, or shown formatted in a
// read-only scrolled text inside a widget of the navigator.
class ManPageLoc : public InfoLoc, public WfCallbackObject {
public:
    // Time limits of the manual program: the availability check and the formatted page.
    enum { CHECK_TIME_LIMIT_MS = 10000, FORMAT_TIME_LIMIT_MS = 60000 };
    // The manual program's status for a page it does not know.
    enum { MAN_NOT_FOUND = 16 };

    ManPageLoc(ManPageLocMgr* mgr, JmStr cookie, JmStrArray* pointers);
    ~ManPageLoc() override;

    InfoLoc* clone() override;
    bool operator==(InfoLoc& other) override;
    bool operator<(InfoLoc& other) override;
    bool contains(InfoLoc& other) override;
    AttrValArray* rep() override;
    bool initFromRep(AttrValArray& attrs) override;
    JmStr locTitle() override;
    JmStr description() override;
    // False when the manual program is missing or does not know the page.
    bool available(JmStr& reason) override;
    // Opens the page in a terminal window in the background.
    void launchView() override;
    // Shows the formatted page in a scrolled text "manScroll" under parent.
    void openInline(Widget parent) override;
    void closeInline() override;
    bool isRoot() override;
    InfoLoc* getRootLoc() override;
    void getContainers(InfoLocArray& result) override;

    void init(JmStr cmd, JmStr section, JmStr title, JmStr path);
    ManPageLoc& operator=(const ManPageLoc& other);
    JmStr& cmd() { return _cmd; }
    JmStr& section() { return _section; }
    JmStr& title() { return _title; }
    JmStr path();
    // The key of the stored-location table: command text, " (", section, ")".
    JmStr key();
    // The manual program's argument vector for this page: man [-M path] [-w] -- [s] name,
    // with only the section's first character and the command's first name.
    ProcessRunner::Args makeManCmd(bool dashW);
    // What tells this page from others in the manager's record of checked pages: the manual
    // path, the section and the command.
    std::string pageKey();
    // True when the page's own file is in its manual path: found without asking the program.
    bool hasPageFile(ManPageFiles& files);
    // The terminal's argument vector: terminal [-hold] -e man ... (-hold for xqsh only)
    ProcessRunner::Args terminalCmd();
    // The formatted page as the in-place view shows it.
    JmStr formattedPage();
    Widget textScroll() const { return _textScroll; }

private:
    int attrTable(LocAttr* table);
    bool checkAvailable(JmStr& why);
    // Runs man -w for the page and keeps a decided answer; false only when it is not known.
    bool askManualProgram(const std::string& page);
    // The command's first name, the one the manual program is asked about.
    std::string pageName();
    // The section the manual program is asked for.
    std::string sectionArgument();

    ManPageLocMgr* _myMgr;
    JmStr _cmd;
    JmStr _section;
    JmStr _title;
    JmStr _path;
    Widget _textScroll;
    AvailCache _avail;
};

#pragma GCC visibility pop
#endif
