// The annotation list's files: filter-group files in a private or a public directory, exports
// of the working copy, and the check for unsaved groups.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <functional>

#include <Xm/Protocols.h>

#include "engine/annot/ann.h"
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "jqr/awin/Awin.h"
#include "jqr/awin/AwinGroups.h"
#include "jqr/awin/awin_private.h"
#include "jqr/ctl/CtlList.h"
#include "jqr/dialog/DialogMessage.h"
#include "jqr/mgr/MgrDialog.h"
#include "jqr/mgr/MgrRadiobox.h"
#include "jqr/mgr/MgrSelection.h"
#include "jqr/pg/Pg.h"
#include "platform/ostrel/owndir.h"
#include "platform/ostrel/savedoor.h"

namespace {

enum { ANSWER_YES = 1, ANSWER_NO = 4 };

void _AWINhandleFile(Mgr*, void* window, char* name, int ok)
{
    static_cast<Awin*>(window)->_fileAnswer(name, ok);
}

struct CheckAnswer {
    int button = -1;
    Awin* window;
};

void _AWINcheckSaveHandle(_DialogReturnStruct* reply, void* data)
{
    CheckAnswer* answer = static_cast<CheckAnswer*>(data);
    answer->button = reply->button;
    answer->window->_question = nullptr;
    answer->window->_waiting = 0;
    delete reply->dialog;
}

void _AWINoffer(const char* name, void* names)
{
    ILISTaddByFName(static_cast<_Ilist*>(names), name, nullptr);
}

// Closed by the window manager, the file dialog is cancelled: a wait for it ends.
void _AWINfileDialogClosed(Widget, XtPointer window, XtPointer)
{
    static_cast<Awin*>(window)->_fileAnswer(nullptr, 0);
}

} // namespace

void Awin::_buildFileDialog()
{
    Pg* pg = WinBase::pg;
    _fileDialog = new MgrDialog("dialog", pg, this, 1);
    _selection = new MgrSelection("selection", pg, _fileDialog);
    _selection->setListVisibleItemCount(6);
    _selection->manageText();
    _selection->addCallback(0, _AWINhandleFile, this);
    _fileBox = new MgrRadiobox("box", pg, _fileDialog, MGR_HORIZONTAL);
    _fileDialog->attachTopToForm(_selection, -1);
    _fileDialog->attachLeftToForm(_selection, -1);
    _fileDialog->attachRightToForm(_selection, -1);
    _fileDialog->attachTopToSister(_fileBox, _selection, -1);
    _fileDialog->attachLeftToForm(_fileBox, -1);
    _fileDialog->attachBottomToForm(_fileBox, -1);
    _selection->map();
    _fileBox->map();
    startGen(nullptr, nullptr, _fileBox);
    loadFile("awin1");
    Widget shell = XtParent(_fileDialog->widget);
    Atom close = XmInternAtom(XtDisplay(shell), (char*)"WM_DELETE_WINDOW", False);
    XmAddWMProtocolCallback(shell, close, _AWINfileDialogClosed, this);
}

void Awin::_manageFileDialog(int label, int mode)
{
    _fileMode = mode;
    if (mode == AWIN_FILE_EXPORT) {
        _fileBox->unmap();
        _handleFileDir(AWIN_EXPORT);
    } else {
        _fileBox->map();
        _handleFileDir(MenuBuilder::getState(AWIN_PUBLIC_FILTER) ? AWIN_PUBLIC_FILTER
                                                                 : AWIN_PRIVATE_FILTER);
    }
    _selection->setEntryLabel(label);
    _fileDialog->setTitleOfLabel(label);
    _fileDialog->map();
}

void Awin::_handleFileDir(int which)
{
    int label = 0;
    if (which == AWIN_PRIVATE_FILTER) {
        _currentDir = _privateDir;
        label = AWIN_MSG_PRIVATE_FILTER_GROUPS;
    } else if (which == AWIN_PUBLIC_FILTER) {
        _currentDir = _publicDir;
        label = AWIN_MSG_PUBLIC_FILTER_GROUPS;
    } else if (which == AWIN_EXPORT) {
        _currentDir = _exportDir;
        label = AWIN_MSG_EXPORTS;
    }
    // A folder refused lists nothing and takes no file.
    if (!_currentDir.empty() && !_folderReady(_currentDir))
        _currentDir.clear();
    _Ilist* names = ILISTnew(1, 1, nullptr, nullptr);
    // Other users' public groups are offered as "<login>/<name>"; exports are the user's alone.
    std::string listed =
        _currentDir == _exportDir ? _currentDir + "/" + OWNDIRlogin() : _currentDir;
    if (names && _currentDir == _publicDir)
        OWNDIRforEachShared(_currentDir.c_str(), _AWINoffer, names);
    DIR* dir = names && !_currentDir.empty() && _currentDir != _publicDir
                   ? OSopenDirectory(listed.c_str())
                   : nullptr;
    if (dir) {
        while (const char* name = OSnextFile(dir, 1))
            ILISTaddByFName(names, name, nullptr);
        OScloseDirectory(dir);
    }
    _selection->setList(names);
    ILISTdestroy(names);
    if (label)
        _selection->setListLabel(label);
}

void Awin::_fileAnswer(const char* name, int ok)
{
    _fileDialog->unmap();
    _fileCancelled = !ok || !name || !*name;
    if (!_fileCancelled) {
        if (_fileMode == AWIN_FILE_OPEN)
            _open(name);
        else if (_fileMode == AWIN_FILE_SAVE)
            _save(name);
        else if (_fileMode == AWIN_FILE_REMOVE)
            _remove(name);
        else if (_fileMode == AWIN_FILE_EXPORT)
            _export(name);
    }
    _waiting = 0;
}

// The private folder is made as it is; the public and export folders are shared by the users
// of a base, each with a folder of its own in them, the exports private.
bool Awin::_folderReady(const std::string& dir)
{
    if (dir == _privateDir) {
        OSmkdir(dir.c_str());
        return true;
    }
    int own = _ownFolder(dir);
    if (own < 0)
        return false;
    close(own);
    return true;
}

// The user's own folder in a shared one, held open; -1 when it is refused (said in a box).
int Awin::_ownFolder(const std::string& dir)
{
    char why[SAVEDOOR_WHY_MAX];
    int own = OWNDIRmine(dir.c_str(), 01777, dir == _exportDir ? 0700 : 0755, why, sizeof why);
    if (own < 0)
        showError(ENGINE_ERR_FOLDER_REFUSED, why);
    return own;
}

std::string Awin::_filePath(const std::string& dir, const char* name)
{
    char path[4096];
    if (!dir.empty() && dir != _privateDir && name && (dir == _publicDir || !strchr(name, '/')))
        return OWNDIRsharedPath(dir.c_str(), name, path, sizeof path) ? path : "";
    // A name that climbs out of the directory is no file of it.
    if (dir.empty() || !name || !*name || strchr(name, '/') || !strcmp(name, "..") ||
        !strcmp(name, "."))
        return std::string();
    return dir + "/" + name;
}

// Writes the user's own file name of dir: in a shared folder, through the user's folder held
// open, so that the file lands in the folder checked. False when refused (said in a box).
bool Awin::_writeOwn(const std::string& dir, const char* name,
                     const std::function<bool(const char*, int)>& write)
{
    std::string path = _filePath(dir, name);
    bool shared = dir != _privateDir;
    if (path.empty() || (shared && strchr(name, '/'))) {
        showError(LWIN_ERR_LIST_UNWRITABLE, name);
        return false;
    }
    int folder = shared ? _ownFolder(dir) : AT_FDCWD;
    if (folder == -1)
        return false;
    bool written = write(shared ? name : path.c_str(), folder);
    if (shared)
        close(folder);
    return written;
}

bool Awin::_open(const char* name)
{
    std::string path = _filePath(_currentDir, name);
    std::vector<AwinGroup> read;
    if (path.empty() || !AWINreadGroups(path.c_str(), &read)) {
        showError(LWIN_ERR_LIST_UNREADABLE, path.empty() ? name : path.c_str());
        return false;
    }
    _groups.clear();
    _Ilist* names = ILISTnew(0, 1, nullptr, nullptr);
    for (const AwinGroup& group : read) {
        _groups[group.name] = AWINcomposeFilter(group.filter);
        if (names)
            ILISTaddL(names, group.name.c_str(), nullptr);
    }
    _builtInGroups();
    setListItems(names);
    ILISTdestroy(names);
    _groupFile = name;
    _groupDir = _currentDir;
    setLabel(("\"" + _groupFile + "\"").c_str());
    _modified = 0;
    return true;
}

bool Awin::_save(const char* name)
{
    // A file keeps the directory it came from, whatever the dialog showed since.
    std::string dir = name == _groupFile && !_groupDir.empty() ? _groupDir : _currentDir;
    std::string path = _filePath(dir, name);
    std::vector<AwinGroup> groups;
    for (const std::string& group : _userGroups()) {
        AwinGroup g;
        g.name = group;
        AWINparseFilter(_groups[group].c_str(), &g.filter);
        groups.push_back(g);
    }
    if (dir == _privateDir && !_folderReady(dir))
        return false;
    bool written = _writeOwn(dir, name, [&](const char* file, int folder) {
        char why[SAVEDOOR_WHY_MAX] = "";
        if (AWINwriteGroups(file, groups, why, sizeof why, folder))
            return true;
        showError(LWIN_ERR_LIST_UNWRITABLE, why);
        return false;
    });
    if (!written)
        return false;
    _groupFile = name;
    _groupDir = dir;
    setLabel(("\"" + _groupFile + "\"").c_str());
    _modified = 0;
    return true;
}

bool Awin::_remove(const char* name)
{
    // Only the user's own files are removed.
    std::string path = name && strchr(name, '/') ? "" : _filePath(_currentDir, name);
    if (path.empty() || OSfileAccess(path.c_str(), 2) < 0) {
        showError(AWIN_ERR_NOT_WRITABLE, path.empty() ? name : path.c_str());
        return false;
    }
    if (OSrm(path.c_str()) < 0) {
        showError(ENGINE_ERR_FILE_NOT_REMOVED, path.c_str());
        return false;
    }
    std::string label = std::string("\"") + WinBase::pg->lookupString(TOC_MSG_NO_TITLE, 0) + "\"";
    setLabel(label.c_str());
    return true;
}

bool Awin::_export(const char* name)
{
    if (_exportDir.empty()) {
        showError(SGM_ERR_NOT_A_DIRECTORY, _exportDir.c_str());
        return false;
    }
    return _writeOwn(_exportDir, name, [&](const char* file, int folder) {
        if (_annots && ANNOTsave(_annots, file, ANNOT_MASK_ALL, folder) == 0)
            return true;
        showError(LWIN_ERR_LIST_UNWRITABLE, _filePath(_exportDir, name).c_str());
        return false;
    });
}

bool Awin::_saveCheck(bool closing)
{
    Pg* pg = WinBase::pg;
    char text[512];
    std::string shown = _groupFile.empty() ? pg->lookupString(TOC_MSG_NO_TITLE, 0) : _groupFile;
    snprintf(text, sizeof text, pg->lookupString(AWIN_MSG_SAVE_CHANGED_GROUPS, 0),
             ("\"" + shown + "\"").c_str());
    DialogMessage* question =
        new DialogMessage(pg, (char*)"check_dialog", (char*)"Check", DIALOG_QUESTION,
                          closing ? DIALOG_YES_NO : DIALOG_YES_NO_CANCEL, this);
    question->setMessage(text);
    CheckAnswer answer;
    answer.window = this;
    delete _question;
    _question = question;
    question->popup(-1, -1, _AWINcheckSaveHandle, &answer);
    // Deleted meanwhile, the window has nothing more to do.
    if (!_waitSynchDialog())
        return false;
    if (answer.button == ANSWER_NO) {
        _modified = 0;
        return true;
    }
    if (answer.button != ANSWER_YES)
        return false;
    if (!_groupFile.empty())
        return _save(_groupFile.c_str());
    _manageFileDialog(AWIN_MSG_SAVE_GROUPS_AS, AWIN_FILE_SAVE);
    if (!_waitSynchDialog())
        return false;
    // Only a save that went through lets the pending action drop the groups.
    return !_fileCancelled && !_modified;
}
