// The configuration reader: finding the file, reading its key lines and sections, following
// SYSCONFIG includes one level deep, and storing values into the caller's key table.
#include "engine/base/srty.h"

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/os_trust.h"
#include "engine/base/str.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>
#include <string>

#include "platform/ostrel/readdoor.h"

namespace {

enum {
    LINE_SIZE = 1024, /* longest line read, with its zero */
    VALUE_SIZE = 256, /* longest value or expanded path, with its zero */
    INCLUDE_DEPTH = 2, /* the outermost file and one level of includes */
    NOT_FOUND_ERROR = 6000
};

char* remembered_name = nullptr;

void _SRTYcleanup(void)
{
    OSfree(remembered_name);
    remembered_name = nullptr;
}

struct Loader {
    SrtyConfigEntry* table;
    intptr_t* defaults; // per row: the default its variable started from
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool sameText(const char* a, const char* b)
{
    return strxcmp(strXtab_lower, a, b) == 0;
}

bool isText(const SrtyConfigEntry& row)
{
    return row.type == SRTY_TEXT || row.type == SRTY_LIST;
}

void store(const SrtyConfigEntry& row, intptr_t value)
{
    if (isText(row))
        *(char**)row.target = (char*)value;
    else
        *(long*)row.target = (long)value;
}

bool holdsDefault(const SrtyConfigEntry& row, intptr_t value)
{
    return isText(row) ? *(char**)row.target == (char*)value : *(long*)row.target == (long)value;
}

void setDefaults(Loader& loader)
{
    SrtyConfigEntry* table = loader.table;
    for (int i = 0; table[i].name; i++) {
        // A run of rows naming one variable shares the first row's default.
        bool shared = i > 0 && table[i].target && table[i].target == table[i - 1].target;
        loader.defaults[i] = shared ? loader.defaults[i - 1] : table[i].defaultValue;
        if (table[i].target && !shared)
            store(table[i], loader.defaults[i]);
    }
}

// The text value as its type stores it; a list appends to what it holds already.
void setValue(const SrtyConfigEntry& row, intptr_t start, const char* value)
{
    if (row.type == SRTY_NUMBER) {
        *(long*)row.target = atol(value);
        return;
    }
    if (row.type == SRTY_CHAR) {
        *(long*)row.target = (unsigned char)value[0];
        return;
    }
    char** target = (char**)row.target;
    char* old = *target == (char*)start ? nullptr : *target;
    size_t oldLength = old ? strlen(old) + 1 : 0; // with the ';' that joins them
    char* joined = (char*)OSrealloc(old, oldLength + strlen(value) + 1);
    if (!joined && !old)
        joined = (char*)OSmalloc(strlen(value) + 1);
    if (!joined) {
        ERRraise(nullptr, ENGINE_ERR_MEMORY_EXHAUSTED, "configuration value");
        OSfree(old);
        *target = nullptr;
        return;
    }
    if (old)
        joined[oldLength - 1] = ';';
    strcpy(joined + oldLength, value);
    *target = joined;
}

void applyKey(Loader& loader, const char* key, const char* value)
{
    char expanded[VALUE_SIZE];
    OSresolvePath(value, expanded, VALUE_SIZE);
    SrtyConfigEntry* table = loader.table;
    for (int i = 0; table[i].name; i++) {
        if (!sameText(table[i].name, key) || !table[i].target)
            continue;
        // Numbers, characters and texts keep the first value met.
        if (table[i].type != SRTY_LIST && !holdsDefault(table[i], loader.defaults[i]))
            continue;
        setValue(table[i], loader.defaults[i], expanded);
        return;
    }
}

// Splits a line into its first blank-delimited word and the rest, cut to 255 characters and
// without trailing blanks; false when the line holds no word.
bool splitLine(char* line, char** key, char** value)
{
    while (isBlank(*line))
        line++;
    if (!*line)
        return false;
    *key = line;
    while (*line && !isBlank(*line))
        line++;
    if (*line)
        *line++ = '\0';
    while (isBlank(*line))
        line++;
    if (strlen(line) > VALUE_SIZE - 1)
        line[VALUE_SIZE - 1] = '\0';
    char* end = line + strlen(line);
    while (end > line && isBlank(end[-1]))
        *--end = '\0';
    *value = line;
    return true;
}

int readFile(Loader& loader, const char* path, const char* filter, int depth);

void includeFiles(Loader& loader, char* list, int depth)
{
    char* rest = list;
    while (rest) {
        char* part = rest;
        rest = strchr(rest, ';');
        if (rest)
            *rest++ = '\0';
        if (!*part)
            continue;
        char path[VALUE_SIZE];
        OSresolvePath(part, path, VALUE_SIZE);
        // A file that could not be read is told by the read itself, with the reason.
        if (readFile(loader, path, "UNIX", depth + 1) == -1)
            ERRraise(nullptr, ENGINE_ERR_FILE_UNREADABLE, path);
    }
}

int readFile(Loader& loader, const char* path, const char* filter, int depth)
{
    if (depth >= INCLUDE_DEPTH)
        return -1;
    // A configuration is a page of settings: a file far larger (damaged, or sparse and of
    // gigabytes), like a pipe in its place, is refused at once, the file and the reason told.
    std::string why;
    FILE* stream = RDcheckWhole(path, SRTY_CONFIG_MAX, &why) ? OSfopen(path, "r") : nullptr;
    if (!stream) {
        ERRraise(nullptr, ENGINE_ERR_FILE_UNREADABLE, (why.empty() ? RDwhy(path) : why).c_str());
        return -2;
    }
    char line[LINE_SIZE];
    char section[LINE_SIZE] = "";
    char *key, *value;
    while (OSreadLine(stream, line, LINE_SIZE) >= 0) {
        if (line[0] == '#' || !splitLine(line, &key, &value))
            continue;
        if (key[0] == '[') {
            size_t length = strlen(key);
            snprintf(section, sizeof(section), "%.*s", length > 1 ? (int)length - 2 : 0, key + 1);
            continue;
        }
        if (filter && !sameText(section, filter))
            continue;
        if (sameText(key, "SYSCONFIG"))
            includeFiles(loader, value, depth);
        else
            applyKey(loader, key, value);
    }
    OSfclose(stream);
    return 0;
}

bool isFile(const char* path)
{
    return OSfile(path) == 1;
}

// The first candidate: the variable's file, the name in the working directory, or in HOME.
bool firstCandidate(const char* name, const char* variable, char* path, size_t size)
{
    // An empty variable counts as unset, as the shell's tests take it.
    const char* fromVariable = variable ? OSgetenv(variable) : nullptr;
    if (fromVariable && *fromVariable)
        return snprintf(path, size, "%s", fromVariable) < (int)size && isFile(path);
    // Another user's file, or one others may write, must not steer the engine from the
    // directory the user happens to work in.
    bool trusted = name[0] == '/' || OSfileTrusted(name);
    if (isFile(name) && trusted)
        return snprintf(path, size, "%s", name) < (int)size;
    const char* home = OSgetenv("HOME");
    return home && snprintf(path, size, "%s/%s", home, name) < (int)size && isFile(path);
}

bool findConfig(const char* name, const char* variable, char* path, size_t size)
{
    if (firstCandidate(name, variable, path, size))
        return true;
    for (const char* dir : {"/usr/jqr/data/%s", "/usr/local/lib/%s"})
        if (snprintf(path, size, dir, name) < (int)size && isFile(path))
            return true;
    return false;
}

const char* rememberName(const char* fileName)
{
    if (fileName && !remembered_name) {
        remembered_name = (char*)OSmalloc(strlen(fileName) + 1);
        if (remembered_name) {
            strcpy(remembered_name, fileName);
            OSregisterCleanupProc(_SRTYcleanup);
        }
    }
    if (fileName)
        return fileName;
    return remembered_name ? remembered_name : "";
}

} // namespace

int SRTYloadConfigs(SrtyConfigEntry* table, const char* fileName, const char* variable, const char*)
{
    int rows = 0;
    while (table && table[rows].name)
        rows++;
    Loader loader = {table, (intptr_t*)OSmalloc(sizeof(intptr_t) * (size_t)(rows + 1))};
    if (!loader.defaults) {
        ERRraise(nullptr, ENGINE_ERR_MEMORY_EXHAUSTED, "configuration defaults");
        return -1;
    }
    if (table)
        setDefaults(loader);
    const char* name = rememberName(fileName);
    char path[PATH_MAX];
    int result = -1;
    if (!findConfig(name, variable, path, sizeof(path)))
        ERRerr(nullptr, NOT_FOUND_ERROR, "Can't find config file '%s'", name);
    else if (table)
        result = readFile(loader, path, nullptr, 0);
    else
        result = 0;
    OSfree(loader.defaults);
    return result;
}
