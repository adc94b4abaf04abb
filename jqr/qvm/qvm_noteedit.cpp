// "jqr-note": a note annotation opened in a text window. The note file is a plain name inside
// the annotation directory of the note's owner; only the user's own notes can be edited and
// saved, and the file is read without following a link, so a note can show nothing but a
// regular file in that directory.
#include <fcntl.h>
#include <pwd.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>

#include <unistd.h>

#include <string>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/utlattr.h"
#include "engine/book/et.h"
#include "jqr/ctl/CtlScrolledText.h"
#include "jqr/edit/Edit.h"
#include "jqr/qvm/qvm_builtin.h"
#include "platform/ostrel/readdoor.h"
#include "platform/ostrel/savedoor.h"

namespace {

enum { NOTE_NEEDS_FRAME_WINDOW = 0x200, NOTE_VALUE = 64 };
// A note is a reader's remark typed in a text window: far past this it is no note.
const size_t NOTE_BOUND = 16u << 20;

struct NoteScript {
    Edit* editWindow;
    uint32_t noteStamp;
    unsigned long element;
    QvmViewId view;
    QvmExrefId exref;
    char noteFile[QVM_SCRATCH]; // empty for a note the user may only read
    // Where a save puts it: the book's annotation folder under the base, made and checked again
    // for each save and written relative to, so that the save lands in the folder checked.
    std::string base, book;
    unsigned mode;
};

std::string noteValue(const char* attributes, const char* name)
{
    char value[NOTE_VALUE];
    return attributes && UTILgetAttr(attributes, name, value, sizeof value, nullptr) ? value : "";
}

bool noteIsAlive(NoteScript* record)
{
    return record && record->noteStamp == QVM_STAMP_ALIVE;
}

// Loads the note file into the window; false when it cannot be read.
bool noteLoad(Edit* window, const char* path)
{
    std::string text;
    if (!_QVMreadNote(path, text))
        return false;
    window->text->load(text.data(), text.size());
    return true;
}

std::string noteWindowTitle(const std::string& title, const std::string& owner)
{
    return owner.empty() ? title : title + " (" + owner + ")";
}

void noteEditMessage(Edit* edit, EditMessage message, void* argument)
{
    auto* record = static_cast<NoteScript*>(edit->clientData);
    if (!noteIsAlive(record) || !record->view)
        return;
    _QvmContext* context = record->view->context;
    _QVMwindowDispatch(1);
    switch (message) {
    case EDIT_CLOSE:
        _QVMhandleNoteClose(record);
        break;
    case EDIT_HELP:
        _QVMshowHelpOn(context, static_cast<const char*>(argument));
        break;
    case EDIT_APPLICATION: {
        QvmGui* gui = _QVMbuildGUI(context, edit->text);
        _QVMcallApplicationCallback(context, 4, argument, record->view, gui, nullptr);
        OSfree(gui);
        break;
    }
    case EDIT_SAVE:
        _QVMsaveNote(record);
        break;
    }
    _QVMwindowDispatch(-1);
}

void noteCloseRequest(void* record)
{
    _QVMwindowDispatch(1);
    _QVMhandleNoteClose(record);
    _QVMwindowDispatch(-1);
}

void noteShowHide(QvmContextId, void* data, int show)
{
    auto* record = static_cast<NoteScript*>(data);
    if (!noteIsAlive(record) || !record->editWindow)
        return;
    show ? record->editWindow->map() : record->editWindow->unmap();
}

bool ownedBy(const char* path, const std::string& login)
{
    struct stat st;
    if (lstat(path, &st) != 0)
        return false;
    if (login == OSgetLoginId())
        return st.st_uid == geteuid();
    struct passwd* entry = getpwnam(login.c_str());
    return entry && st.st_uid == entry->pw_uid;
}

} // namespace

bool _QVMreadNote(const char* path, std::string& text, std::string* why)
{
    return RDreadWhole(path, NOTE_BOUND, text, why, RD_NO_LINK);
}

void* _QVMnoteConstruct(QvmViewId view, void*, QvmExrefId exref, unsigned long element,
                        const char* attributes)
{
    if (!view || !view->book || !view->context)
        return nullptr;
    _QvmContext* context = view->context;
    if (!context->pg)
        return nullptr;
    if ((context->flags & NOTE_NEEDS_FRAME_WINDOW) && !context->frameWindow) {
        ERRraise(context->err, QVM_ERR_NO_FRAME_WINDOW);
        return nullptr;
    }
    if (noteValue(attributes, "filename").empty()) {
        _QVMerrorBox(context, QVM_ERR_NOTE_ATTRIBUTE_MISSING, "filename");
        return nullptr;
    }
    auto* record = new NoteScript();
    if (!_QVMderiveNoteFilename(view->book, element, attributes, record->noteFile)) {
        // Absolute names, names with a directory part and foreign owners' odd names.
        _QVMerrorBox(context, QVM_ERR_NOTE_ATTRIBUTE_MISSING, "filename");
        delete record;
        return nullptr;
    }
    record->noteStamp = QVM_STAMP_ALIVE;
    record->view = view;
    record->element = element;
    record->exref = exref;
    std::string title = noteValue(attributes, "title"), owner = noteValue(attributes, "owner");
    bool isPublic = strcasecmp(noteValue(attributes, "genre").c_str(), "public") == 0;
    // The user's own note may have lost its directory; it is made again for the save. One
    // that is no longer the user's alone leaves the note to be read only.
    const char* base = isPublic ? context->publicDir : context->privateDir;
    const char* book = ETgetName(view->book->tree, (EtElement)element);
    record->base = base ? base : "";
    record->book = book ? book : "";
    record->mode = isPublic ? 0755 : 0700;
    int folder = owner == OSgetLoginId() && base && book
                     ? _QVMmakeAnnotDir(context, base, book, record->mode)
                     : -1;
    bool editable = folder >= 0;
    if (folder >= 0)
        close(folder);
    Edit* window = new Edit(context->pg, context->frameWindow, "note",
                            noteWindowTitle(title, owner).c_str(), noteEditMessage);
    record->editWindow = window;
    window->clientData = record;
    window->setEditable(editable);
    window->setInfo(owner.c_str(), view->book->alias, (EditAccess)(isPublic ? 1 : 0));
    // A file that is not the owner's was put there by someone else: its text is not shown
    // as the owner's.
    if (OSfile(record->noteFile) == 1 &&
        (!ownedBy(record->noteFile, owner) || !noteLoad(window, record->noteFile)))
        _QVMerrorBox(context, QVM_ERR_NOTE_UNREADABLE, record->noteFile);
    if (!editable)
        record->noteFile[0] = '\0';
    window->setCloseInfo(noteCloseRequest, record);
    window->map();
    if (exref)
        exref->showHide = noteShowHide;
    return record;
}

Edit* _QVMnoteWindow(void* data)
{
    auto* record = static_cast<NoteScript*>(data);
    return noteIsAlive(record) ? record->editWindow : nullptr;
}

void _QVMnoteRefresh(QvmViewId, void* data, QvmExrefId, unsigned long)
{
    auto* record = static_cast<NoteScript*>(data);
    if (!noteIsAlive(record) || !record->editWindow)
        return;
    record->editWindow->map();
    record->editWindow->raise();
}

void _QVMnoteDestroy(QvmViewId view, void* data, QvmExrefId, unsigned long)
{
    auto* record = static_cast<NoteScript*>(data);
    if (!noteIsAlive(record))
        return;
    record->noteStamp = QVM_STAMP_DEAD;
    Edit* window = record->editWindow;
    record->editWindow = nullptr;
    _QvmContext* context = view ? view->context : nullptr;
    if (window) {
        window->clientData = nullptr;
        _QVMreleaseWindow(context, window);
    }
    if (view && view->book && context)
        _QVMcallApplicationCallback(context, 6, view->book, view, nullptr, nullptr);
    record->noteStamp = 0;
    delete record;
}

void _QVMhandleNoteClose(void* data)
{
    auto* record = static_cast<NoteScript*>(data);
    if (!noteIsAlive(record))
        return;
    if (record->exref)
        QVMremoveExref(record->view, record->exref);
    record->exref = nullptr;
    _QVMnoteDestroy(record->view, record, nullptr, record->element);
}

void _QVMsaveNote(void* data)
{
    auto* record = static_cast<NoteScript*>(data);
    if (!noteIsAlive(record) || !record->noteFile[0] || !record->editWindow)
        return;
    // Writing goes to the note's own place: a link found there is not written through.
    _QvmContext* context = record->view->context;
    char why[SAVEDOOR_WHY_MAX];
    int folder = _QVMmakeAnnotDir(context, record->base.c_str(), record->book.c_str(), record->mode,
                                  why, sizeof why);
    const char* slash = strrchr(record->noteFile, '/');
    const char* name = slash ? slash + 1 : record->noteFile;
    struct stat st;
    bool placed = folder >= 0 &&
                  (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISREG(st.st_mode));
    if (folder >= 0)
        snprintf(why, sizeof why, "%s", record->noteFile);
    if (!placed || !record->editWindow->save(name, why, sizeof why, folder))
        ERRraise(context->err, ENGINE_ERR_FILE_UNWRITABLE, why);
    if (folder >= 0)
        close(folder);
}
