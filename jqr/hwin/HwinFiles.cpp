// The history window's files: a private and a public directory, the file dialog over them,
// and saving, reading and removing history files.
#include <stdio.h>
#include <string.h>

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
    // The public folder lies under a base other users may share: made or taken only as the
    // user's own, or it lists nothing and takes no file.
    char why[PATH_BUFSIZE + 256];
    if (_currentDir[0] && priv && OSfile(_currentDir) != 2)
        OSmkdir(_currentDir);
    else if (_currentDir[0] && !priv && OWNDIRmake(_currentDir, 0755, why, sizeof why) != 0) {
        showError(ENGINE_ERR_FOLDER_REFUSED, why);
        _currentDir[0] = '\0';
    }
    _Ilist* names = ILISTnew(1, 1, nullptr, nullptr);
    DIR* listing = names && _currentDir[0] ? OSopenDirectory(_currentDir) : nullptr;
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

bool Hwin::_path(char* path, size_t size)
{
    // A name that climbs out of the directory is no file of it.
    if (!_currentDir[0] || !_fileName[0] || strchr(_fileName, '/') || !strcmp(_fileName, "..") ||
        !strcmp(_fileName, "."))
        return false;
    return PATHsnprintf(path, (int)size, PATH_JOIN, _currentDir, _fileName) != nullptr;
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
    if (!_path(path, sizeof path) || HISTsave(_history, path) != 0) {
        showError(ENGINE_ERR_FILE_UNWRITABLE, _path(path, sizeof path) ? path : _fileName);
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
    if (!_path(path, sizeof path) || OSrm(path) < 0)
        showError(ENGINE_ERR_FILE_NOT_REMOVED, _path(path, sizeof path) ? path : _fileName);
    _fileName[0] = '\0';
}
