/*
 * Builds the window's menus and print dialog and passes what the user picks to the owner's
 * callback. Menu commands arrive through _RWINitem or _RWINdefault and go on to _item or _entry,
 * which send a message at once, except that printing first opens the dialog. There the toggles set
 * printChoice and the buttons end in _answerPrint, which sends the print message. The dialog is
 * built once and kept, so its choice and text carry over to the next use.
 */
#include "jqr/rwin/Rwin.h"

#include <stdlib.h>
#include <string.h>

#include "engine/base/err.h"
#include "jqr/ctl/CtlPushButton.h"
#include "jqr/ctl/CtlTextForm.h"
#include "jqr/ctl/CtlToggleButton.h"
#include "jqr/mgr/MgrButtonbar.h"
#include "jqr/mgr/MgrDialog.h"
#include "jqr/mgr/MgrFrame.h"
#include "jqr/mgr/MgrMainwin.h"
#include "jqr/mgr/MgrMenubar.h"
#include "jqr/mgr/MgrRadiobox.h"
#include "jqr/mgr/MgrRowcol.h"
#include "jqr/pg/Pg.h"

namespace {

// These codes are also positions in commandMessages, so a new command needs its entry there at the
// same place and a higher CMD_COUNT.
enum {
    CMD_PRINT = 0,
    CMD_CLOSE = 1,
    CMD_SAME_VIEW = 2,
    CMD_NEW_VIEW = 3,
    CMD_RESET = 4,
    CMD_FIRST = 5,
    CMD_PREVIOUS = 6,
    CMD_NEXT = 7,
    CMD_ZOOM_IN = 8,
    CMD_ZOOM_OUT = 9,
    CMD_COUNT = 10
};

// Each name carries its code, so the order here is free; the null name ends the list.
_MenuFunctionSpec rwinCommands[] = {
    {"print", CMD_PRINT},       {"close", CMD_CLOSE}, {"same-view", CMD_SAME_VIEW},
    {"new-view", CMD_NEW_VIEW}, {"reset", CMD_RESET}, {"previous", CMD_PREVIOUS},
    {"next", CMD_NEXT},         {"first", CMD_FIRST}, {"zoom-in", CMD_ZOOM_IN},
    {"zoom-out", CMD_ZOOM_OUT}, {nullptr, 0}};

// What each command but "print" tells the owner.
struct CommandMessage {
    RwinMessage message;
    long argument;
};
// Indexed by command code: CMD_ZOOM_IN, 8, finds RWIN_ZOOM with 200. The first entry only keeps
// the positions right, since _item handles CMD_PRINT before looking here.
const CommandMessage commandMessages[CMD_COUNT] = {
    {RWIN_PRINT, 0},      {RWIN_CLOSE, 0},       {RWIN_VIEW, 0},           {RWIN_VIEW, 1},
    {RWIN_RESET_ZOOM, 0}, {RWIN_FIRST_FRAME, 0}, {RWIN_PREVIOUS_FRAME, 0}, {RWIN_NEXT_FRAME, 0},
    {RWIN_ZOOM, 200},     {RWIN_ZOOM, 50}};

const char HELP_PREFIX[] = "help-";

// The window pointer must have been handed over as an Rwin*, as the constructor does with this.
// Rwin has two base classes, so a void* made from a base pointer could come back as the wrong
// address.
void _RWINitem(MenuBuilder*, void* window, int code, int state)
{
    static_cast<Rwin*>(window)->_item(code, state);
}

void _RWINdefault(MenuBuilder*, void* window, char* name, int state)
{
    static_cast<Rwin*>(window)->_entry(name, state);
}

void _RWINtoggle(Ctl* toggle, void* window, void* state, void*)
{
    // The toggle being switched off is ignored, so the one switched on alone sets the choice.
    if (state)
        static_cast<Rwin*>(window)->_choosePrinter((int)(long)toggle->inqUserData());
}

void _RWINbutton(Ctl* button, void* window, void*, void*)
{
    static_cast<Rwin*>(window)->_answerPrint((int)(long)button->inqUserData());
}

} // namespace

// Loads the full menu file, then takes out what the flags do not offer. The menus are trimmed
// between loadFile and endGen, and the frame and main window are mapped last, once their contents
// exist.
Rwin::Rwin(Pg* pg, WinObj* parent, const char* name, const char* title, RwinCallback callback_,
           long flags)
    : WinBase(pg, name, "Rwin", title, WIN_TOP_LEVEL, parent), MenuBuilder(pg, CMD_COUNT),
      callback(callback_), ownerData(nullptr), frame(nullptr), printDialog(nullptr),
      printerField(nullptr), printChoice(1), _main(nullptr)
{
    _main = new MgrMainwin("main", pg, this, 0);
    frame = new MgrFrame("form", pg, _main);
    startGen(rwinCommands, this, _RWINitem, _RWINdefault, _main->getMenubar(), nullptr);
    loadFile("rwin");
    if (!(flags & RWIN_HAS_ZOOM)) {
        unmanageItem("reset");
        unmanageMenu("zoom");
    }
    if (!(flags & RWIN_HAS_FRAMES))
        unmanageMenu("frame");
    if (!(flags & RWIN_HAS_PRINT))
        unmanageItem("print");
    if (!(flags & RWIN_HAS_OPTIONS))
        unmanageMenu("options");
    endGen();
    MenuBuilder::setState(CMD_SAME_VIEW, 1);
    frame->map();
    _main->map();
}

Rwin::~Rwin()
{
    // The dialog's shell hangs off the window's shell; taking it first leaves nothing of the
    // dialog to the window's teardown.
    if (printDialog && printDialog->widget)
        XtDestroyWidget(XtParent(printDialog->widget));
}

void Rwin::enableZoomIn()
{
    MenuBuilder::setSensitivity(CMD_ZOOM_IN, 1);
}
void Rwin::disableZoomIn()
{
    MenuBuilder::setSensitivity(CMD_ZOOM_IN, 0);
}
void Rwin::enableZoomOut()
{
    MenuBuilder::setSensitivity(CMD_ZOOM_OUT, 1);
}
void Rwin::disableZoomOut()
{
    MenuBuilder::setSensitivity(CMD_ZOOM_OUT, 0);
}

void Rwin::enableFrameGadgets(int current, int count)
{
    // At frame 3 of 3 the two backward entries work and "next" does not; with a single frame none
    // of the three does.
    char back = current > 1;
    MenuBuilder::setSensitivity(CMD_FIRST, back);
    MenuBuilder::setSensitivity(CMD_PREVIOUS, back);
    MenuBuilder::setSensitivity(CMD_NEXT, count > 1 && current < count);
}

void Rwin::_send(RwinMessage message, void* argument)
{
    if (callback)
        callback(this, message, argument);
}

// A radio entry being switched off reports state 0: only the entry switched on speaks.
void Rwin::_item(int code, int state)
{
    // The range test guards the array lookup below.
    if (!state || code < 0 || code >= CMD_COUNT)
        return;
    if (code == CMD_PRINT) {
        _openPrintDialog();
        return;
    }
    _send(commandMessages[code].message, (void*)commandMessages[code].argument);
}

void Rwin::_entry(const char* name, int state)
{
    if (!state || !name || !*name)
        return;
    // The size of HELP_PREFIX counts its closing zero, hence the - 1: "help-index" matches on five
    // characters and sends "index". The text sent points into name itself and is no copy.
    if (!strncmp(name, HELP_PREFIX, sizeof HELP_PREFIX - 1))
        _send(RWIN_HELP, (void*)(name + sizeof HELP_PREFIX - 1));
    else
        _send(RWIN_APPLICATION, (void*)name);
}

void Rwin::_openPrintDialog()
{
    if (!printDialog)
        _createPrintDialog();
    if (printDialog && printDialog->widget)
        XtManageChild(printDialog->widget);
}

// Builds the dialog with the default printer chosen. The toggles' first state, printChoice and the
// greyed text field must agree, because _choosePrinter keeps them in step only from the first
// click on.
void Rwin::_createPrintDialog()
{
    Pg* pg = WinBase::pg;
    printDialog = new MgrDialog("dialog", pg, this, 1);
    printDialog->setTitle(pg->lookupString(TK_MSG_PRINT, 1));
    MgrRowcol* rowcol = new MgrRowcol("rowcol", pg, printDialog, 2);
    MgrRadiobox* box = new MgrRadiobox("printbox", pg, rowcol, 1);
    struct Choice {
        int label;
        long choice;
    } choices[] = {{TK_MSG_DEFAULT_PRINTER, 1}, {TK_MSG_PRINTER_NAMED_BELOW, 0}};
    for (const Choice& c : choices) {
        CtlToggleButton* toggle = new CtlToggleButton("toggle", pg, box);
        toggle->setLabel(c.label);
        // The choice travels in the toggle's user data, from which _RWINtoggle reads it back; the
        // buttons below do the same with their answer.
        toggle->setUserData((void*)c.choice);
        toggle->setState(c.choice == 1);
        toggle->addCallback(0, _RWINtoggle, this);
    }
    printChoice = 1;
    printerField = new CtlTextForm("textform", pg, rowcol);
    printerField->setLabel(TK_MSG_PRINTER);
    printerField->setSensitivity(0);
    MgrButtonbar* bar = new MgrButtonbar("dialogbar", pg, rowcol);
    struct Button {
        int label;
        long confirm;
    } buttons[] = {{TK_MSG_CONTINUE, 1}, {TK_MSG_CANCEL, 0}};
    for (const Button& b : buttons) {
        CtlPushButton* button = new CtlPushButton("pushbutton", pg, bar, 0);
        button->setLabel(b.label);
        button->setUserData((void*)b.confirm);
        button->addCallback(0, _RWINbutton, this);
    }
    // Containers are made unmanaged so that their children are in place before layout.
    bar->map();
    box->map();
    rowcol->map();
}

void Rwin::_choosePrinter(int choice)
{
    printChoice = choice;
    // The name field takes input only while the named printer is chosen.
    if (printerField)
        printerField->setSensitivity(choice != 1);
}

// Closes the dialog on either answer and sends a message only when confirmed. The order matters:
// the dialog is already unmanaged when the owner's callback runs.
void Rwin::_answerPrint(int confirmed)
{
    if (printDialog && printDialog->widget)
        XtUnmanageChild(printDialog->widget);
    if (!confirmed || !callback)
        return;
    if (printChoice == 1) {
        _send(RWIN_PRINT, nullptr);
        return;
    }
    char* printer = printerField ? printerField->getText() : nullptr;
    // Without a widget text there is still a named printer, only an empty one.
    _send(RWIN_PRINT, printer ? printer : (void*)"");
    // The text is freed as soon as the callback returns, so an owner that needs the name longer
    // must copy it. Freeing null does nothing.
    free(printer);
}
