// The book frame's print/export dialog: built once, shown in print or export form, and its
// answer passed to the owner (messages 3, 4 and 5).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "jqr/ctl/CtlCombo.h"
#include "jqr/ctl/CtlLabel.h"
#include "jqr/ctl/CtlPushButton.h"
#include "jqr/ctl/CtlTextForm.h"
#include "jqr/ctl/CtlToggleButton.h"
#include "jqr/dialog/DialogMessage.h"
#include "jqr/ftwin/Ftwin.h"
#include "jqr/ftwin/ftwin_private.h"
#include "jqr/mgr/MgrButtonbar.h"
#include "jqr/mgr/MgrDialog.h"
#include "jqr/mgr/MgrFrame.h"
#include "jqr/mgr/MgrRadiobox.h"
#include "jqr/mgr/MgrRowcol.h"
#include "engine/base/err.h"
#include "jqr/pg/Pg.h"

namespace {

// Both forms share these values. In the print form, TARGET_NO_FILE means the default printer and
// TARGET_FILE the printer named in the field; in the export form they mean the clipboard and a
// file.
enum { TARGET_NO_FILE = 1, TARGET_FILE = 0 };
// User data of the dialog's buttons. The accept button is a single control whose code
// showPrintDialog changes with the form, and that code tells _dismissPrint what to do.
enum { BUTTON_CANCEL = 0, BUTTON_PRINT = 1, BUTTON_EXPORT = 2 };

void _FTWINtarget(Ctl* toggle, void* window, void* state, void*)
{
    // Only the toggle that goes on sets the target; the one going off reports a null state.
    if (state)
        static_cast<Ftwin*>(window)->_chooseTarget((int)(long)toggle->inqUserData());
}

void _FTWINdismiss(Ctl* button, void* window, void*, void*)
{
    static_cast<Ftwin*>(window)->_dismissPrint((int)(long)button->inqUserData());
}

void _FTWINformat(Ctl*, void* window, void*, void* code)
{
    // The code is the data stored with the chosen combo entry, 19 to 22, and takes the same path
    // as a menu command.
    static_cast<Ftwin*>(window)->_item((int)(long)code, 1);
}

void _FTWINoverwrite(_DialogReturnStruct* reply, void* window)
{
    bool yes = reply->button == FTWIN_ANSWER_YES;
    delete reply->dialog;
    // The print dialog is already unmapped by now. Yes exports, and any other answer drops the
    // export, but both go through _closePrint so that the owner still gets the closing message.
    static_cast<Ftwin*>(window)->_closePrint(yes);
}

// The field's text (a new string), or null when the dialog prints to no file.
char* targetFile(int target, CtlTextForm* field)
{
    return target == TARGET_NO_FILE || !field ? nullptr : field->getText();
}

} // namespace

void Ftwin::setDialogList(_Ilist* styles)
{
    // The first list that is not empty fills the combo for good; later calls change nothing.
    if (_printCombo)
        return;
    if (!styles || ILISTinqPosnL(styles) == 0) {
        MenuBuilder::setSensitivity(FTWIN_PRINT, 0);
        return;
    }
    // The combo lives in _printOptBox, so the dialog has to exist before the styles can be added,
    // even if it has not been shown yet.
    if (!_printDialog)
        _buildPrintDialog();
    Pg* pg = WinBase::pg;
    CtlLabel* label = new CtlLabel("lab", pg, _printOptBox, 0);
    label->setLabel(FTWIN_MSG_PRINT_STYLE);
    _printCombo = new CtlCombo("print_combo", pg, _printOptBox);
    _printCombo->setUserData(0);
    ILISTstartSequence(styles, 1);
    char* name = nullptr;
    // Entry data counts from 0, so the first style gets 0, though printing sends the style's name
    // and not this number.
    for (long index = 0; ILISTnextSequence(styles, &name, nullptr); index++)
        _printCombo->addItem(name, (void*)index);
    _printCombo->setOption(0);
}

// Builds the controls of both forms in one dialog. The two option boxes and the subsection toggle
// are left unmapped, and showPrintDialog maps those that belong to the form it shows.
void Ftwin::_buildPrintDialog()
{
    Pg* pg = WinBase::pg;
    _printDialog = new MgrDialog("dialog", pg, this, 1);
    _printDialog->setSelfDestroy(0);
    _printLabel = new CtlLabel("label", pg, _printDialog, 0);
    _printFrame = new MgrFrame("frame", pg, _printDialog);
    MgrRowcol* rowcol = new MgrRowcol("rowcol", pg, _printDialog, 2);
    MgrButtonbar* bar = new MgrButtonbar("dialogbar", pg, _printDialog);
    _layoutPrintDialog(rowcol, bar);

    _printOptBox = new MgrRowcol("print_optbox", pg, rowcol, 1);
    _exportOptBox = new MgrRowcol("export_optbox", pg, rowcol, 1);
    _printOption = new CtlToggleButton("toggle", pg, rowcol);
    _printOption->setLabel(FTWIN_MSG_PRINT_SUBSECTIONS);
    MgrRadiobox* box = new MgrRadiobox("printbox", pg, rowcol, 1);
    _noFileToggle = new CtlToggleButton("toggle", pg, box);
    _noFileToggle->setUserData((void*)(long)TARGET_NO_FILE);
    _noFileToggle->setState(1);
    _fileToggle = new CtlToggleButton("toggle", pg, box);
    _fileToggle->setUserData((void*)(long)TARGET_FILE);
    for (CtlToggleButton* toggle : {_noFileToggle, _fileToggle})
        toggle->addCallback(0, _FTWINtarget, this);
    _fileField = new CtlTextForm("textform", pg, rowcol);
    _fileField->setLabel(TK_MSG_PRINTER);
    _fileField->setSensitivity(0);
    // The toggle was switched on before it had a callback, so the matching target is set by hand,
    // for the shown form and for both saved ones. The insensitive field fits this state.
    _printTarget = _formTarget[0] = _formTarget[1] = TARGET_NO_FILE;

    _acceptButton = new CtlPushButton("pushbutton", pg, bar, 0);
    CtlPushButton* cancel = new CtlPushButton("pushbutton", pg, bar, 0);
    cancel->setLabel(TK_MSG_CANCEL);
    cancel->setUserData((void*)(long)BUTTON_CANCEL);
    for (CtlPushButton* button : {_acceptButton, cancel})
        button->addCallback(0, _FTWINdismiss, this);
    _printDialog->setCancelButton(cancel);

    CtlLabel* format = new CtlLabel("label", pg, _exportOptBox, 0);
    format->setLabel(FTWIN_MSG_EXPORT_AS);
    CtlCombo* formats = new CtlCombo("export_combo", pg, _exportOptBox);
    formats->setUserData((void*)1L);
    // The format names, ';'-separated, stand for the codes 19, 20, ... in order.
    const char* text = pg->lookupString(FTWIN_MSG_EXPORT_FORMATS, 0);
    std::string names = text ? text : "";
    long code = FTWIN_EXPORT_TITLES;
    // With "A;B;C;D" the entries get 19, 20, 21 and 22. Names beyond the fourth are dropped, a
    // trailing ';' adds an entry with an empty name, and an empty text yields one nameless entry
    // for 19. The order of names in the catalogue must therefore follow the enum.
    for (size_t at = 0; at <= names.size() && code <= FTWIN_EXPORT_CONTENT_SGML; code++) {
        size_t end = names.find(';', at);
        std::string name = names.substr(at, end == std::string::npos ? end : end - at);
        formats->addItem(name.c_str(), (void*)code);
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    formats->setOption(0);
    formats->addCallback(0, _FTWINformat, this);
    // The callback is added after setOption, so the format of the preselected first entry is
    // stored here directly.
    _exportFormat = FTWIN_EXPORT_TITLES;
    for (WinObj* shown : {(WinObj*)_printFrame, (WinObj*)bar, (WinObj*)rowcol, (WinObj*)box})
        shown->map();
}

void Ftwin::_layoutPrintDialog(MgrRowcol* rowcol, MgrButtonbar* bar)
{
    // Label and frame are attached from the top, button bar and rowcol from the bottom. The frame
    // alone is tied at both its top and its bottom, so it takes up the height that the other rows
    // leave.
    MgrDialog* d = _printDialog;
    d->attachTopToForm(_printLabel, -1);
    d->attachLeftToForm(_printLabel, -1);
    d->attachRightToForm(_printLabel, -1);
    d->attachTopToSister(_printFrame, _printLabel, -1);
    d->attachLeftToForm(_printFrame, -1);
    d->attachRightToForm(_printFrame, -1);
    d->attachBottomToSister(_printFrame, rowcol, -1);
    d->attachLeftToForm(rowcol, -1);
    d->attachRightToForm(rowcol, -1);
    d->attachBottomToSister(rowcol, bar, -1);
    d->attachLeftToForm(bar, -1);
    d->attachRightToForm(bar, -1);
    d->attachBottomToForm(bar, -1);
    _printLabel->map();
}

void Ftwin::showPrintDialog(int exportForm)
{
    startWait();
    if (!_printDialog)
        _buildPrintDialog();
    // Swaps in this form's own target and field text. The code below changes only labels, button
    // codes and the visible option boxes.
    _switchForm(exportForm ? 1 : 0);
    if (exportForm) {
        _acceptButton->setLabel(TK_MSG_EXPORT);
        _acceptButton->setUserData((void*)(long)BUTTON_EXPORT);
        _noFileToggle->setLabel(FTWIN_MSG_TO_CLIPBOARD);
        _fileToggle->setLabel(FTWIN_MSG_TO_FILE);
        _printLabel->setLabel(FTWIN_MSG_EXPORT_SECTIONS);
        _fileField->setLabel(FTWIN_MSG_FILE_LABEL);
        _printOptBox->unmap();
        _printOption->unmap();
        _exportOptBox->map();
    } else {
        _acceptButton->setLabel(TK_MSG_CONTINUE);
        _acceptButton->setUserData((void*)(long)BUTTON_PRINT);
        _noFileToggle->setLabel(TK_MSG_DEFAULT_PRINTER);
        _fileToggle->setLabel(TK_MSG_PRINTER_NAMED_BELOW);
        _printLabel->setLabel(FTWIN_MSG_PRINT_SECTIONS);
        _fileField->setLabel(TK_MSG_PRINTER);
        _exportOptBox->unmap();
        _printOptBox->map();
        _printOption->map();
    }
    Pg* pg = WinBase::pg;
    _printDialog->setTitle(
        pg->lookupString(exportForm ? TK_MSG_EXPORT : FTWIN_MSG_PRINT_WINDOW, 1));
    int placed = 0;
    // The owner fills the frame during this call and reports it through placed, a local variable
    // whose address must not be kept. The call comes before map so that the content is there when
    // the dialog appears, and after the labels because an unset placed replaces the heading with
    // the whole-book one.
    _send(FTWIN_MSG_PRINT_DIALOG, (void*)1L, &placed);
    if (!placed)
        _printLabel->setLabel(FTWIN_MSG_PRINT_WHOLE_BOOK);
    _printDialog->map();
    endWait();
}

// The form shown last keeps its target and field; the other form gets back its own: a printer's
// name is never taken for a file, nor a path for a printer.
void Ftwin::_switchForm(int form)
{
    // Showing the same form again keeps what the user entered.
    if (form == _shownForm)
        return;
    char* text = _fileField->getText();
    // Saving must come before the field is overwritten. If the print form had TARGET_FILE and
    // "lp2", those go to index 0, the export form's values from index 1 are loaded, and the next
    // print call brings "lp2" back.
    _formTarget[_shownForm] = _printTarget;
    _formField[_shownForm] = text ? text : "";
    free(text);
    int target = _formTarget[form];
    _fileField->setText(_formField[form].c_str());
    _noFileToggle->setState(target == TARGET_NO_FILE);
    _fileToggle->setState(target != TARGET_NO_FILE);
    // Called directly so that _printTarget and the field's sensitivity match the toggles, whether
    // or not setState runs their callbacks.
    _chooseTarget(target);
    _shownForm = form;
}

void Ftwin::_chooseTarget(int target)
{
    // Without a file or printer name to enter, the field is made insensitive but keeps its text,
    // so switching back brings it into use again.
    if (_fileField)
        _fileField->setSensitivity(target != TARGET_NO_FILE);
    _printTarget = target;
}

void Ftwin::_dismissPrint(int button)
{
    // Unmapping only hides the dialog. Its field and toggles live on, which lets _closePrint read
    // them later, even after the overwrite question.
    _printDialog->unmap();
    if (!_callback || (button != BUTTON_PRINT && button != BUTTON_EXPORT)) {
        _closePrint(false);
        return;
    }
    char* file = targetFile(_printTarget, _fileField);
    if (button == BUTTON_PRINT) {
        // The style is null when no combo was built, and the file argument holds a printer name or
        // null for the default printer. It is freed after the call, so the owner must copy what it
        // keeps.
        _send(FTWIN_MSG_PRINT, _printCombo ? _printCombo->getCurrentString() : nullptr, file,
              (void*)(long)(_printOption->getState() ? 1 : 0));
        free(file);
        _closePrint(false);
        return;
    }
    // Only an existing plain file is worth the question; anything else is exported at once.
    if (file && OSfile(file) == 1) {
        Pg* pg = WinBase::pg;
        const char* format = pg->lookupString(TK_MSG_REPLACE_FILE, 0);
        char question[1024];
        snprintf(question, sizeof question, format ? format : "%s", file);
        DialogMessage* dialog =
            new DialogMessage(pg, "dialog", nullptr, DIALOG_QUESTION, DIALOG_YES_NO, this);
        dialog->setMessage(question);
        // The export waits for the answer in _FTWINoverwrite. No path is handed over: _closePrint
        // reads the field again, so the copy here can be freed at once.
        dialog->popup(-1, -1, _FTWINoverwrite, this);
    } else {
        _closePrint(true);
    }
    free(file);
}

// Every way out of the dialog ends here once: cancel, print, direct export and either answer to
// the overwrite question. The closing message therefore goes out once per dismissal, after any
// print or export message.
void Ftwin::_closePrint(bool exportNow)
{
    if (exportNow) {
        char* file = targetFile(_printTarget, _fileField);
        _send(FTWIN_MSG_EXPORT, (void*)(long)_exportFormat, file);
        free(file);
    }
    _send(FTWIN_MSG_PRINT_DIALOG, (void*)0L);
}
