// The locale the engine runs in, its codeset, and the data directory.
#include "engine/base/os.h"

#include <errno.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

enum LocaleValidity { LOCALE_UNCHECKED, LOCALE_UNSET, LOCALE_INVALID, LOCALE_VALID };
enum { OS_LOCALE_NAME = 128, OS_DATA_DIR = 1024 };

static LocaleValidity validity = LOCALE_UNCHECKED;
static char localeFolder[OS_LOCALE_NAME];
static int localeCodeset;
static char dataDir[OS_DATA_DIR];
static bool initialised;

static const char* lang(void)
{
    const char* value = getenv("LANG");
    return value && *value ? value : nullptr;
}

// A locale name is used in paths: one that could leave the configuration folder is refused.
static bool safeName(const char* name)
{
    return strlen(name) < OS_LOCALE_NAME && !strchr(name, '/') && !strstr(name, "..");
}

// Tries the name as it stands, then without its modifier, its codeset and its territory, so
// that en_US.UTF-8 finds a folder named en_US or en.
static bool findFolder(const char* configDir, const char* name)
{
    char candidate[OS_LOCALE_NAME];
    snprintf(candidate, sizeof candidate, "%s", name);
    for (const char* cuts = "@._";; ++cuts) {
        char path[OS_DATA_DIR + OS_LOCALE_NAME];
        int n = snprintf(path, sizeof path, "%s%s", configDir, candidate);
        if (n > 0 && n < (int)sizeof path && OSfile(path) == 2) {
            strcpy(localeFolder, candidate);
            return true;
        }
        if (!*cuts)
            return false;
        char* cut = strchr(candidate, *cuts);
        if (cut)
            *cut = '\0';
    }
}

int OSlocalize(void)
{
    setlocale(LC_ALL, "");
    return 0;
}

int OSvalidateLocale(const char* configDir)
{
    if (!configDir) {
        validity = LOCALE_INVALID;
        return 0;
    }
    const char* name = lang();
    if (!name) {
        validity = LOCALE_UNSET;
        return 1;
    }
    if (!safeName(name)) {
        validity = LOCALE_INVALID;
        return 0;
    }
    // A well-formed locale without a folder of its own falls back to "C" quietly.
    validity = findFolder(configDir, name) ? LOCALE_VALID : LOCALE_INVALID;
    return 1;
}

const char* OSgetlocale(void)
{
    const char* name = lang();
    switch (validity) {
    case LOCALE_UNCHECKED:
        return name && safeName(name) ? name : "C";
    case LOCALE_VALID:
        return name ? localeFolder : "C";
    default:
        return "C";
    }
}

// The codeset follows the full locale name (its codeset part included), not the folder.
static int codesetOf(const char* name)
{
    if (strcmp(name, "euc") == 0 || strncmp(name, "jap", 3) == 0)
        return 10;
    if (strcmp(name, "ja_sjis") == 0)
        return 8;
    if (strcmp(name, "ja_euc") == 0)
        return 10;
    if (strcmp(name, "unicode") == 0)
        return 13;
    if (strncmp(name, "ja_", 3) == 0)
        return 10;
    return 1;
}

int OSgetLocaleCodeset(void)
{
    if (localeCodeset == 0) {
        const char* name = (validity == LOCALE_VALID && lang()) ? lang() : OSgetlocale();
        localeCodeset = codesetOf(name);
    }
    return localeCodeset;
}

int OSgetCharsize(int codeset)
{
    return codeset >= 8 && codeset <= 13 ? 2 : 1;
}

int OSgetInternalCodeset(int charSize)
{
    if (charSize < 0)
        charSize = OSgetCharsize(OSgetLocaleCodeset());
    return charSize >= 2 ? 8 : 1;
}

void OSinit(void)
{
}

// The data folder named, with why it cannot be used on standard error: every program ends
// here before it has any message catalogue to say it with.
static bool dataDirUsable(const char* dir)
{
    size_t length = strlen(dir);
    if (length >= sizeof dataDir) {
        fprintf(stderr,
                "Could not open the data folder (check your .jqrrc): its name is %zu bytes "
                "long, more than %zu.\n",
                length, sizeof dataDir - 1);
        return false;
    }
    struct stat st;
    const char* why = stat(dir, &st) != 0    ? strerror(errno)
                      : !S_ISDIR(st.st_mode) ? "not a folder"
                                             : nullptr;
    if (why)
        fprintf(stderr, "Could not open the data folder %s (check your .jqrrc): %s.\n", dir, why);
    return !why;
}

void OSinitData(const char* dir)
{
    if (initialised)
        return;
    OSlocalize();
    OSinitSignals();
    if (dir) {
        if (!dataDirUsable(dir))
            OSexit(1);
        strcpy(dataDir, dir);
        char configDir[OS_DATA_DIR + 16];
        snprintf(configDir, sizeof configDir, "%s/config/", dataDir);
        if (!OSvalidateLocale(configDir))
            fputs("Warning: value of environment variable $LANG invalid, assuming `C'.\n", stderr);
    }
    initialised = true;
}

const char* OSgetDataDir(void)
{
    return dataDir;
}
