#ifndef MANPAGEFILES_H
#define MANPAGEFILES_H

#include <map>
#include <set>
#include <string>
#pragma GCC visibility push(default)

// Finds manual pages by their files in a manual search path ("dir:dir"): page name.sect[ext]
// under dir/man<sect>*. A page's usual file (name.section, maybe compressed) is looked up
// directly; only when it is not there is the directory read, once per object, for a file of
// another form. So checking many pages costs a few lookups each, not a run of the manual
// program each, nor a reading of a section's directory of thousands of pages.
// Only a page's own file counts: names the manual's index maps to another page's file, or
// pages in a language's subdirectory only, are not seen here.
class ManPageFiles {
public:
    // True when a file of the page is there (section empty: in any section).
    bool present(const std::string& searchPath, const std::string& section,
                 const std::string& name);
    // True when the page's usual file, name.section (maybe compressed), is there.
    bool hasUsualFile(const std::string& searchPath, const std::string& section,
                      const std::string& name);

private:
    // The usual file (usual) or any file of the page in the section's directories.
    bool lookIn(const std::string& searchPath, const std::string& section, const std::string& name,
                bool usual);
    const std::set<std::string>& entries(const std::string& dir);
    bool usualFileIn(const std::string& subDir, const std::string& section,
                     const std::string& name);
    bool anyFileIn(const std::string& subDir, const std::string& fileStart);
    std::map<std::string, std::set<std::string>> _entries;
};

#pragma GCC visibility pop
#endif
