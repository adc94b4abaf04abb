// The history window's files: a private and a public directory, the file dialog over them,
// and saving, reading and removing history files.
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "jqr/hwin/Hwin.h"
#include "jqr/mgr/MgrDialog.h"
#include "jqr/mgr/MgrSelection.h"
#include "jqr/pg/Pg.h"
#include "platform/ostrel/owndir.h"

namespace {

enum { PATH_JOIN = 0, PATH_PUBLIC = 71, PATH_PRIVATE = 72 };
enum { MODE_SAVE_AS = 1, MODE_OPEN = 2, MODE_REMOVE = 3 };

void offer(const char* name, void* names)
{
    ILISTaddByFName(static_cast<_Ilist*>(names), name, nullptr);
}

} // namespace

void Hwin::open()
{
    if (_history)
        _fileDialogFor(LWIN_MSG_OPEN_LIST, MODE_OPEN);
}

void Hwin::save()
{
    if (_history)
        _fileDialogFor(LWIN_MSG_SAVE_LIST_AS, MODE_SAVE_AS);
}

void Hwin::_askRemove()
{
    _fileDialogFor(LWIN_MSG_REMOVE_LIST, MODE_REMOVE);
}

void Hwin::_fileDialogFor(int label, int mode)
{
    _fileMode = mode;
    _changeDir(-1);
    _selection->setEntryLabel(label);
    _fileDialog->setTitleOfLabel(label);
    _fileDialog->map();
}

void Hwin::_changeDir(int kind)
{
    if (kind >= 0)
        _dirKind = kind;
    bool priv = _dirKind == HWIN_PRIVATE_PATH;
    const char* base = priv ? _privateBase : _publicBase;
    char dir[PATH_BUFSIZE];
    _currentDir[0] = '\0';
    if (base && PATHsprintf(dir, priv ? PATH_PRIVATE : PATH_PUBLIC, base) &&
        strlen(dir) < sizeof _currentDir)
        strcpy(_currentDir, dir);
    // The public folder is shared by the users of the base, each with a folder of its own in it:
    // one not to be shared lists nothing and takes no file. Other users' lists are offered as
    // "<login>/<name>".
    if (_currentDir[0] && priv && OSfile(_currentDir) != 2)
        OSmkdir(_currentDir);
    int own = _currentDir[0] && !priv ? _publicFolder() : -1;
    if (own >= 0)
        close(own);
    else if (!priv)
        _currentDir[0] = '\0';
    _Ilist* names = ILISTnew(1, 1, nullptr, nullptr);
    if (names && !priv && _currentDir[0])
        OWNDIRforEachShared(_currentDir, offer, names);
    DIR* listing = names && priv && _currentDir[0] ? OSopenDirectory(_currentDir) : nullptr;
    if (listing) {
        while (const char* name = OSnextFile(listing, 1))
            ILISTaddByFName(names, name, nullptr);
        OScloseDirectory(listing);
    }
    _selection->setList(names);
    ILISTdestroy(names);
    _selection->setListLabel(priv ? HWIN_MSG_PRIVATE_HISTORY_FILES : HWIN_MSG_PUBLIC_HISTORY_FILES);
}

void Hwin::_fileAnswer(const char* text, int ok)
{
    _fileDialog->unmap();
    if (!ok || !text || !*text)
        return;
    snprintf(_fileName, sizeof _fileName, "%s", text);
    if (_fileMode == MODE_SAVE_AS)
        _saveFile();
    else if (_fileMode == MODE_OPEN)
        _loadFile();
    else if (_fileMode == MODE_REMOVE)
        _removeFile();
}

// The user's own folder in the public one, held open; -1 when it is refused (said in a box).
int Hwin::_publicFolder()
{
    char why[PATH_BUFSIZE + 512];
    int own = OWNDIRmine(_currentDir, 01777, 0755, why, sizeof why);
    if (own < 0)
        showError(ENGINE_ERR_FOLDER_REFUSED, why);
    return own;
}

bool Hwin::_path(char* path, size_t size)
{
    if (!_currentDir[0] || !_fileName[0])
        return false;
    if (_dirKind != HWIN_PRIVATE_PATH)
        return OWNDIRsharedPath(_currentDir, _fileName, path, (int)size) == 1;
    // A name that climbs out of the directory is no file of it.
    if (strchr(_fileName, '/') || !strcmp(_fileName, "..") || !strcmp(_fileName, "."))
        return false;
    return PATHsnprintf(path, (int)size, PATH_JOIN, _currentDir, _fileName) != nullptr;
}

// Only the user's own lists are written or removed: in the public folder, through the user's
// folder held open, so that the file lands in the folder checked.
bool Hwin::_own(char* path, size_t size)
{
    return !strchr(_fileName, '/') && _path(path, size);
}

void Hwin::_setTitle(const char* name)
{
    // The name may be a catalogue text, whose buffer the next lookup reuses.
    std::string shown = name ? name : "";
    char title[512];
    snprintf(title, sizeof title, WinBase::pg->lookupString(HWIN_MSG_HISTORY, 0), shown.c_str());
    setWindowTitle(title);
}

void Hwin::_saveFile()
{
    char path[PATH_BUFSIZE];
    if (!_own(path, sizeof path)) {
        showError(ENGINE_ERR_FILE_UNWRITABLE, _fileName);
        return;
    }
    bool shared = _dirKind != HWIN_PRIVATE_PATH;
    int folder = shared ? _publicFolder() : AT_FDCWD;
    if (folder == -1)
        return;
    int failed = HISTsave(_history, shared ? _fileName : path, folder);
    if (shared)
        close(folder);
    if (failed) {
        showError(ENGINE_ERR_FILE_UNWRITABLE, path);
        return;
    }
    _setTitle(_fileName);
}

void Hwin::_loadFile()
{
    char path[PATH_BUFSIZE];
    if (!_path(path, sizeof path)) {
        showError(ENGINE_ERR_FILE_UNREADABLE, _fileName);
        return;
    }
    // The file is read into a list of its own, so that a failure leaves the shown one whole.
    _Hist* read = HISTnew(HISTinqName(_history));
    if (!read || HISTload(read, path) != 0) {
        HISTdestroy(read);
        showError(ENGINE_ERR_FILE_UNREADABLE, path);
        return;
    }
    HISTdestroy(_history);
    _history = read;
    _setTitle(_fileName);
    _refill();
}

void Hwin::_removeFile()
{
    char path[PATH_BUFSIZE];
    if (!_own(path, sizeof path) || OSrm(path) < 0)
        showError(ENGINE_ERR_FILE_NOT_REMOVED, _own(path, sizeof path) ? path : _fileName);
    _fileName[0] = '\0';
}
