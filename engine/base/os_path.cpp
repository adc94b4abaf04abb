// Expansion of variables in path names, and path-link files.
#include "engine/base/os.h"

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "engine/base/os_walk.h"

enum { OS_VAR_NAME = 140 };

static const char nameEnds[] = " \f\v\r\n\t.,'~/@$#&;\"\\";

// Appends text to the destination, stopping at limit - 1 characters.
static int append(char* dst, int at, int limit, const char* text)
{
    while (text && *text && at < limit - 1)
        dst[at++] = *text++;
    return at;
}

// Reads the variable name after a '$' and inserts its value; returns the source position after
// the name.
static const char* insertVariable(const char* src, char* dst, int* at, int limit)
{
    size_t n = strcspn(src, nameEnds);
    char name[OS_VAR_NAME];
    size_t kept = n < sizeof name - 1 ? n : sizeof name - 1;
    memcpy(name, src, kept);
    name[kept] = '\0';
    if (kept > 0)
        *at = append(dst, *at, limit, strcmp(name, "LOCALE") == 0 ? OSgetlocale() : getenv(name));
    return src + n;
}

char* OSresolvePath(const char* source, char* destination, int limit)
{
    if (!destination || limit <= 0)
        return destination;
    int at = 0;
    const char* p = source ? source : "";
    while (*p && at < limit - 1) {
        char c = *p;
        if (c == '$') {
            p = insertVariable(p + 1, destination, &at, limit);
            continue;
        }
        // Only a leading '~' names the home directory; elsewhere it is an ordinary character.
        if (c == '~' && p == source && getenv("HOME"))
            at = append(destination, at, limit, getenv("HOME"));
        else
            destination[at++] = (c == '\\') ? '/' : c;
        ++p;
    }
    destination[at] = '\0';
    return destination;
}

// Expands text into out (size bytes); 0 when the expansion would have been cut.
static int resolveWhole(const char* text, char* out, int size)
{
    char wide[OS_WALK_PATH + 1];
    OSresolvePath(text, wide, size + 1);
    if ((int)strlen(wide) >= size)
        return 0;
    strcpy(out, wide);
    return 1;
}

// Cuts a directory at its last '/' after the first character; none leaves it empty.
static void cutLast(char* dir)
{
    char* slash = strrchr(dir, '/');
    if (slash && slash != dir)
        *slash = '\0';
    else
        dir[0] = '\0';
}

// Joins the link file's directory and a target relative to it into out.
static int relativeTarget(const char* linkPath, const char* target, char* out, int size)
{
    char dir[OS_WALK_PATH];
    if (strlen(linkPath) >= sizeof dir)
        return 0;
    strcpy(dir, linkPath);
    bool absolute = dir[0] == '/';
    cutLast(dir);
    while (strncmp(target, "../", 3) == 0 && (dir[0] || absolute)) {
        cutLast(dir);
        target += 3;
    }
    int n = (!dir[0] && !absolute) ? snprintf(out, (size_t)size, "%s", target)
                                   : snprintf(out, (size_t)size, "%s/%s", dir, target);
    return n >= 0 && n < size;
}

char* OSmapPath(char* path, int size)
{
    if (!path || size <= 0 || OSfile(path) != 1)
        return path;
    FILE* f = OSfopen(path, "r");
    if (!f)
        return path;
    char line[OS_WALK_PATH];
    int n = OSreadLine(f, line, sizeof line);
    OSfclose(f);
    if (n <= 0)
        return path;
    // The marker stays out of the expansion, so that a '~' right after it leads the path.
    char expanded[OS_WALK_PATH];
    bool marked = line[0] == '#' || line[0] == '@';
    expanded[0] = line[0];
    if (!resolveWhole(marked ? line + 1 : line, expanded + marked, (int)sizeof expanded - marked))
        return path;
    char mapped[OS_WALK_PATH];
    if (expanded[0] == '#') {
        if (strlen(expanded + 1) >= (size_t)size)
            return path;
        strcpy(mapped, expanded + 1);
    } else if (expanded[0] == '@') {
        if (!relativeTarget(path, expanded + 1, mapped, size))
            return path;
    } else
        return path;
    strcpy(path, mapped);
    return path;
}

char* OSgetCwd(char* buffer, int size)
{
    if (!buffer || size <= 0)
        return nullptr;
    return getcwd(buffer, (size_t)size);
}
