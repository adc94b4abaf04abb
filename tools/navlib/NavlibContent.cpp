/*
 * Holds the built-in content of a help library as constant tables: manual pages, web pages,
 * programs, task cards, release notes, groups and topics. A topic ties the rest together: it names
 * its group by identifier and lists cookies, strings that each stand for one item of the other
 * tables. Web pages and programs carry their cookie written out, while those of manual pages,
 * cards and release notes are composed by the functions at the end. The references are plain
 * strings that the compiler does not check, so renaming an item means changing the topics that
 * cite it.
 */
#include "NavlibContent.h"

// The name and section of a row together make its cookie, so changing either one breaks the topics
// that cite the page.
const std::vector<NavlibManPage>& NavlibContent::manPages()
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference. The other tables work the same way.
    static const std::vector<NavlibManPage> pages = {
        {"cp", "1", "copy files and directories"},
        {"mv", "1", "move (rename) files"},
        {"rm", "1", "remove files or directories"},
        {"ls", "1", "list directory contents"},
        {"mkdir", "1", "make directories"},
        {"ln", "1", "make links between files"},
        {"cat", "1", "concatenate files and print on the standard output"},
        {"less", "1", "opposite of more"},
        {"find", "1", "search for files in a directory hierarchy"},
        {"grep", "1", "print lines that match patterns"},
        {"chmod", "1", "change file mode bits"},
        {"chown", "1", "change file owner and group"},
        {"tar", "1", "an archiving utility"},
        {"gzip", "1", "compress or expand files"},
        {"pr", "1", "convert text files for printing"},
        {"lp", "4", "line printer devices"},
        {"df", "1", "report file system space usage"},
        {"du", "1", "estimate file space usage"},
        {"ps", "1", "report a snapshot of the current processes"},
        {"kill", "1", "send a signal to a process"},
        {"man", "1", "an interface to the system reference manuals"},
        {"apropos", "1", "search the manual page names and descriptions"},
        {"xterm", "1", "terminal emulator for X"},
        {"xclock", "1", "analog / digital clock for X"},
        {"xcalc", "1", "scientific calculator for X"},
        {"xedit", "1", "simple text editor for X"},
        {"xman", "1", "Manual page display program for the X Window System"},
        {"xload", "1", "system load average display for X"},
    };
    return pages;
}

// The first string is the complete cookie, "web." included, as topics cite it; no function here
// adds the prefix.
const std::vector<NavlibWebPage>& NavlibContent::webPages()
{
    // The scheme, host and path are separate strings. The "file" rows give an absolute path on the
    // local system, so they depend on the documentation being installed there, while the "https"
    // rows name a public host.
    static const std::vector<NavlibWebPage> pages = {
        {"web.xterm-faq", "file", "", "/usr/share/doc/xterm/xterm.faq.html",
         "Frequently asked questions about xterm"},
        {"web.users-groups", "file", "", "/usr/share/doc/base-passwd/users-and-groups.html",
         "Users and groups on a Debian system"},
        {"web.coreutils-manual", "https", "www.gnu.org", "/software/coreutils/manual/coreutils.html",
         "GNU Coreutils manual"},
        {"web.tar-manual", "https", "www.gnu.org", "/software/tar/manual/", "GNU tar manual"},
        {"web.debian-reference", "https", "www.debian.org", "/doc/manuals/debian-reference/",
         "Debian Reference"},
    };
    return pages;
}

// As with web pages, the cookie is written out in full. The program's absolute path and its
// arguments are separate strings.
const std::vector<NavlibApp>& NavlibContent::apps()
{
    // The row for processes runs top inside xterm. There -e has to come last, because xterm takes
    // everything after it as the command to run; the title option therefore stands before it.
    static const std::vector<NavlibApp> apps = {
        {"app.xterm", "/usr/bin/xterm", "", "Terminal window"},
        {"app.xclock", "/usr/bin/xclock", "", "Clock"},
        {"app.xcalc", "/usr/bin/xcalc", "", "Calculator"},
        {"app.xedit", "/usr/bin/xedit", "", "Text editor"},
        {"app.xman", "/usr/bin/xman", "", "Manual page browser"},
        {"app.xload", "/usr/bin/xload", "", "System load display"},
        {"app.processes", "/usr/bin/xterm", "-T Processes -e top", "Running processes"},
    };
    return apps;
}

// A card is a short name, a title and its steps in the order they are to be carried out. The name
// is stored without the "tc." prefix, which cardCookie adds.
const std::vector<NavlibTaskCard>& NavlibContent::taskCards()
{
    // Steps of one card can build on each other: the printing card writes report.pr in one step
    // and sends those pages to the printer in the next, and the archive card lists and unpacks the
    // photos.tar.gz it has packed. The quotes in find ~ -name '*.pdf' belong to the command, since
    // they keep the shell from expanding the pattern before find sees it.
    static const std::vector<NavlibTaskCard> cards = {
        {"copy-files", "Copying files and directories",
         {"Open a terminal window.", "Copy one file: cp report.txt report-copy.txt",
          "Copy files into a directory: cp *.txt backup/",
          "Copy a directory with everything in it: cp -r photos photos-copy"}},
        {"move-files", "Moving and renaming files",
         {"Open a terminal window.", "Rename a file: mv draft.txt final.txt",
          "Move files into a directory: mv *.log old-logs/"}},
        {"find-files", "Finding files by name",
         {"Open a terminal window.", "Find files by name below your home directory: find ~ -name '*.pdf'",
          "Find files changed in the last day: find ~ -mtime -1"}},
        {"search-text", "Searching for text in files",
         {"Open a terminal window.", "Search one file: grep 'word' notes.txt",
          "Search every file below a directory: grep -r 'word' project/"}},
        {"print-file", "Printing a text file",
         {"Open a terminal window.", "Lay the file out in pages: pr report.txt > report.pr",
          "Send the pages to the printer with the print command of your print system."}},
        {"archive-files", "Packing files into a compressed archive",
         {"Open a terminal window.", "Pack and compress a directory: tar -czf photos.tar.gz photos",
          "List an archive: tar -tzf photos.tar.gz", "Unpack it: tar -xzf photos.tar.gz"}},
        {"change-permissions", "Changing who may read or change a file",
         {"Open a terminal window.", "Let only yourself read and write a file: chmod 600 diary.txt",
          "Let everyone read a file: chmod a+r notice.txt"}},
    };
    return cards;
}

// These are names of packages rather than commands: cp and ls, for example, both belong to
// coreutils. The topic read.relnotes lists the cookie of every row, so a row added here is cited
// only once that list is extended too.
const std::vector<NavlibRelNotes>& NavlibContent::relNotes()
{
    static const std::vector<NavlibRelNotes> notes = {
        {"coreutils"}, {"findutils"}, {"grep"}, {"gzip"}, {"tar"}, {"less"}, {"man-db"}, {"xterm"},
    };
    return notes;
}

// The first string is the identifier that topics repeat as their second string; the other is the
// heading. A changed identifier has to be changed in those topics as well.
const std::vector<NavlibGroup>& NavlibContent::groups()
{
    static const std::vector<NavlibGroup> groups = {
        {"files", "Working with Files"},
        {"text", "Reading and Searching Text"},
        {"printing", "Printing"},
        {"archives", "Archives and Compression"},
        {"system", "Watching the System"},
        {"desktop", "Programs for X"},
        {"help", "Getting Help"},
        {"notes", "Release Notes"},
    };
    return groups;
}

// Each row starts with its own identifier, followed by the identifier of its group, an action and
// its object, and a title. The next two strings form a pair that differs from row to row: "files"
// occurs with "copying", "moving" and others. The closing list holds the cookies of the items that
// cover the topic.
const std::vector<NavlibTopic>& NavlibContent::topics()
{
    // Rows follow the order of groups(), with the topics of one group kept together. An item may
    // serve several topics, as man.grep.1 does for both searching and finding text. Topic
    // identifiers use a dot where card names use a hyphen, so the topic copy.files cites the card
    // tc.copy-files.
    static const std::vector<NavlibTopic> topics = {
        {"copy.files", "files", "copy", "files", "Copy files", "files", "copying",
         {"man.cp.1", "tc.copy-files", "web.coreutils-manual"}},
        {"copy.directories", "files", "copy", "directories", "Copy directories", "directories",
         "copying", {"man.cp.1", "tc.copy-files"}},
        {"move.files", "files", "move", "files", "Move files", "files", "moving",
         {"man.mv.1", "tc.move-files"}},
        {"rename.files", "files", "rename", "files", "Rename files", "files", "renaming",
         {"man.mv.1", "tc.move-files"}},
        {"remove.files", "files", "remove", "files", "Remove files", "files", "removing",
         {"man.rm.1"}},
        {"list.files", "files", "list", "files", "List files", "files", "listing", {"man.ls.1"}},
        {"make.directories", "files", "make", "directories", "Make directories", "directories",
         "making", {"man.mkdir.1"}},
        {"link.files", "files", "link", "files", "Link files", "links", "", {"man.ln.1"}},
        {"find.files", "files", "find", "files", "Find files", "files", "finding",
         {"man.find.1", "tc.find-files"}},
        {"change.permissions", "files", "change", "permissions", "Change permissions",
         "permissions", "", {"man.chmod.1", "tc.change-permissions", "web.users-groups"}},
        {"change.owner", "files", "change", "owner", "Change the owner of a file", "owners", "",
         {"man.chown.1", "web.users-groups"}},
        {"search.text", "text", "search", "text", "Search text", "text", "searching",
         {"man.grep.1", "tc.search-text"}},
        {"find.text", "text", "find", "text", "Find text in files", "text", "finding",
         {"man.grep.1", "tc.search-text"}},
        {"read.text", "text", "read", "text file", "Read a text file", "text", "reading",
         {"man.less.1", "man.cat.1"}},
        {"edit.text", "text", "edit", "text file", "Edit a text file", "text", "editing",
         {"app.xedit", "man.xedit.1"}},
        {"print.file", "printing", "print", "file", "Print a file", "printing", "",
         {"man.pr.1", "man.lp.4", "tc.print-file"}},
        {"archive.files", "archives", "archive", "files", "Archive files", "archives", "creating",
         {"man.tar.1", "tc.archive-files", "web.tar-manual"}},
        {"compress.files", "archives", "compress", "files", "Compress files", "compression", "",
         {"man.gzip.1", "tc.archive-files"}},
        {"unpack.archive", "archives", "unpack", "archive", "Unpack an archive", "archives",
         "unpacking", {"man.tar.1", "man.gzip.1"}},
        {"check.disk", "system", "check", "disk space", "Check disk space", "disk space", "",
         {"man.df.1", "man.du.1"}},
        {"list.processes", "system", "list", "processes", "List running processes", "processes",
         "listing", {"man.ps.1", "app.processes"}},
        {"stop.process", "system", "stop", "process", "Stop a process", "processes", "stopping",
         {"man.kill.1"}},
        {"watch.load", "system", "watch", "system load", "Watch the system load", "load", "",
         {"app.xload", "man.xload.1"}},
        {"open.terminal", "desktop", "open", "terminal", "Open a terminal", "terminal", "",
         {"app.xterm", "man.xterm.1", "web.xterm-faq"}},
        {"show.clock", "desktop", "show", "clock", "Show a clock", "clock", "",
         {"app.xclock", "man.xclock.1"}},
        {"calculate.numbers", "desktop", "calculate", "numbers", "Calculate", "calculator", "",
         {"app.xcalc", "man.xcalc.1"}},
        {"read.manual", "help", "read", "manual pages", "Read manual pages", "manual pages",
         "reading", {"man.man.1", "app.xman", "man.xman.1"}},
        {"search.manual", "help", "search", "manual pages", "Search the manual pages",
         "manual pages", "searching", {"man.apropos.1", "man.man.1"}},
        {"read.guide", "help", "read", "system guide", "Read the system guide", "Debian Reference",
         "", {"web.debian-reference"}},
        {"read.relnotes", "notes", "read", "release notes", "Read release notes", "release notes",
         "", {"rn.coreutils", "rn.findutils", "rn.grep", "rn.gzip", "rn.tar", "rn.less",
              "rn.man-db", "rn.xterm"}},
    };
    return topics;
}

// The page cp in section 1 gives "man.cp.1", and lp gives "man.lp.4". The prefix keeps kinds apart
// where names coincide: man.xterm.1, app.xterm and rn.xterm are three different items.
std::string NavlibContent::manCookie(const NavlibManPage& page)
{
    return "man." + page.name + "." + page.section;
}

// The card copy-files gives "tc.copy-files". The hyphens of the name pass through unchanged, so
// topics must spell them the same way.
std::string NavlibContent::cardCookie(const NavlibTaskCard& card)
{
    return "tc." + card.name;
}

// The package man-db gives "rn.man-db"; unlike a manual page's cookie, this one has no section at
// its end.
std::string NavlibContent::notesCookie(const NavlibRelNotes& notes)
{
    return "rn." + notes.app;
}
