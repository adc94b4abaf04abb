// The book frame's annotation dialogs: naming an annotation (title, link and access choice;
// message 6) and confirming a deletion (message 9).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "jqr/ctl/CtlPushButton.h"
#include "jqr/ctl/CtlTextForm.h"
#include "jqr/ctl/CtlToggleButton.h"
#include "jqr/dialog/DialogMessage.h"
#include "jqr/ftwin/Ftwin.h"
#include "jqr/ftwin/ftwin_private.h"
#include "jqr/mgr/MgrButtonbar.h"
#include "jqr/mgr/MgrDialog.h"
#include "jqr/mgr/MgrRadiobox.h"
#include "engine/base/err.h"
#include "jqr/pg/Pg.h"

namespace {

// Toggle codes, which are not the values of _annotMode. The mode keeps two choices in one number:
// its sign is the link choice (positive for the first) and its size, 1 or 2, the access choice.
// FIRST_LINK is -1 yet makes the mode positive. From mode 2, SECOND_LINK gives -2, and ACCESS_ONE
// after that gives -1.
enum { FIRST_LINK = -1, SECOND_LINK = -2, ACCESS_ONE = 1, ACCESS_TWO = 2 };

void _FTWINannotMode(Ctl* toggle, void* window, void* state, void*)
{
    // A null state is a toggle going off. Only the one switched on carries the new choice, so the
    // other is ignored.
    if (state)
        static_cast<Ftwin*>(window)->_chooseAnnotMode((int)(long)toggle->inqUserData());
}

void _FTWINannotAnswer(Ctl* control, void* window, void*, void*)
{
    // One handler serves the text field and both buttons: the field and OK carry user data 1,
    // Cancel carries 0, so finishing the field counts as OK.
    static_cast<Ftwin*>(window)->_answerAnnot(control->inqUserData() != nullptr);
}

void _FTWINdeletion(_DialogReturnStruct* reply, void* window)
{
    // The answer is copied before the dialog is deleted, so nothing is read from the reply
    // afterwards. Any answer but yes just closes the question, and the owner hears nothing.
    bool yes = reply->button == FTWIN_ANSWER_YES;
    delete reply->dialog;
    if (yes)
        static_cast<Ftwin*>(window)->_send(FTWIN_MSG_ANNOT_CONFIRM);
}

// The n-th ';'-separated part of a catalogue text.
std::string part(Pg* pg, int message, int n)
{
    const char* text = pg->lookupString(message, 0);
    std::string all = text ? text : "";
    size_t at = 0;
    // Each round moves past one ';'. The search result is tested before 1 is added, because npos +
    // 1 would wrap to 0 and return the first part again. For "a;b", n = 1 starts at 2 and gives
    // "b", while n = 2 runs out and gives an empty string.
    for (; n > 0 && at != std::string::npos; n--)
        at = all.find(';', at) == std::string::npos ? std::string::npos : all.find(';', at) + 1;
    if (at == std::string::npos)
        return "";
    size_t end = all.find(';', at);
    return all.substr(at, end == std::string::npos ? end : end - at);
}

CtlToggleButton* modeToggle(Pg* pg, MgrRadiobox* box, long choice, char on, Ftwin* window)
{
    CtlToggleButton* toggle = new CtlToggleButton("toggle", pg, box);
    toggle->setUserData((void*)choice);
    // The state is set before the callback is added, so building the dialog cannot reach
    // _chooseAnnotMode.
    toggle->setState(on);
    toggle->addCallback(0, _FTWINannotMode, window);
    return toggle;
}

} // namespace

// Answering deletes the dialog, so the next call builds a new one; linkOffered is read only during
// that building. With plainLabel the field has a fixed label, otherwise one that contains the
// name. Label and title are cut to their buffers, and a null name counts as empty.
void Ftwin::showAnnotDialog(const char* name, int linkOffered, const char* text, int plainLabel)
{
    startWait();
    if (!_annotDialog)
        _buildAnnotDialog(linkOffered);
    Pg* pg = WinBase::pg;
    if (plainLabel) {
        _annotField->setLabel(FTWIN_MSG_ANNOTATION_TITLE);
    } else {
        const char* format = pg->lookupString(FTWIN_MSG_ANNOTATION_TITLE_AT, 0);
        char label[512];
        snprintf(label, sizeof label, format ? format : "%s", name ? name : "");
        _annotField->setLabel(label);
    }
    const char* titleFormat = pg->lookupString(QVM_MSG_NEW_ANNOTATION, 0);
    char title[256];
    snprintf(title, sizeof title, titleFormat ? titleFormat : "%s", name ? name : "");
    _annotDialog->setTitle(title);
    // The proposed title is selected whole, ready to be replaced. A null text leaves the field as
    // it is.
    if (text) {
        _annotField->setText(text);
        _annotField->selectAll();
    }
    _annotField->setFocus();
    _annotDialog->map();
    endWait();
}

void Ftwin::_buildAnnotDialog(int linkOffered)
{
    Pg* pg = WinBase::pg;
    _annotDialog = new MgrDialog("dialog", pg, this, 1);
    _annotDialog->setSelfDestroy(0);
    _annotField = new CtlTextForm("textform", pg, _annotDialog);
    _annotField->setUserData((void*)1L);
    _annotField->addCallback(0, _FTWINannotAnswer, this);
    _annotField->setLabel("");

    MgrRadiobox* link = new MgrRadiobox("link_radiobox", pg, _annotDialog, 1);
    // The toggles start from _annotMode, which outlives the dialog, so the choices made last time
    // come up again. Mode -2, for example, switches on the second link toggle and the second
    // access toggle.
    modeToggle(pg, link, FIRST_LINK, _annotMode > 0, this)
        ->setLabel(part(pg, FTWIN_MSG_ATTACH_CHOICES, 0).c_str());
    modeToggle(pg, link, SECOND_LINK, _annotMode < 0, this)
        ->setLabel(part(pg, FTWIN_MSG_ATTACH_CHOICES, 1).c_str());
    MgrRadiobox* access = new MgrRadiobox("access_radiobox", pg, _annotDialog, 1);
    modeToggle(pg, access, ACCESS_ONE, abs(_annotMode) == 1, this)->setLabel(LWIN_MSG_PRIVATE);
    modeToggle(pg, access, ACCESS_TWO, abs(_annotMode) == 2, this)->setLabel(LWIN_MSG_SHARED);
    access->map();

    MgrButtonbar* bar = new MgrButtonbar("dialogbar", pg, _annotDialog);
    struct Button {
        int label;
        long data;
    } buttons[] = {{TK_MSG_OK, 1}, {TK_MSG_CANCEL, 0}};
    for (const Button& b : buttons) {
        CtlPushButton* button = new CtlPushButton("pushbutton", pg, bar, 0);
        button->setLabel(b.label);
        button->setUserData((void*)b.data);
        button->addCallback(0, _FTWINannotAnswer, this);
    }
    bar->map();

    MgrDialog* d = _annotDialog;
    // The rows from top to bottom. A link box that is not offered becomes null and is skipped, so
    // the access box then hangs directly below the field. The button bar must stay last, as it
    // alone is tied to the bottom edge.
    WinObj* column[] = {_annotField, linkOffered ? (WinObj*)link : nullptr, access, bar};
    WinObj* above = nullptr;
    for (WinObj* row : column) {
        if (!row)
            continue;
        d->attachLeftToForm(row, -1);
        d->attachRightToForm(row, -1);
        if (above)
            d->attachTopToSister(row, above, -1);
        else
            d->attachTopToForm(row, -1);
        above = row;
    }
    d->attachBottomToForm(bar, -1);
    if (linkOffered)
        link->map();
    else
        link->unmap();
}

void Ftwin::_chooseAnnotMode(int choice)
{
    // Each choice replaces one half of the mode and keeps the other. This relies on _annotMode
    // never being 0, since a link choice would then leave it at 0.
    int magnitude = abs(_annotMode), sign = _annotMode < 0 ? -1 : 1;
    if (choice == FIRST_LINK)
        _annotMode = magnitude;
    else if (choice == SECOND_LINK)
        _annotMode = -magnitude;
    else if (choice == ACCESS_ONE || choice == ACCESS_TWO)
        _annotMode = sign * choice;
}

void Ftwin::_answerAnnot(int confirmed)
{
    MgrDialog* dialog = _annotDialog;
    if (!dialog)
        return;
    dialog->unmap();
    // Cleared before the message goes out, so a second answer arriving meanwhile stops at the
    // check above.
    _annotDialog = nullptr;
    if (confirmed) {
        // The text must be fetched while the dialog still exists, because the field is its child.
        // The owner may use the title only during the call, as it is freed right after. Cancel
        // sends no message.
        char* title = _annotField ? _annotField->getText() : nullptr;
        _send(FTWIN_MSG_ANNOT_NAME, title, (void*)(long)_annotMode);
        free(title);
    }
    _annotField = nullptr;
    delete dialog;
}

void Ftwin::confirmAnnotDeletion(const char*, const char* linkType, const char* title)
{
    Pg* pg = WinBase::pg;
    const char* format = pg->lookupString(FTWIN_MSG_DELETE_ANNOTATION_ASK, 0);
    char question[1024];
    // The catalogue format receives the link type first and the title second; nulls become empty
    // strings and a long question is cut at the buffer size.
    snprintf(question, sizeof question, format ? format : "%s %s", linkType ? linkType : "",
             title ? title : "");
    DialogMessage* dialog =
        new DialogMessage(pg, "dialog", nullptr, DIALOG_QUESTION, DIALOG_YES_NO, nullptr);
    dialog->setMessage(question);
    // The answer arrives later in _FTWINdeletion, which also deletes this dialog.
    dialog->popup(-1, -1, _FTWINdeletion, this);
}
