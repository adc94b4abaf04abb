// The lookup panel's query-list files: one entry a line, in list order, in the private or the
// public directory.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/base/str.h"
#include "jqr/ctl/CtlList.h"
#include "jqr/lwin/Lwin.h"
#include "jqr/lwin/LwinEntry.h"
#include "jqr/mgr/MgrDialog.h"
#include "jqr/mgr/MgrSelection.h"
#include "jqr/pg/Pg.h"
#include "platform/ostrel/owndir.h"
#include "platform/ostrel/savedoor.h"

namespace {

enum { FILE_OPEN = 1, FILE_SAVE = 2, FILE_REMOVE = 3 };

void copyName(char* to, const char* name)
{
    snprintf(to, 256, "%s", name);
}

void offer(const char* name, void* names)
{
    ILISTaddByFName(static_cast<_Ilist*>(names), name, nullptr);
}

} // namespace

void Lwin::open()
{
    _manageFileDialog(LWIN_MSG_OPEN_LIST, FILE_OPEN);
}

void Lwin::save()
{
    if (_listFile[0])
        _save(_listFile);
    else
        _manageFileDialog(LWIN_MSG_SAVE_LIST, FILE_SAVE);
}

void Lwin::saveAs()
{
    _manageFileDialog(LWIN_MSG_SAVE_LIST_AS, FILE_SAVE);
}

void Lwin::remove()
{
    _manageFileDialog(LWIN_MSG_REMOVE_LIST, FILE_REMOVE);
}

void Lwin::_manageFileDialog(int entryLabel, int mode)
{
    _fileMode = mode;
    _handleFileDir(-1);
    _fileSelection->setEntryLabel(entryLabel);
    _fileDialog->setTitleOfLabel(entryLabel);
    _fileDialog->map();
}

void Lwin::_handleFileDir(int which)
{
    if (which == 0)
        _currentDir = _privateDir;
    else if (which == 1)
        _currentDir = _publicDir;
    _Ilist* names = ILISTnew(1, 1, nullptr, nullptr);
    bool ready = names && _folderReady();
    // Other users' public lists are offered as "<login>/<name>".
    if (ready && _currentDir == _publicDir)
        OWNDIRforEachShared(_currentDir, offer, names);
    DIR* dir = ready && _currentDir == _privateDir ? OSopenDirectory(_currentDir) : nullptr;
    if (dir) {
        while (const char* name = OSnextFile(dir, 1))
            ILISTaddByFName(names, name, nullptr);
        OScloseDirectory(dir);
    }
    _fileSelection->setList(names);
    ILISTdestroy(names);
    if (which >= 0)
        _fileSelection->setListLabel(which == 0 ? LWIN_MSG_PRIVATE_LISTS : LWIN_MSG_PUBLIC_LISTS);
}

void Lwin::_handleFile(const char* name, int confirmed)
{
    _fileDialog->unmap();
    if (!confirmed)
        return;
    if (_fileMode == FILE_OPEN)
        _open(name);
    else if (_fileMode == FILE_SAVE)
        _save(name);
    else if (_fileMode == FILE_REMOVE)
        _remove(name);
}

// The private folder is made as it is; the public one is shared by the users of a base, each
// with a folder of its own in it.
bool Lwin::_folderReady()
{
    if (!*_currentDir)
        return false;
    if (_currentDir == _privateDir) {
        OSmkdir(_currentDir);
        return true;
    }
    int own = _publicFolder();
    if (own < 0)
        return false;
    close(own);
    return true;
}

// The user's own folder in the public one, held open; -1 when it is refused (said in a box).
int Lwin::_publicFolder()
{
    char why[SAVEDOOR_WHY_MAX];
    int own = OWNDIRmine(_publicDir, 01777, 0755, why, sizeof why);
    if (own < 0)
        ERRraise(MgrForm::pg->err, ENGINE_ERR_FOLDER_REFUSED, why);
    return own;
}

bool Lwin::_filePath(const char* name, char* path, size_t size)
{
    // Without a directory the name alone would be taken from the working directory or "/".
    if (!_currentDir || !*_currentDir || !name || !*name)
        return false;
    if (_currentDir == _publicDir)
        return OWNDIRsharedPath(_publicDir, name, path, (int)size) == 1;
    int length = snprintf(path, size, "%s%c%s", _currentDir, '/', name);
    return length > 0 && (size_t)length < size;
}

void Lwin::_open(const char* name)
{
    if (name && *name)
        copyName(_listFile, name);
    char path[1024];
    if (!_folderReady())
        return;
    FILE* in = _filePath(name, path, sizeof path) ? OSfopen(path, "r") : nullptr;
    if (!in) {
        ERRraise(MgrForm::pg->err, LWIN_ERR_LIST_UNREADABLE,
                 _filePath(name, path, sizeof path) ? path : name);
        return;
    }
    _Ilist* entries = ILISTnew(0, 1, nullptr, nullptr);
    bool text = !entries || LWINreadEntries(in, entries);
    OSfclose(in);
    // A damaged file leaves the list as it was.
    if (text)
        setListItems(entries);
    else
        ERRraise(MgrForm::pg->err, LWIN_ERR_LIST_UNREADABLE, path);
    ILISTdestroy(entries);
}

void Lwin::_save(const char* name)
{
    if (name && *name)
        copyName(_listFile, name);
    char path[1024];
    if (!_filePath(name, path, sizeof path)) {
        ERRraise(MgrForm::pg->err, LWIN_ERR_LIST_UNWRITABLE, name ? name : "");
        return;
    }
    if (!_folderReady())
        return;
    // Only the user's own lists are written: in the public folder, through the user's folder
    // held open, so that the file lands in the folder checked.
    bool shared = _currentDir == _publicDir;
    if (shared && strchr(name, '/')) {
        ERRraise(MgrForm::pg->err, LWIN_ERR_LIST_UNWRITABLE, name);
        return;
    }
    int folder = shared ? _publicFolder() : AT_FDCWD;
    if (folder == -1)
        return;
    char why[SAVEDOOR_WHY_MAX] = "";
    _Ilist* entries = ILISTnew(0, 1, nullptr, nullptr);
    bool saved = entries && _list->getItems(entries) &&
                 LWINsaveEntries(shared ? name : path, entries, why, sizeof why, folder);
    ILISTdestroy(entries);
    if (shared)
        close(folder);
    if (!saved)
        ERRraise(MgrForm::pg->err, LWIN_ERR_LIST_UNWRITABLE, *why ? why : path);
}

void Lwin::_remove(const char* name)
{
    char path[1024];
    if (!_folderReady())
        return;
    bool others = _currentDir == _publicDir && name && strchr(name, '/');
    if (others || !_filePath(name, path, sizeof path) || OSrm(path) < 0)
        ERRraise(MgrForm::pg->err, ENGINE_ERR_FILE_NOT_REMOVED,
                 _filePath(name, path, sizeof path) ? path
                 : name                             ? name
                                                    : "");
}
