// User settings in "~/.Xjqr" (X resource file format), the data directory and numbered
// strings. A save merges the file's entries that another engine wrote meanwhile, writes a
// temporary file beside it and renames it into place, so the file is never seen half written
// and a failed write leaves the previous file as it was.
#include "jqr/pg/Pg.h"

#include <X11/StringDefs.h>
#include <X11/Xresource.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include "engine/base/err.h"
#include "engine/base/hsh.h"
#include "engine/base/os.h"
#include "engine/base/stp.h"
#include "engine/base/str.h"
#include "engine/base/strfn.h"
#include "platform/ostrel/readdoor.h"
#include "platform/ostrel/savedoor.h"

namespace {

// Counts setResource calls of every context: each fifth one saves.
int num_count = 0;

const int SETTINGS_SAVE_EVERY = 5;
const int NUMBER_TEXT_MAX = 64;
const int CLASS_NAME_MAX = 64;

// Read whole; a real settings file holds some dozen lines.
const size_t SETTINGS_FILE_BOUND = 4u << 20;

// The settings file through the reading door: one in place of it that is no file (a named
// pipe) is refused, never waited on. Null when it cannot be read, why then naming it and the
// reason.
XrmDatabase readSettings(const char* path, std::string* why = nullptr)
{
    std::string text;
    return RDreadWhole(path, SETTINGS_FILE_BOUND, text, why) ? XrmGetStringDatabase(text.c_str())
                                                             : nullptr;
}

void copyOut(const char* text, char* value, int size)
{
    if (size <= 0)
        return;
    strncpy(value, text, size - 1);
    value[size - 1] = 0;
}

// Writes one value as the resource manager's file reader expects it: a leading blank, a
// backslash, a line end and control characters are escaped.
void writeValue(FILE* out, const char* s)
{
    if (*s == ' ' || *s == '\t')
        fputc('\\', out);
    for (; *s; s++) {
        unsigned char c = (unsigned char)*s;
        if (c == '\n') {
            fputs("\\n", out);
            if (s[1])
                fputs("\\\n", out);
        } else if (c == '\\') {
            fputs("\\\\", out);
        } else if ((c < ' ' && c != '\t') || (c >= 0x7f && c < 0xa0)) {
            fprintf(out, "\\%03o", c);
        } else {
            fputc(c, out);
        }
    }
}

Bool writeEntry(XrmDatabase*, XrmBindingList bindings, XrmQuarkList quarks, XrmRepresentation*,
                XrmValue* value, XPointer closure)
{
    FILE* out = (FILE*)closure;
    for (int i = 0; quarks[i] != NULLQUARK; i++) {
        if (bindings[i] == XrmBindLoosely)
            fputc('*', out);
        else if (i > 0)
            fputc('.', out);
        fputs(XrmQuarkToString(quarks[i]), out);
    }
    fputs(":\t", out);
    writeValue(out, value->addr ? (const char*)value->addr : "");
    fputc('\n', out);
    return False;
}

// Writes the database through the save door (a settings file made here is its owner's alone);
// 0 with why set when the save failed, and the old file is then as it was.
int writeDatabase(XrmDatabase db, const char* path, char* why, int size)
{
    _SaveDoor* save = SAVEDOORopen(path, SAVEDOOR_PRIVATE, why, size);
    if (!save)
        return 0;
    XrmQuark empty = NULLQUARK;
    XrmEnumerateDatabase(db, &empty, &empty, XrmEnumAllLevels, writeEntry,
                         (XPointer)SAVEDOORstream(save));
    return SAVEDOORcommit(save, why, size) == 0;
}

// The backup of the settings file, saved as the file itself is: a new backup is its owner's
// alone, as the settings it copies. A backup that fails is no reason not to save.
void writeBackup(const char* path, const char* backup)
{
    _SaveDoor* save = SAVEDOORopen(backup, SAVEDOOR_PRIVATE, nullptr, 0);
    if (save && OSfcatFile(path, SAVEDOORstream(save)) == 0)
        SAVEDOORcommit(save, nullptr, 0);
    else if (save)
        SAVEDOORabandon(save);
}

} // namespace

const char* Pg::_settingsPath(char* buffer, int size, const char* suffix)
{
    const char* home = OSgetenv("HOME");
    if (!home || snprintf(buffer, size, "%s/.Xjqr%s", home, suffix) >= size)
        return nullptr;
    return buffer;
}

void Pg::_readSettingsFile()
{
    char path[4096];
    if (settingsRefused || !_settingsPath(path, sizeof path, ""))
        return;
    std::string why;
    resourceDb = readSettings(path, &why);
    // No settings file yet is the usual start; one there that cannot be read is said.
    settingsRefused = !resourceDb && errno != ENOENT && errno != ENOTDIR;
    if (settingsRefused)
        ERRraise(err, ENGINE_ERR_FILE_UNREADABLE, why.c_str());
}

char* Pg::getResource(const char* name, char* value, int size)
{
    if (!name || !display)
        return nullptr;
    if (!resourceDb)
        _readSettingsFile();
    if (resourceDb) {
        char key[1024];
        snprintf(key, sizeof key, "%s.%s", instanceName, name);
        char* type = nullptr;
        XrmValue found;
        if (XrmGetResource(resourceDb, key, key, &type, &found) && found.addr) {
            copyOut(found.addr, value, size);
            return value;
        }
    }
    char resClass[CLASS_NAME_MAX];
    copyOut(name, resClass, sizeof resClass);
    resClass[0] = strXtab_upper[(unsigned char)resClass[0]];
    String result = nullptr;
    XtResource resource = {(String)name,         resClass, (String)XtRString, sizeof(String), 0,
                           (String)XtRImmediate, nullptr};
    XtGetApplicationResources(shell, &result, &resource, 1, nullptr, 0);
    if (!result)
        return nullptr;
    copyOut(result, value, size);
    return value;
}

int Pg::getResource(const char* name, int* value)
{
    char text[NUMBER_TEXT_MAX];
    int number = 0;
    if (getResource(name, text, sizeof text)) {
        if (!strcasecmp(text, "TRUE"))
            number = 1;
        else if (strcasecmp(text, "FALSE"))
            number = (int)strtol(text, nullptr, 10);
    }
    if (value)
        *value = number;
    return number;
}

void Pg::setResource(const char* name, const char* value)
{
    num_count++;
    if (name && value && display) {
        char key[1024];
        snprintf(key, sizeof key, "%s.%s", instanceName, name);
        XrmPutStringResource(&resourceDb, key, value);
    }
    if (num_count % SETTINGS_SAVE_EVERY == 0)
        _saveResources();
}

void Pg::setResource(const char* name, int value)
{
    char text[NUMBER_TEXT_MAX];
    snprintf(text, sizeof text, "%d", value);
    setResource(name, text);
}

int Pg::_saveResources()
{
    if (!resourceDb)
        return 1;
    char path[4096], backup[4096];
    if (!_settingsPath(path, sizeof path, "") || !_settingsPath(backup, sizeof backup, ".old")) {
        ERRraise(err, PG_ERR_SETTINGS_NOT_SAVED, "$HOME/.Xjqr", "HOME is not set");
        return 0;
    }
    if (OSfile(path) == 1)
        writeBackup(path, backup);
    XrmDatabase merged = readSettings(path);
    XrmMergeDatabases(resourceDb, &merged);
    resourceDb = merged;
    char why[SAVEDOOR_WHY_MAX];
    if (writeDatabase(resourceDb, path, why, sizeof why))
        return 1;
    ERRraise(err, PG_ERR_SETTINGS_NOT_SAVED, path, SAVEDOORreason(why, path));
    return 0;
}

void Pg::setDataDir(char* dir)
{
    OSfree(dataDir);
    dataDir = dir ? strmake(dir) : nullptr;
}

const char* Pg::lookupString(int number, char keep)
{
    if (keep && !stringTable) {
        stringPool = STRPOOLnew(0);
        stringTable = HASHnew(64);
    }
    if (stringTable) {
        const char* cached = (const char*)HASHfind(stringTable, number);
        if (cached)
            return cached;
    }
    char* text = nullptr;
    ERRmessage(err, number, &text, nullptr);
    if (!keep || !stringTable || !text)
        return text;
    char* copy = STRPOOLadd(stringPool, text, nullptr);
    if (copy)
        HASHadd(stringTable, number, copy);
    return copy ? copy : text;
}
