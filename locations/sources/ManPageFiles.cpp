#include "locations/sources/ManPageFiles.h"

#include <dirent.h>
#include <sys/stat.h>

namespace {

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

const std::set<std::string>& ManPageFiles::entries(const std::string& dir)
{
    auto known = _entries.find(dir);
    if (known != _entries.end())
        return known->second;
    std::set<std::string>& names = _entries[dir];
    if (DIR* d = opendir(dir.c_str())) {
        while (struct dirent* entry = readdir(d))
            names.insert(entry->d_name);
        closedir(d);
    }
    return names;
}

bool ManPageFiles::presentIn(const std::string& dir, const std::string& section,
                             const std::string& name)
{
    const std::string sectionDirs = "man" + section;
    const std::string fileStart = name + "." + section;
    for (const std::string& sub : entries(dir)) {
        if (!startsWith(sub, sectionDirs))
            continue;
        std::string subDir = dir + "/" + sub;
        const std::set<std::string>& files = entries(subDir);
        // Names sort after their prefix: only the run that starts with it is looked at.
        for (auto f = files.lower_bound(fileStart); f != files.end() && startsWith(*f, fileStart);
             ++f) {
            struct stat st;
            // A link to a page that is gone does not count.
            if (stat((subDir + "/" + *f).c_str(), &st) == 0 && S_ISREG(st.st_mode))
                return true;
        }
    }
    return false;
}

bool ManPageFiles::present(const std::string& searchPath, const std::string& section,
                           const std::string& name)
{
    // A name that would walk the tree is left to the manual program.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return false;
    std::string sect = section.substr(0, 1);
    size_t from = 0;
    while (from <= searchPath.size()) {
        size_t colon = searchPath.find(':', from);
        if (colon == std::string::npos)
            colon = searchPath.size();
        std::string dir = searchPath.substr(from, colon - from);
        if (!dir.empty() && presentIn(dir, sect, name))
            return true;
        from = colon + 1;
    }
    return false;
}
