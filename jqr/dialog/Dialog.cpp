// Dialogs: construction of the message or selection box, showing, and the answers.
#include "jqr/dialog/Dialog.h"

#include <Xm/DialogS.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/SelectioB.h>
#include <Xm/Text.h>

#include <string.h>

#include <algorithm>
#include <vector>

#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "jqr/pg/Pg.h"
#include "jqr/win/WinObj.h"
#include "jqr/win/WinString.h"
#include "platform/fy/FyRefuseControls.h"

namespace {

// The default labels OK, Cancel, Help and Apply, made once for every dialog of the process.
XmString defaultLabels[4];

// Box values as text, shared by every dialog.
WinString dialogText;

// The first label doubles as the "already made" mark. The texts come from the pg of the first
// dialog, and the strings are not freed because later dialogs use them again.
void makeDefaultLabels(Pg* pg)
{
    if (defaultLabels[0])
        return;
    const int labels[] = {TK_MSG_OK, TK_MSG_CANCEL, TK_MSG_HELP, TK_MSG_APPLY};
    for (int i = 0; i < 4; i++)
        defaultLabels[i] = _WINxmString(pg->lookupString(labels[i], 1));
}

// Newlines break the lines of labels and messages.
XmString lines(const char* text)
{
    return XmStringCreateLtoR((char*)(text ? text : ""), (char*)XmFONTLIST_DEFAULT_TAG);
}

// DIALOG_INFORMATION and DIALOG_MESSAGE both take the default and become information boxes.
unsigned char motifType(int genre)
{
    switch (genre) {
    case DIALOG_PROMPT:
        return XmDIALOG_PROMPT;
    case DIALOG_SELECTION:
        return XmDIALOG_SELECTION;
    case DIALOG_QUESTION:
        return XmDIALOG_QUESTION;
    case DIALOG_WORKING:
        return XmDIALOG_WORKING;
    case DIALOG_WARNING:
        return XmDIALOG_WARNING;
    case DIALOG_ERROR:
        return XmDIALOG_ERROR;
    default:
        return XmDIALOG_INFORMATION;
    }
}

// An untitled dialog is titled by its kind where the kind says more than "Message".
int defaultTitle(int genre)
{
    switch (genre) {
    case DIALOG_ERROR:
        return TK_MSG_ERROR;
    case DIALOG_WARNING:
        return TK_MSG_WARNING;
    case DIALOG_QUESTION:
        return TK_MSG_QUESTION;
    default:
        return TK_MSG_MESSAGE;
    }
}

bool isMessageGenre(int genre)
{
    switch (genre) {
    case DIALOG_INFORMATION:
    case DIALOG_QUESTION:
    case DIALOG_WORKING:
    case DIALOG_WARNING:
    case DIALOG_ERROR:
    case DIALOG_MESSAGE:
        return true;
    default:
        return false;
    }
}

// The help callback brings only the reason (no value): the text is read from the box.
void _DIALOGselection(Widget, XtPointer clientData, XtPointer callData)
{
    static_cast<Dialog*>(clientData)
        ->_selectionAnswer(static_cast<XmAnyCallbackStruct*>(callData)->reason);
}

void _DIALOGmessage(Widget, XtPointer clientData, XtPointer callData)
{
    static_cast<Dialog*>(clientData)
        ->_messageAnswer(static_cast<XmAnyCallbackStruct*>(callData)->reason);
}

void _DIALOGwindowClose(Widget, XtPointer clientData, XtPointer)
{
    static_cast<Dialog*>(clientData)->_windowClose();
}

void _DIALOGpopup(Widget, XtPointer clientData, XtPointer)
{
    static_cast<Dialog*>(clientData)->_place();
}

} // namespace

// Window type, genre and later DIALOG_SHOWN share the flags word. Their bits do not overlap, so a
// modal question starts as 4096 + 16 = 4112 and each part can be tested alone. The reply is zeroed
// and lives as long as the dialog.
Dialog::Dialog(Pg* pg, const char* name, const char* title, DialogWindowType windowType,
               DialogGenre genre, unsigned long buttons, WinObj* parent)
    : pg(pg), shell(nullptr), box(nullptr), textField(nullptr), acceptButton(nullptr),
      cancelButton(nullptr), helpButton(nullptr), applyButton(nullptr),
      flags((uint32_t)windowType | (uint32_t)genre), reply(new _DialogReturnStruct()),
      replyCallback(nullptr), replyData(nullptr), _placeX(0), _placeY(0)
{
    makeDefaultLabels(pg);
    if (!title)
        title = pg->lookupString(defaultTitle(genre), 1);
    Widget parentWidget = parent && parent->inqWidget() ? parent->inqWidget() : pg->shell;
    // The window manager's close answers Cancel (below) instead of leaving the owner waiting.
    shell = XtVaCreatePopupShell(name, xmDialogShellWidgetClass, parentWidget, XmNtitle, title,
                                 XmNiconName, title, XmNdeleteResponse, XmDO_NOTHING, nullptr);
    Atom deleteWindow = XInternAtom(XtDisplay(shell), "WM_DELETE_WINDOW", False);
    XmAddWMProtocolCallback(shell, deleteWindow, _DIALOGwindowClose, this);
    // Placing waits for the popup because it needs the shell's size, which messages, labels and
    // lists set after construction can still change.
    XtAddCallback(shell, XmNpopupCallback, _DIALOGpopup, this);
    bool selection = genre == DIALOG_PROMPT || genre == DIALOG_SELECTION;
    // Any other genre leaves a shell without a box; the methods that work on the box check for
    // that.
    if (!selection && !isMessageGenre(genre))
        return;
    // Seven entries are common to both kinds of box and the selection box adds the Apply label, so
    // at most 8 of the 9 places are used. Grow the array along with the list.
    Arg args[9];
    Cardinal n = 0;
    XtSetArg(args[n], XmNdialogType, motifType(genre)), n++;
    XtSetArg(args[n], XmNdialogStyle,
             (windowType & DIALOG_FULL_APPLICATION_MODAL) ? XmDIALOG_FULL_APPLICATION_MODAL
                                                          : XmDIALOG_MODELESS),
        n++;
    // Stops the box from centring itself over its parent, which would compete with _place.
    XtSetArg(args[n], XmNdefaultPosition, False), n++;
    // Motif must not hide the box on a button press: _deliver decides that for each answer.
    XtSetArg(args[n], XmNautoUnmanage, False), n++;
    XtSetArg(args[n], XmNokLabelString, defaultLabels[0]), n++;
    XtSetArg(args[n], XmNcancelLabelString, defaultLabels[1]), n++;
    XtSetArg(args[n], XmNhelpLabelString, defaultLabels[2]), n++;
    if (selection) {
        XtSetArg(args[n], XmNapplyLabelString, defaultLabels[3]), n++;
        box = XtCreateWidget(name, xmSelectionBoxWidgetClass, shell, args, n);
        for (const char* callback : {XmNokCallback, XmNcancelCallback, XmNhelpCallback,
                                     XmNnoMatchCallback, XmNapplyCallback})
            XtAddCallback(box, callback, _DIALOGselection, this);
        acceptButton = XmSelectionBoxGetChild(box, XmDIALOG_OK_BUTTON);
        cancelButton = XmSelectionBoxGetChild(box, XmDIALOG_CANCEL_BUTTON);
        helpButton = XmSelectionBoxGetChild(box, XmDIALOG_HELP_BUTTON);
        applyButton = XmSelectionBoxGetChild(box, XmDIALOG_APPLY_BUTTON);
        // A non-null textField is also what marks the dialog as a selection box from here on, see
        // _isSelection.
        textField = XmSelectionBoxGetChild(box, XmDIALOG_TEXT);
        FyRefuseControls(textField);
    } else {
        box = XtCreateWidget(name, xmMessageBoxWidgetClass, shell, args, n);
        for (const char* callback : {XmNokCallback, XmNcancelCallback, XmNhelpCallback})
            XtAddCallback(box, callback, _DIALOGmessage, this);
        acceptButton = XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON);
        cancelButton = XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON);
        helpButton = XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON);
    }
    // The order follows the bits of DialogButtons. For example buttons = 5 (1 + 4) shows OK and
    // Help and hides Cancel and Apply. A message box leaves applyButton null, so that bit is
    // skipped.
    const Widget shown[] = {acceptButton, cancelButton, helpButton, applyButton};
    for (int bit = 0; bit < 4; bit++) {
        if (!shown[bit])
            continue;
        if (buttons & (1ul << bit))
            XtManageChild(shown[bit]);
        else
            XtUnmanageChild(shown[bit]);
    }
}

Dialog::~Dialog()
{
    // Destroying the shell takes the box and its buttons along. During event dispatch Xt puts off
    // the actual destruction until the dispatch ends, which lets a reply function delete the
    // dialog from inside a button callback.
    if (shell)
        XtDestroyWidget(shell);
    delete reply;
}

bool Dialog::_isSelection() const
{
    return textField != nullptr;
}

// Needs a box. The answer handlers ensure that by testing DIALOG_SHOWN first, which popup sets
// only when there is one. XtVaGetValues returns a copy of the string, so it is freed here.
const char* Dialog::_currentText()
{
    XmString value = nullptr;
    XtVaGetValues(box, XmNtextString, &value, nullptr);
    const char* text = dialogText.convert(value);
    XmStringFree(value);
    return text;
}

void Dialog::setMessage(int message)
{
    setMessage(pg->lookupString(message, 0));
}

void Dialog::setMessage(const char* text)
{
    if (!box)
        return;
    XmString value = lines(text);
    // A selection box has no message resource; its message goes into the label above the text
    // field.
    XtVaSetValues(box, _isSelection() ? XmNselectionLabelString : XmNmessageString, value, nullptr);
    XmStringFree(value);
}

void Dialog::setList(_Ilist* list)
{
    // Prompts are selection boxes too but have no list, so the genre bit is tested and not
    // _isSelection.
    if (!box || !(flags & DIALOG_SELECTION))
        return;
    std::vector<XmString> items;
    char* name = nullptr;
    if (list && ILISTinqPosnL(list) > 0 && ILISTstartSequence(list, 1))
        while (ILISTnextSequence(list, &name, nullptr))
            items.push_back(_WINxmString(name));
    // With items, a text that matches none of them brings XmCR_NO_MATCH instead of XmCR_OK. A null
    // or empty list clears the items and switches the matching off, since otherwise no text could
    // be accepted.
    XtVaSetValues(box, XmNlistItems, items.empty() ? nullptr : items.data(), XmNlistItemCount,
                  (int)items.size(), XmNmustMatch, (Boolean)!items.empty(), nullptr);
    // The list widget keeps its own copies, so these can go.
    for (XmString item : items)
        XmStringFree(item);
}

void Dialog::setReply(const char* text, int width)
{
    if (!box || !_isSelection())
        return;
    // Set on the text itself: set through the box, a text whose changes are checked (control
    // characters are refused) keeps a copy Motif never frees.
    XtVaSetValues(box, XmNtextColumns, (short)width, nullptr);
    XmTextSetString(textField, const_cast<char*>(text ? text : ""));
    // The width serves twice: 20 gives a field 20 columns wide that takes 20 typed characters. The
    // limit holds for typing only; a longer text set above is not cut.
    XtVaSetValues(textField, XmNmaxLength, width, nullptr);
}

void Dialog::setButtonLabel(DialogButtons button, const char* text)
{
    const char* resource = nullptr;
    Widget target = nullptr;
    switch (button) {
    case DIALOG_OK:
        resource = XmNokLabelString, target = acceptButton;
        break;
    case DIALOG_CANCEL:
        resource = XmNcancelLabelString, target = cancelButton;
        break;
    case DIALOG_HELP:
        resource = XmNhelpLabelString, target = helpButton;
        break;
    case DIALOG_APPLY:
        resource = XmNapplyLabelString, target = applyButton;
        break;
    }
    // The target is null when this kind of box lacks the button, such as Apply in a message box,
    // and the call is then ignored.
    if (!box || !target)
        return;
    XmString value = lines(text);
    XtVaSetValues(box, resource, value, nullptr);
    XmStringFree(value);
}

void Dialog::setButtonLabel(DialogButtons button, int message)
{
    setButtonLabel(button, pg->lookupString(message, 0));
}

void Dialog::selectAllText()
{
    if (textField)
        XmTextSetSelection(textField, 0, XmTextGetLastPosition(textField),
                           XtLastTimestampProcessed(XtDisplay(textField)));
}

// The reply function and its data are stored before the box is shown, because answers can come as
// soon as it is. Each call replaces those of the call before and resets the reply.
void Dialog::popup(int x, int y, DialogReplyProc callback, void* data)
{
    replyCallback = callback;
    replyData = data;
    reply->matched = 1;
    reply->button = 0;
    if (!box)
        return;
    // One negative coordinate is enough to replace both: (-1, 200) becomes the pointer's position,
    // and the 200 is dropped.
    if (x < 0 || y < 0) {
        Window root, child;
        int winX, winY;
        unsigned int mask;
        XQueryPointer(pg->display, pg->rootWindow, &root, &child, &x, &y, &winX, &winY, &mask);
    }
    // Must be set before the box is managed: managing the child of a dialog shell pops the shell
    // up, and its popup callback runs _place, which reads them.
    _placeX = x;
    _placeY = y;
    XtVaSetValues(shell, XmNx, (Position)x, XmNy, (Position)y, nullptr);
    if (textField)
        XtVaSetValues(box, XmNinitialFocus, textField, nullptr);
    XtManageChild(box);
    // The answer handlers ignore everything while this bit is clear.
    flags |= DIALOG_SHOWN;
    pg->flush();
}

// Centred on the point asked for, and kept on the screen.
void Dialog::_place()
{
    Dimension width = 0, height = 0;
    XtVaGetValues(shell, XmNwidth, &width, XmNheight, &height, nullptr);
    // Half the size is taken off the point, then both edges are checked. On a 1024 wide screen a
    // 200 wide dialog asked for at 50 gives -50 and starts at 0; asked for at 1000 it gives 900,
    // would end at 1100, and starts at 824.
    auto centre = [](int at, int size, int screen) {
        int start = std::max(at - size / 2, 0);
        return start + size > screen ? screen - size : start;
    };
    XtVaSetValues(shell, XmNx, (Position)centre(_placeX, width, pg->screenWidth), XmNy,
                  (Position)centre(_placeY, height, pg->screenHeight), nullptr);
}

void Dialog::popdown()
{
    if (box)
        XtUnmanageChild(box);
    // With the bit clear, a callback still arriving from the hidden box brings no reply.
    flags &= ~DIALOG_SHOWN;
}

// Fills the reply and hands it over; the reply function may delete this dialog.
void Dialog::_deliver(int button, char matched, const char* text, bool hide)
{
    // Hiding comes first and the reply function last, because no member may be touched once it has
    // run. The text is copied into the reply and cut to 99 bytes plus the terminator.
    if (hide)
        popdown();
    reply->dialog = this;
    reply->button = button;
    reply->matched = matched;
    snprintf(reply->text, sizeof reply->text, "%s", text ? text : "");
    if (replyCallback)
        replyCallback(reply, replyData);
}

void Dialog::_selectionAnswer(int reason)
{
    if (!(flags & DIALOG_SHOWN))
        return;
    // Read before _deliver, which may hide the box.
    const char* text = _currentText();
    switch (reason) {
    // Help and Apply leave the box up, so further answers can follow; the other reasons hide it.
    case XmCR_HELP:
        _deliver(DIALOG_HELP, 1, text, false);
        break;
    case XmCR_OK:
        _deliver(DIALOG_OK, 1, text, true);
        break;
    case XmCR_CANCEL:
        _deliver(DIALOG_CANCEL, 1, text, true);
        break;
    case XmCR_APPLY:
        _deliver(DIALOG_APPLY, 1, text, false);
        break;
    // Reported as OK with matched 0, so the receiver must look at matched to tell it from an
    // accepted text.
    case XmCR_NO_MATCH:
        _deliver(DIALOG_OK, 0, text, true);
        break;
    }
}

// Unlike in a selection box, Help hides the dialog here too, as it can serve as an answer of its
// own: a yes/no question shows OK and Help. Any reason other than Help and OK counts as Cancel.
void Dialog::_messageAnswer(int reason)
{
    if (!(flags & DIALOG_SHOWN))
        return;
    int button = reason == XmCR_HELP ? DIALOG_HELP : reason == XmCR_OK ? DIALOG_OK : DIALOG_CANCEL;
    _deliver(button, 1, "", true);
}

// The window manager's close of a shown dialog is its Cancel: callers free the dialog in the
// reply function, and a dialog closed without one would wait (and leak) for good.
void Dialog::_windowClose()
{
    if (!(flags & DIALOG_SHOWN))
        return;
    _deliver(DIALOG_CANCEL, 1, _isSelection() ? _currentText() : "", true);
}
