// The annotation list's questions about its filter groups (replace a group of the same name,
// delete one, give one a new name) and its waits: the wait cursor, counted so that nested
// waits end with the outermost, and the nested event loop in which the window waits for a
// dialog's answer.
#include <stdlib.h>

#include "engine/base/ili.h"
#include "engine/base/err.h"
#include "jqr/awin/Awin.h"
#include "jqr/ctl/CtlList.h"
#include "jqr/ctl/CtlTextForm.h"
#include "jqr/dialog/DialogMessage.h"
#include "jqr/dialog/DialogPrompt.h"
#include "jqr/pg/Pg.h"

namespace {

// The yes button of a question.
enum { QUESTION_YES = 1 };
// What the question on the screen is about.
enum { ASK_REPLACE = 1, ASK_DELETE, ASK_RENAME, ASK_RENAME_REPLACE };

void _AWINquestionhandleItems(_DialogReturnStruct* reply, void* window)
{
    static_cast<Awin*>(window)->_questionAnswer(reply);
}

} // namespace

int Awin::_groupPosition(const std::string& name)
{
    for (int i = 1; i <= _groupList->getNumItems(); i++) {
        const char* item = _groupList->getItem(i);
        if (item && name == item)
            return i;
    }
    return 0;
}

void Awin::_ask(int kind, const char* text, int position)
{
    Pg* pg = WinBase::pg;
    // The text may be a catalogue text in the buffer the buttons' labels are read into.
    std::string copy = text;
    text = copy.c_str();
    delete _question;
    if (kind == ASK_RENAME) {
        _question = new DialogPrompt(pg, "dialog", nullptr, DIALOG_PROMPT, DIALOG_OK_CANCEL);
        _question->setMessage(AWIN_MSG_RENAME_GROUP);
        _question->setReply(text, 30);
    } else {
        _question = new DialogMessage(pg, "dialog", nullptr, DIALOG_QUESTION, DIALOG_YES_NO, this);
        _question->setMessage(text);
    }
    _questionKind = kind;
    _matchPosition = position;
    _question->popup(-1, -1, _AWINquestionhandleItems, this);
    // Shown with the old name selected, so that typing replaces it.
    _question->selectAllText();
}

void Awin::_addGroup(const std::string& name, const std::string& text)
{
    int position = _groupPosition(name);
    if (!position) {
        _groups[name] = text;
        _groupList->addItem(name.c_str(), 0);
        _groupList->unselectAll();
        _groupList->selectItem(_groupList->getNumItems());
        return;
    }
    if (!_groups.count(name) || _groups[name] == text) {
        _editing = 0;
        return;
    }
    if (_editing) {
        _groups[name] = text;
        return;
    }
    // Another group of that name: asked first.
    _replaceText = text;
    _ask(ASK_REPLACE, WinBase::pg->lookupString(AWIN_MSG_REPLACE_GROUP, 0), position);
}

int Awin::_selectedUserGroup(int builtInError)
{
    int position = _groupList->getSelectedPosition();
    if (position <= 0) {
        showError(AWIN_ERR_NO_GROUP);
        return 0;
    }
    // The built-in groups keep their names and their places.
    if (position <= 2) {
        showError(builtInError);
        return 0;
    }
    return position;
}

void Awin::_deleteGroup()
{
    int position = _selectedUserGroup(AWIN_ERR_BUILT_IN_GROUP_DELETE);
    if (!position)
        return;
    std::string text = WinBase::pg->lookupString(AWIN_MSG_DELETE_GROUP, 0);
    const char* name = _groupList->getItem(position);
    if (name)
        text += std::string(" \"") + name + "\"";
    _ask(ASK_DELETE, (text + " ?").c_str(), position);
}

void Awin::promptRename()
{
    int position = _selectedUserGroup(AWIN_ERR_BUILT_IN_GROUP);
    if (!position)
        return;
    const char* name = _groupList->getItem(position);
    _ask(ASK_RENAME, name ? name : "", position);
}

void Awin::_questionAnswer(_DialogReturnStruct* reply)
{
    int kind = _questionKind;
    bool yes = reply->button == QUESTION_YES;
    std::string answer = reply->text;
    // The dialog goes first: an answer may ask the next question.
    _question = nullptr;
    _questionKind = 0;
    delete reply->dialog;
    int position = _matchPosition;
    if (!yes || position < 1 || position > _groupList->getNumItems())
        return;
    std::string name = _groupList->getItem(position);
    if (kind == ASK_REPLACE) {
        _groupList->deleteItem(position);
        _groupList->addItem(name.c_str(), 0);
        _groupList->unselectAll();
        _groupList->selectItem(_groupList->getNumItems());
        _groups[name] = _replaceText;
    } else if (kind == ASK_DELETE) {
        _groupList->deleteItem(position);
        _groupList->unselectAll();
        _groupList->selectItem(1);
        _modified = 1;
    } else if (kind == ASK_RENAME && !answer.empty() && answer != name) {
        _replaceText = answer;
        // A name another group has: that one goes only when the user says so.
        if (_groupPosition(answer))
            _ask(ASK_RENAME_REPLACE, WinBase::pg->lookupString(AWIN_MSG_REPLACE_GROUP, 0),
                 position);
        else
            kind = ASK_RENAME_REPLACE;
    }
    if (kind != ASK_RENAME_REPLACE || _question)
        return;
    // The renamed group keeps its place; the old name's text stays behind, unlisted.
    const std::string& renamed = _replaceText;
    _groups[renamed] = _groups[name];
    for (int other; (other = _groupPosition(renamed)) != 0;)
        _groupList->deleteItem(other);
    position = _groupPosition(name);
    _groupList->setItem(position, renamed.c_str());
    _groupList->unselectAll();
    _groupList->selectItem(position);
    _modified = 1;
}

bool Awin::_waitSynchDialog()
{
    std::shared_ptr<bool> alive = _alive;
    Pg* pg = WinBase::pg;
    _waiting = 1;
    while (*alive && _waiting)
        pg->oneEvent();
    return *alive;
}

void Awin::_startWait()
{
    if (_waitDepth++ == 0)
        startWait();
}

void Awin::_endWait()
{
    if (_waitDepth > 0 && --_waitDepth == 0)
        endWait();
}
