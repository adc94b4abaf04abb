// Loading the locale's character tables from the data directory.
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/str.h"

// Fills the process-wide character tables and a list of named translation tables from text files.
// STRinit registers the clean-up and calls STRinitTablesFromFiles, which first walks the
// translation folder, handing names that end in .x to loadTranslation, and then reads six class
// files into strItab_global. Named tables stay in static_table_list until _STRcleanup, while the
// case and class tables are overwritten in place.
enum { TABLE_LINE = 79, LIST_STEP = 5 };

// Named tables; each entry is a block of its own, so handed-out tables never move.
static XtabEntry** static_table_list;
static int static_table_count;
static int tableRoom;
static bool init_done;

// A mapping line: the first of the forms that yields two values.
static bool parseMapping(const char* line, int* from, int* to)
{
    // %i takes decimal, 0x hexadecimal and leading-zero octal. The line 'a' 0x41 fails the first
    // form at the 0, and the second gives from 97, to 65. A failed form may have stored one value
    // already, so both count only when the result is true.
    unsigned char a, b;
    if (sscanf(line, "'%c' '%c'", &a, &b) == 2) {
        *from = a;
        *to = b;
    } else if (sscanf(line, "'%c' %i", &a, to) == 2)
        *from = a;
    else if (sscanf(line, "%i '%c'", from, &b) == 2)
        *to = b;
    else if (sscanf(line, "%i %i", from, to) != 2)
        return false;
    return true;
}

// A table's name keeps its first 63 characters.
static void setName(char* name, const char* text)
{
    size_t n = strnlen(text, sizeof(XtabEntry::name) - 1);
    memcpy(name, text, n);
    name[n] = '\0';
}

static void takeName(const char* rest, char* name)
{
    while (isspace((unsigned char)*rest))
        ++rest;
    setName(name, rest);
}

// Reads a translation file; name, when given, receives a "#name" line's name.
static int readXlation(char* table, const char* path, char* name)
{
    FILE* f = OSfopen(path, "r");
    if (!f)
        return 0;
    // Set after the open, so a missing file leaves the table as it was; the file need list only
    // the bytes that change.
    xtabGen(table, nullptr, nullptr); // the identity
    char line[TABLE_LINE];
    while (OSreadLineCut(f, line, sizeof line) >= 0) {
        if (line[0] == '#') {
            if (name && strncmp(line, "#name", 5) == 0)
                takeName(line + 5, name);
            continue;
        }
        int from, to;
        // Numbers outside 0 to 255 are skipped, as they would index past the table; when a byte is
        // mapped twice, the later line wins.
        if (line[0] && parseMapping(line, &from, &to) && from >= 0 && from < 256 && to >= 0 &&
            to < 256)
            table[from] = (char)to;
    }
    OSfclose(f);
    return 1;
}

int STRreadXlationTable(char* table, const char* path)
{
    return table ? readXlation(table, path, nullptr) : 0;
}

static int tokenValue(const char* token)
{
    unsigned char c;
    int value;
    if (sscanf(token, "'%c'", &c) == 1)
        return c;
    if (sscanf(token, "%i", &value) == 1)
        return value;
    return -1;
}

int STRreadIsaTable(char* itab, int bit, const char* path)
{
    FILE* f = itab ? OSfopen(path, "r") : nullptr;
    if (!f)
        return 0;
    itabMask(itab, bit);
    char line[TABLE_LINE];
    while (OSreadLineCut(f, line, sizeof line) >= 0) {
        if (line[0] == '\0' || line[0] == '#')
            continue;
        char* saved;
        for (char* token = strtok_r(line, " \t", &saved); token;
             token = strtok_r(nullptr, " \t", &saved)) {
            // Tokens are split at blanks, so a quoted space cannot arrive whole and has to be
            // listed as 32; text of neither form gives -1 and is skipped.
            int value = tokenValue(token);
            if (value >= 0 && value < 256)
                itabAddC(itab, bit, value);
        }
    }
    OSfclose(f);
    return 1;
}

static XtabEntry* newEntry(void)
{
    // A full list is replaced by one with five more slots, 5 to 10 for instance. Just the pointers
    // are copied, and the count rises only once the entry exists, so no slot below it is null.
    if (static_table_count == tableRoom) {
        size_t room = (size_t)tableRoom + LIST_STEP;
        XtabEntry** grown = (XtabEntry**)OScalloc(room * sizeof *grown);
        if (!grown)
            return nullptr;
        if (static_table_list)
            memcpy(grown, static_table_list, (size_t)static_table_count * sizeof *grown);
        OSfree(static_table_list);
        static_table_list = grown;
        tableRoom = (int)room;
    }
    XtabEntry* entry = (XtabEntry*)OScalloc(sizeof *entry);
    if (entry)
        static_table_list[static_table_count++] = entry;
    return entry;
}

// Reads the case table of row 57 by its own name, when that file exists.
static void readCaseTable(char* table, const char* dataDir, const char* name)
{
    char path[PATH_BUFSIZE];
    if (PATHsprintf(path, 57, dataDir, name) && OSfile(path) == 1)
        STRreadXlationTable(table, path);
}

static void loadTranslation(const char* dataDir, const char* folder, const char* name)
{
    // The two case names only trigger a load from row 57, not from this folder. Loading lower.x
    // changes the very table that compares the names after it.
    if (strxcmp(strXtab_lower, name, "upper.x") == 0)
        readCaseTable(strXtab_upper, dataDir, "upper");
    else if (strxcmp(strXtab_lower, name, "lower.x") == 0)
        readCaseTable(strXtab_lower, dataDir, "lower");
    else {
        char path[PATH_BUFSIZE];
        if (!PATHsprintf(path, 0, folder, name))
            return;
        XtabEntry* entry = newEntry();
        if (!entry)
            return;
        // The path serves as the name unless a #name line replaces it.
        setName(entry->name, path);
        readXlation(entry->table, path, entry->name);
    }
}

int STRinitTablesFromFiles(const char* dataDir)
{
    char folder[PATH_BUFSIZE];
    DIR* dir = PATHsprintf(folder, 59, dataDir) ? OSopenDirectory(folder) : nullptr;
    const char* name;
    while ((name = OSnextFile(dir, 1)) != nullptr) {
        size_t n = strlen(name);
        if (n >= 2 && strxcmp(strXtab_lower, name + n - 2, ".x") == 0)
            loadTranslation(dataDir, folder, name);
    }
    OScloseDirectory(dir);

    // The order must match the class bits, since index i sets bit 1 << i: punct is index 2 and
    // gives 4, STR_PUNCT.
    static const char* const classFiles[] = {"upper", "lower", "punct",
                                             "space", "digit", "control"};
    int result = 0;
    for (int i = 0; i < 6; ++i) {
        char path[PATH_BUFSIZE];
        int kind = PATHsprintf(path, 58, dataDir, classFiles[i]) ? OSfile(path) : 0;
        result = kind == 1 ? STRreadIsaTable(strItab_global, 1 << i, path) : kind;
    }
    return result;
}

int STRinitTablesFromLocale(void)
{
    for (int c = 0; c < 256; ++c) {
        int bits = (isupper(c) ? STR_UPPER : 0) | (islower(c) ? STR_LOWER : 0) |
                   (ispunct(c) ? STR_PUNCT : 0) | (isspace(c) ? STR_SPACE : 0);
        // The whole byte is replaced, so STR_DIGIT, STR_CONTROL and STR_NOBREAK come out clear.
        strItab_global[c] = (char)bits;
        strXtab_upper[c] = (char)(islower(c) ? toupper(c) : c);
        strXtab_lower[c] = (char)(isupper(c) ? tolower(c) : c);
        strXtab_same[c] = (char)c;
    }
    return 1;
}

char* STRgetXtab(const char* name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < static_table_count; ++i)
        if (strxcmp(strXtab_lower, static_table_list[i]->name, name) == 0)
            return static_table_list[i]->table;
    return nullptr;
}

void _STRcleanup(void)
{
    for (int i = 0; i < static_table_count; ++i)
        OSfree(static_table_list[i]);
    OSfree(static_table_list);
    static_table_list = nullptr;
    static_table_count = tableRoom = 0;
    // Lets a later STRinit load again; the case and class tables keep what was loaded.
    init_done = false;
}

void STRinit(void)
{
    if (init_done)
        return;
    init_done = true;
    OSregisterCleanupProc(_STRcleanup);
    STRinitTablesFromFiles(OSgetDataDir());
}
