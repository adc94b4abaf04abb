/* Public-identifier map. A line maps when it begins with the identifier sought, compared
   without regard to case over the identifier's length. */
#include "engine/base/utlpubid.h"

#include "engine/base/os.h"
#include "engine/base/str.h"
#include "engine/base/utlderive.h"
#include "engine/base/utlscript.h"

#include <ctype.h>
#include <string.h>

namespace {

const int kLineMax = 256;
const size_t kMappedPathMax = 64;

struct MapVariables {
    const char* dataDir;
    const char* collection;
    const char* book;
};

char rbuf[] = "/";

const char* _UTILderiveCallback(void* data, const char* name)
{
    const MapVariables* v = static_cast<const MapVariables*>(data);
    if (!strcmp(name, "BOOK"))
        return v->book;
    if (!strcmp(name, "BOOKDB") || !strcmp(name, "COLL"))
        return v->collection;
    if (!strcmp(name, "DTD"))
        return "";
    if (!strcmp(name, "DATA"))
        return v->dataDir;
    if (!strcmp(name, "PLATFORM"))
        return OSgetPlatform();
    if (!strcmp(name, "DS"))
        return rbuf;
    return OSgetenv(name);
}

/* The path part of a mapping line: after the identifier and blanks, at most 64 characters,
   trailing blanks removed. */
void takeMappedPath(const char* rest, char* path)
{
    while (isspace((unsigned char)*rest))
        rest++;
    size_t n = strnlen(rest, kMappedPathMax);
    memcpy(path, rest, n);
    while (n > 0 && isspace((unsigned char)path[n - 1]))
        n--;
    path[n] = '\0';
}

/* Reads the map file for the first line that maps the identifier. */
bool findMapping(const char* mapFile, const char* publicId, char* path)
{
    FILE* in = OSfopen(mapFile, "r");
    if (!in)
        return false;
    int len = (int)strlen(publicId);
    char line[kLineMax];
    bool found = false;
    while (!found && OSreadLine(in, line, kLineMax) >= 0) {
        if (line[0] == '\0' || line[0] == '#' || strxncmp(strXtab_lower, line, publicId, len) != 0)
            continue;
        takeMappedPath(line + len, path);
        found = true;
    }
    OSfclose(in);
    return found;
}

} // namespace

char* UTILmapPublicID(const char* dataDir, const char* collection, const char* book,
                      const char* publicId, char* output)
{
    if (!publicId || !*publicId || !output)
        return nullptr;
    char mapFile[UTIL_PATH_MAX];
    if (!UTILderiveMapFile(dataDir, collection, book, nullptr, mapFile))
        return nullptr;
    char mapped[kMappedPathMax + 1];
    if (!findMapping(mapFile, publicId, mapped))
        return nullptr;
    MapVariables vars = {dataDir ? dataDir : "", collection ? collection : "", book ? book : ""};
    char expanded[UTIL_PATH_MAX];
    UTILscriptEvaluate(_UTILderiveCallback, &vars, mapped, expanded, sizeof expanded);
    return _UTILresolvePath(expanded, output, UTIL_PATH_MAX) ? output : nullptr;
}
