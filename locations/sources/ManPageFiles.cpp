#include "locations/sources/ManPageFiles.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

namespace {

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A link to a page that is gone does not count.
bool isPageFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The endings of the compressed pages the manual program reads, the usual one first.
const char* const compressions[] = {".gz", "", ".xz", ".bz2", ".zst", ".lzma", ".Z", ".z"};

std::vector<std::string> pathDirs(const std::string& searchPath)
{
    std::vector<std::string> dirs;
    size_t from = 0;
    while (from <= searchPath.size()) {
        size_t colon = searchPath.find(':', from);
        if (colon == std::string::npos)
            colon = searchPath.size();
        if (colon > from)
            dirs.push_back(searchPath.substr(from, colon - from));
        from = colon + 1;
    }
    return dirs;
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

bool ManPageFiles::usualFileIn(const std::string& subDir, const std::string& section,
                               const std::string& name)
{
    // The listing's section is the file's ending (1, 3ssl); one that would walk the tree
    // is left to the reading of the directory.
    if (section.empty() || section.find('/') != std::string::npos)
        return false;
    const std::string file = subDir + "/" + name + "." + section;
    for (const char* compression : compressions)
        if (isPageFile(file + compression))
            return true;
    return false;
}

bool ManPageFiles::anyFileIn(const std::string& subDir, const std::string& fileStart)
{
    const std::set<std::string>& files = entries(subDir);
    // Names sort after their prefix: only the run that starts with it is looked at.
    for (auto f = files.lower_bound(fileStart); f != files.end() && startsWith(*f, fileStart); ++f)
        if (isPageFile(subDir + "/" + *f))
            return true;
    return false;
}

bool ManPageFiles::lookIn(const std::string& searchPath, const std::string& section,
                          const std::string& name, bool usual)
{
    // A name that would walk the tree is left to the manual program.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return false;
    const std::string sect = section.substr(0, 1);
    for (const std::string& dir : pathDirs(searchPath))
        for (const std::string& sub : entries(dir))
            if (startsWith(sub, "man" + sect) &&
                (usual ? usualFileIn(dir + "/" + sub, section, name)
                       : anyFileIn(dir + "/" + sub, name + "." + sect)))
                return true;
    return false;
}

bool ManPageFiles::hasUsualFile(const std::string& searchPath, const std::string& section,
                                const std::string& name)
{
    return lookIn(searchPath, section, name, true);
}

// The page's usual file in every directory of the path first: a page found there costs no
// reading of a directory, wherever in the path it is.
bool ManPageFiles::present(const std::string& searchPath, const std::string& section,
                           const std::string& name)
{
    return lookIn(searchPath, section, name, true) || lookIn(searchPath, section, name, false);
}
