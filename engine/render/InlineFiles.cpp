// Inline object files: ".." steps are refused outright, and absolute names are compared with the
// allowed roots after links are resolved; the resolved name is the one handed on to be opened.
#include "engine/render/InlineFiles.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/utlattr.h"
#include "engine/book/et.h"

namespace {

enum { PATH_FIGURE = 35 }; // "%s/books/%s/figures/%s": library, book, file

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

} // namespace

void InlineFiles::addRoot(const char* folder)
{
    if (folder && *folder)
        roots.push_back(folder);
}

bool InlineFiles::resolve(_Et* book, unsigned long eid, const char* name, std::string* path) const
{
    if (!name || !*name)
        return false;
    if (name[0] != '/') {
        const char* library = book ? ETgetDbase(book, eid) : nullptr;
        const char* bookName = book ? ETgetName(book, eid) : nullptr;
        if (climbs(name) || !library || !bookName)
            return false;
        char buffer[PATH_BUFSIZE];
        if (!PATHsprintf(buffer, PATH_FIGURE, library, bookName, name))
            return false;
        *path = buffer;
        return true;
    }
    std::string file = realName(name);
    if (file.empty())
        return false;
    bool allowed = under(file, OSgetDataDir()) || (book && under(file, ETgetDbase(book, eid)));
    for (const std::string& root : roots)
        allowed = allowed || under(file, root.c_str());
    // The file opened is the one checked: a link swapped after the check cannot lead out.
    if (allowed)
        *path = file;
    return allowed;
}

bool InlineFiles::elementData(_Et* book, unsigned long eid, const char* spec, _Bio** data,
                              long* offset, int* length, std::string* what)
{
    unsigned long target = eid;
    char value[256];
    if (spec && UTILgetAttr(spec, "target", value, sizeof value, nullptr)) {
        char* end = nullptr;
        unsigned long id = strtoul(value, &end, 10);
        if (end != value && *end == '\0')
            target = id;
    }
    *what = std::to_string(target);
    *data = nullptr;
    return book && target && target <= ETgetLast(book, 1) &&
           ETgetAllNData(book, target, data, offset, length);
}
