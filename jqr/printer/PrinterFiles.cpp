// The files that inline objects name. A book's text chooses them, so a relative name stays
// inside the book's figures folder and an absolute one inside a folder the site allows: the
// data directory, the book's library or a folder added by the caller.
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/book/et.h"
#include "jqr/printer/Printer.h"
#include "jqr/printer/printer_private.h"

namespace {

// True when a step of the name goes up a folder.
bool climbs(const char* name)
{
    for (const char* step = name; *step;) {
        size_t n = strcspn(step, "/");
        if (n == 2 && step[0] == '.' && step[1] == '.')
            return true;
        step += n;
        step += *step == '/';
    }
    return false;
}

// The name with links and "." or ".." steps resolved; empty when it does not exist.
std::string realName(const char* name)
{
    char resolved[PATH_MAX];
    return name && realpath(name, resolved) ? resolved : "";
}

bool under(const std::string& file, const char* folder)
{
    std::string root = realName(folder);
    if (root.empty())
        return false;
    if (root == "/")
        return true;
    return file.compare(0, root.size(), root) == 0 && file.size() > root.size() &&
           file[root.size()] == '/';
}

}  // namespace

void Printer::addInlineRoot(const char* folder)
{
    if (folder && *folder)
        inlineRoots.push_back(folder);
}

bool Printer::inlineFile(unsigned long eid, const char* name, std::string* path) const
{
    if (!name || !*name)
        return false;
    if (name[0] != '/') {
        const char* library = book ? ETgetDbase(book, eid) : nullptr;
        const char* bookName = book ? ETgetName(book, eid) : nullptr;
        if (climbs(name) || !library || !bookName)
            return false;
        char buffer[PATH_BUFSIZE];
        if (!PATHsprintf(buffer, PRINTER_PATH_FIGURE, library, bookName, name))
            return false;
        *path = buffer;
        return true;
    }
    std::string file = realName(name);
    if (file.empty())
        return false;
    bool allowed = under(file, OSgetDataDir()) || (book && under(file, ETgetDbase(book, eid)));
    for (const std::string& root : inlineRoots)
        allowed = allowed || under(file, root.c_str());
    if (allowed)
        *path = name;
    return allowed;
}
