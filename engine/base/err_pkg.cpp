// Error package handles, routing, and the package's one-time initialisation.
#include <stdlib.h>
#include <string.h>

#include "engine/base/err_private.h"
#include "engine/base/os.h"

ErrShared _errShared;

_Err* ERRnew(const char* name)
{
    if (!name || !*name)
        fputs("ERR: NULL or blank passed to ERRnew.\n", stderr);
    _Err* err = (_Err*)OScalloc(sizeof *err);
    if (!err)
        return nullptr;
    size_t n = name ? strlen(name) : 0;
    err->name = (char*)OSmalloc(n + 1);
    if (!err->name) {
        OSfree(err);
        return nullptr;
    }
    memcpy(err->name, name ? name : "", n + 1);
    err->coreDumpLevel = ERR_CORE_DUMP_LEVEL;
    return err;
}

void ERRdestroy(_Err* err)
{
    if (!err)
        return;
    ERRtellLeftOut(err);
    OSfree(err->name);
    OSfree(err);
}

const char* ERRpackageName(_Err* err)
{
    return err ? err->name : nullptr;
}

void ERRsetCoreDumpLevel(_Err* err, int level)
{
    if (err)
        err->coreDumpLevel = level;
}

void ERRsetPackageCallback(_Err* err, ERRcontextProc callback, void* data)
{
    if (!err)
        return;
    err->context = callback;
    err->contextData = data;
}

void ERRrouteErrors(_Err*, FILE* log)
{
    _ERRinit();
    _errShared.log = log;
    _errShared.routed = true;
}

void ERRsetMessageCallback(_Err*, ERRmessageProc callback, void* data)
{
    _errShared.callback = callback;
    _errShared.callbackData = data;
}

int ERRgetMessageCallback(_Err*, ERRmessageProc* callback, void** data)
{
    if (callback)
        *callback = _errShared.callback;
    if (data)
        *data = _errShared.callbackData;
    return 1;
}

// A catalogue path that would not fit is refused: the catalogue is then missing.
static void setCatalogue(char* target, const char* path, int row)
{
    if (!path) {
        PATHsnprintf(target, PATH_BUFSIZE, row, OSgetDataDir());
        return;
    }
    if (strlen(path) >= PATH_BUFSIZE)
        target[0] = '\0';
    else
        strcpy(target, path);
}

void ERRsetLookupFile(_Err*, const char* path)
{
    setCatalogue(_errShared.errorFile, path, 52);
}

void ERRsetMessageFile(_Err*, const char* path)
{
    setCatalogue(_errShared.messageFile, path, 53);
}

static char* copyText(const char* text)
{
    size_t n = strlen(text) + 1;
    char* copy = (char*)OSmalloc(n);
    if (copy)
        memcpy(copy, text, n);
    return copy;
}

static void _ERRcleanup(void)
{
    for (char*& label : _errShared.labels) {
        OSfree(label);
        label = nullptr;
    }
    _errShared.initialised = false;
}

int _ERRinit(void)
{
    if (_errShared.initialised)
        return 1;
    // A stream chosen with ERRrouteErrors is kept even before the data directory is known.
    if (!_errShared.routed)
        _errShared.log = stderr;
    // Without a data directory the labels come from a catalogue set by its path (a context
    // that does not initialise the runtime base sets its own).
    if (*OSgetDataDir())
        ERRsetLookupFile(nullptr, nullptr);
    else if (!*_errShared.errorFile)
        return 0;
    _errShared.labels[0] = copyText("");
    // Errors 3 to 6 label the classes 2000 to 8000.
    for (int i = 1; i < ERR_LABELS; ++i)
        _errShared.labels[i] =
            copyText(ERRlookup(nullptr, ERR_LABEL_WARNING - 1 + i, nullptr, nullptr));
    OSregisterCleanupProc(_ERRcleanup);
    _errShared.initialised = true;
    return 1;
}

const char* _ERRlabel(int messageClass)
{
    int cls = messageClass < 0 ? 0 : (messageClass > 8000 ? 8000 : messageClass);
    const char* label = _errShared.labels[cls / 2000];
    return label ? label : "";
}
