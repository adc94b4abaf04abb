#ifndef MANPAGEFILES_H
#define MANPAGEFILES_H
#pragma GCC visibility push(default)

#include <map>
#include <set>
#include <string>

// Finds manual pages by their files in a manual search path ("dir:dir"): page name.sect[ext]
// under dir/man<sect>*. Each directory is read once per object, so checking many pages costs
// one listing of the few directories they are in, not a run of the manual program each.
// Only a page's own file counts: names the manual's index maps to another page's file, or
// pages in a language's subdirectory only, are not seen here.
class ManPageFiles {
public:
    // True when a file of the page is there (section empty: in any section).
    bool present(const std::string& searchPath, const std::string& section,
                 const std::string& name);

private:
    const std::set<std::string>& entries(const std::string& dir);
    bool presentIn(const std::string& dir, const std::string& section, const std::string& name);
    std::map<std::string, std::set<std::string>> _entries;
};

#pragma GCC visibility pop
#endif
