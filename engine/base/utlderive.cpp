/* File derivation: a fixed search order over the places where a book's files may lie. */
#include "engine/base/utlderive.h"

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/os_trust.h"
#include "engine/base/path.h"

#include <stdio.h>
#include <string.h>

#include <vector>

namespace {

const int kRowJoin = 0;
const int kRowBook = 3;
const int kRowEntities = 48;
const int kRowMapFile = 61;
const int kRowStyles = 62;
const int kStyleLineMax = 256;

const char* orEmpty(const char* s)
{
    return s ? s : "";
}

struct DeriveSearch {
    char* output;
    int kind;
    int report;
    /* A relative identifier (a file in the working directory) must be the user's own and
       writable by no one else. */
    bool ownWorkingFile;
};

/* Resolves one candidate into the output; true when it is of the wanted kind. */
bool tryCandidate(const DeriveSearch& s, const char* candidate)
{
    if (_UTILresolvePath(candidate, s.output, UTIL_PATH_MAX) && OSfile(s.output) == s.kind)
        return true;
    if (s.report)
        ERRraise(nullptr, UTIL_ERR_NO_ENTITY_FILE, candidate);
    return false;
}

/* The folder joined with the system identifier, then with the mapped path. Joins that
   would not fit a path buffer are no candidates. */
bool tryInFolder(const DeriveSearch& s, const char* folder, const char* systemId,
                 const char* mapped)
{
    const char* names[] = {systemId, mapped};
    for (const char* name : names) {
        char joined[UTIL_PATH_MAX];
        if (*name && PATHsnprintf(joined, sizeof joined, kRowJoin, folder, name) &&
            tryCandidate(s, joined))
            return true;
    }
    return false;
}

/* The identifier itself. Another user's file, or one others may write, in whatever directory
   the user works in must not steer a search for the user's own settings. */
bool tryIdentifier(const DeriveSearch& s, const char* systemId)
{
    if (!*systemId || !tryCandidate(s, systemId))
        return false;
    return !s.ownWorkingFile || OSisAbsPath(s.output) || OSfileTrusted(s.output);
}

bool trySearch(const DeriveSearch& s, const char* dataDir, const char* collection, const char* book,
               const char* systemId, const char* publicId)
{
    if (tryIdentifier(s, systemId))
        return true;
    char mapped[UTIL_PATH_MAX] = "";
    if (*publicId && !UTILmapPublicID(dataDir, collection, book, publicId, mapped))
        mapped[0] = '\0';
    if (OSisAbsPath(mapped) && tryCandidate(s, mapped))
        return true;
    /* A folder not given (no home, collection or data folder) is no place to look: joined
       with its rows it would name folders below the root. */
    char folder[UTIL_PATH_MAX];
    const char* home = orEmpty(OSgetenv("HOME"));
    if (*home && tryInFolder(s, home, systemId, mapped))
        return true;
    if (*collection && PATHsnprintf(folder, sizeof folder, kRowBook, collection, book) &&
        tryInFolder(s, folder, systemId, mapped))
        return true;
    if (*collection && PATHsnprintf(folder, sizeof folder, kRowEntities, collection) &&
        tryInFolder(s, folder, systemId, mapped))
        return true;
    if (*dataDir && PATHsnprintf(folder, sizeof folder, kRowEntities, dataDir) &&
        tryInFolder(s, folder, systemId, mapped))
        return true;
    return *mapped && tryCandidate(s, mapped);
}

char* deriveFile(const DeriveSearch& s, const char* dataDir, const char* collection,
                 const char* book, const char* systemId, const char* publicId)
{
    if (trySearch(s, orEmpty(dataDir), orEmpty(collection), orEmpty(book), orEmpty(systemId),
                  orEmpty(publicId)))
        return s.output;
    s.output[0] = '\0';
    return nullptr;
}

/* Copies the text between the next two double quotes after *from; false when there are none. */
bool quoted(const char** from, char* out, size_t size)
{
    const char* open = strchr(*from, '"');
    const char* close = open ? strchr(open + 1, '"') : nullptr;
    if (!close || (size_t)(close - open - 1) >= size)
        return false;
    memcpy(out, open + 1, close - open - 1);
    out[close - open - 1] = '\0';
    *from = close + 1;
    return true;
}

/* The identifiers on the first line of a style entity file. */
void readStyleIds(const char* file, char* publicId, char* systemId)
{
    FILE* in = OSfopen(file, "r");
    if (!in)
        return;
    char line[kStyleLineMax];
    if (OSreadLine(in, line, sizeof line) >= 0) {
        const char* p = line;
        if (quoted(&p, publicId, UTIL_PATH_MAX))
            quoted(&p, systemId, UTIL_PATH_MAX);
    }
    OSfclose(in);
}

void setHow(int* how, int value)
{
    if (how)
        *how = value;
}

} // namespace

int _UTILresolvePath(const char* source, char* output, int size)
{
    if (!output || size < 1)
        return 0;
    // One byte more than the output shows whether the result would have been cut.
    std::vector<char> wide((size_t)size + 1);
    OSresolvePath(source, wide.data(), size + 1);
    size_t length = strlen(wide.data());
    if (length >= (size_t)size) {
        output[0] = '\0';
        return 0;
    }
    memcpy(output, wide.data(), length + 1);
    return 1;
}

char* _UTILderiveEntityFile(const char* dataDir, const char* collection, const char* book,
                            const char* systemId, const char* publicId, char* output, int kind,
                            int report)
{
    if (!output)
        return nullptr;
    return deriveFile({output, kind, report, false}, dataDir, collection, book, systemId, publicId);
}

char* UTILderiveEntityFile(const char* dataDir, const char* collection, const char* book,
                           const char* systemId, const char* publicId, char* output, int report)
{
    return _UTILderiveEntityFile(dataDir, collection, book, systemId, publicId, output,
                                 UTIL_KIND_FILE, report);
}

char* UTILderiveMapFile(const char* dataDir, const char* collection, const char* book, const char*,
                        char* output)
{
    if (!output)
        return nullptr;
    return deriveFile({output, UTIL_KIND_FILE, 0, true}, dataDir, collection, book,
                      PATHget(kRowMapFile), "");
}

char* _UTILderiveBookFile(const char* dataDir, const char* collection, const char* book,
                          const char* systemId, const char* publicId, const char* localName,
                          char* output)
{
    char folder[UTIL_PATH_MAX], local[UTIL_PATH_MAX];
    if (PATHsnprintf(folder, sizeof folder, kRowBook, orEmpty(collection), orEmpty(book)) &&
        PATHsnprintf(local, sizeof local, kRowJoin, folder, localName) &&
        _UTILresolvePath(local, output, UTIL_PATH_MAX) && OSfile(output) == UTIL_KIND_FILE)
        return output;
    return _UTILderiveEntityFile(dataDir, collection, book, systemId, publicId, output,
                                 UTIL_KIND_FILE, 0);
}

namespace {

/* A book file named after the book with an ending, under the generic identifier when the book
   gives none. */
char* deriveNamedBookFile(const char* dataDir, const char* collection, const char* book,
                          const char* systemId, const char* publicId, const char* ending,
                          const char* genericId, char* output)
{
    char local[UTIL_PATH_MAX];
    if (!output ||
        snprintf(local, sizeof local, "%s%s", orEmpty(book), ending) >= (int)sizeof local)
        return nullptr;
    const char* sys = systemId && *systemId ? systemId : local;
    const char* pub = publicId && *publicId ? publicId : genericId;
    return _UTILderiveBookFile(dataDir, collection, book, sys, pub, local, output);
}

} // namespace

char* UTILderiveDtdFile(const char* dataDir, const char* collection, const char* book,
                        const char* systemId, const char* publicId, const char*, char* output)
{
    return deriveNamedBookFile(dataDir, collection, book, systemId, publicId, ".dtd",
                               UTIL_GENERIC_DTD, output);
}

char* UTILderiveCtlFile(const char* dataDir, const char* collection, const char* book, const char*,
                        char* output)
{
    return deriveNamedBookFile(dataDir, collection, book, nullptr, nullptr, ".ctl",
                               UTIL_GENERIC_CTL, output);
}

char* UTILderiveQrsFile(const char* dataDir, const char* collection, const char* book, const char*,
                        char* output)
{
    return deriveNamedBookFile(dataDir, collection, book, nullptr, nullptr, ".qrs",
                               UTIL_GENERIC_QRS, output);
}

char* UTILderiveStyleDir(const char* dataDir, const char* collection, const char* book, const char*,
                         char* path, int* how)
{
    setHow(how, UTIL_STYLES_NONE);
    if (!path)
        return nullptr;
    char styles[UTIL_PATH_MAX];
    if (!PATHsnprintf(styles, sizeof styles, kRowStyles, orEmpty(collection), orEmpty(book)) ||
        !_UTILresolvePath(styles, path, UTIL_PATH_MAX))
        return nullptr;
    int kind = OSfile(path);
    if (kind == UTIL_KIND_FOLDER) {
        setHow(how, UTIL_STYLES_BOOK);
        return path;
    }
    char entityFile[UTIL_PATH_MAX];
    if (snprintf(entityFile, sizeof entityFile, kind == UTIL_KIND_FILE ? "%s" : "%s.ent", path) >=
        (int)sizeof entityFile)
        return nullptr;
    char publicId[UTIL_PATH_MAX] = "", systemId[UTIL_PATH_MAX] = "";
    if (OSfile(entityFile) == UTIL_KIND_FILE)
        readStyleIds(entityFile, publicId, systemId);
    const char* pub = *publicId ? publicId : UTIL_GENERIC_STYLES;
    if (_UTILderiveEntityFile(dataDir, collection, book, systemId, pub, path, UTIL_KIND_FOLDER,
                              0)) {
        setHow(how, UTIL_STYLES_SEARCHED);
        return path;
    }
    return nullptr;
}
