// A figure checked as the engine checks inline files, then the folder on its path swapped for a
// link to a folder outside that holds a file of the same name: what a reader opening the checked
// name afterwards must refuse.
#ifndef VORDIX_TESTS_SUPPORT_CHECKED_THEN_SWAPPED_H
#define VORDIX_TESTS_SUPPORT_CHECKED_THEN_SWAPPED_H

#include <limits.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/os.h"
#include "support/TempDir.h"

// Writes allowed/sub/<name> (figure) and secret/<name> (outside) under dir and takes the name of
// the first as opened (what the inline file check goes by). The name the check handed on;
// empty when it gave none.
inline std::string checkedFigure(const TempDir& dir, const std::string& name,
                                 const std::string& figure, const std::string& outside)
{
    namespace fs = std::filesystem;
    fs::create_directories(dir.file("allowed/sub"));
    fs::create_directories(dir.file("secret"));
    std::ofstream(dir.file("allowed/sub/" + name), std::ios::binary) << figure;
    std::ofstream(dir.file("secret/" + name), std::ios::binary) << outside;
    char path[PATH_MAX];
    return OSopenedName(dir.file("allowed/sub/" + name).c_str(), path, sizeof path) ? path : "";
}

// Swaps allowed/sub for a link to secret.
inline void swapForLink(const TempDir& dir)
{
    namespace fs = std::filesystem;
    fs::rename(dir.file("allowed/sub"), dir.file("allowed/old"));
    fs::create_symlink(dir.file("secret"), dir.file("allowed/sub"));
}

// Both at once: the checked name, now leading into secret.
inline std::string checkedThenSwapped(const TempDir& dir, const std::string& name,
                                      const std::string& figure, const std::string& outside)
{
    std::string path = checkedFigure(dir, name, figure, outside);
    if (!path.empty())
        swapForLink(dir);
    return path;
}

#endif
