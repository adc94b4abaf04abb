// Inline object files: ".." steps are refused outright; a relative name must lie in its book's
// folder and an absolute one under an allowed root. The file is opened first and the name of
// what was opened is checked and handed on, so a link, or one swapped in while checking,
// cannot lead out.
#include "engine/render/InlineFiles.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/utlattr.h"
#include "engine/book/et.h"
#include "platform/ostrel/readdoor.h"

namespace {

enum { PATH_FIGURE = 35 }; // "%s/books/%s/figures/%s": library, book, file

// More text than this is no figure of a page, and would hold the window while it is read.
const size_t TEXT_FILE_BOUND = 16u << 20;

// The real name of the file as opened; empty when it cannot be opened.
std::string openedName(const char* name)
{
    char opened[PATH_MAX];
    return name && OSopenedName(name, opened, sizeof opened) ? opened : "";
}

// The folder with links resolved; empty when it does not exist.
std::string realFolder(const char* folder)
{
    char resolved[PATH_MAX];
    return folder && realpath(folder, resolved) ? resolved : "";
}

bool under(const std::string& file, const char* folder)
{
    std::string root = realFolder(folder);
    if (root.empty())
        return false;
    if (root == "/")
        return true;
    return file.compare(0, root.size(), root) == 0 && file.size() > root.size() &&
           file[root.size()] == '/';
}

// A name refused for where it leads, with the reason a reader reports.
bool outside()
{
    errno = EACCES;
    return false;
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
        return outside();
    if (name[0] != '/') {
        const char* library = book ? ETgetDbase(book, eid) : nullptr;
        const char* bookName = book ? ETgetName(book, eid) : nullptr;
        if (OSnameClimbs(name) || !library || !bookName)
            return outside();
        char buffer[PATH_BUFSIZE];
        if (!PATHsprintf(buffer, PATH_FIGURE, library, bookName, name))
            return outside();
        char figures[PATH_BUFSIZE];
        if (!PATHsprintf(figures, PATH_FIGURE, library, bookName, ".."))
            return outside();
        // A file that cannot be opened is handed on as named, for its reader to report; a link
        // among the figures stays inside the book (the figures folder's parent).
        std::string file = openedName(buffer);
        if (!file.empty() && !under(file, figures))
            return outside();
        *path = file.empty() ? buffer : file;
        return true;
    }
    std::string file = openedName(name);
    if (file.empty())
        return false;
    bool allowed = under(file, OSgetDataDir()) || (book && under(file, ETgetDbase(book, eid)));
    for (const std::string& root : roots)
        allowed = allowed || under(file, root.c_str());
    if (!allowed)
        return outside();
    *path = file;
    return true;
}

bool InlineFiles::readText(const std::string& path, std::string* text, std::string* why)
{
    int fd = OSopenChecked(path.c_str(), O_RDONLY);
    if (fd < 0) {
        *why = RDwhy(path.c_str());
        return false;
    }
    return RDreadWholeFrom(fd, path.c_str(), TEXT_FILE_BOUND, *text, why);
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
