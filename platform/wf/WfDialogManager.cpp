/*
 * Runs one reusable message box through repeated postings. Each posting goes through prepost(),
 * which creates the widget if there is none, stores the callbacks and texts and resets the answer;
 * postWithStyle() then sets the modality and manages the dialog. Button presses come back through
 * static procedures to ok(), cancel() and apply(), which record _answer and run the stored
 * callback. The waiting variants run a nested event loop that watches _answer, so they pass no
 * callbacks of their own.
 */
#include "platform/wf/WfDialogManager.h"

#include <X11/IntrinsicP.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>

#include "platform/wf/WfApp.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfSharedDialogs.h"
#include "platform/wf/WfSimpleWindow.h"
#include "platform/wf/WfWithdrawal.h"

const char* const WfDialogManager::prepostCallback = "prepostCallback";

// No widget is made here: createDialog() is pure virtual and cannot be reached from this
// constructor, so creation waits for the first posting.
WfDialogManager::WfDialogManager(const char* name)
    : WfComponent(name), _showOk(1), _showCancel(1), _showApply(0), _answer(WF_DIALOG_NONE),
      _applyButton(nullptr), _okCallback(nullptr), _cancelCallback(nullptr),
      _applyCallback(nullptr), _clientData(nullptr)
{
}

// The base destructor would destroy only _w, so the parent shell is destroyed here instead.
// Clearing _w makes the base destructor return at once, and the handler is removed first so that
// no destroy callback reaches the deleted object. If the widget is already being destroyed, the
// base destructor does the cleanup.
WfDialogManager::~WfDialogManager()
{
    // The dialog shell goes with the dialog.
    if (_w && XtParent(_w) && !_w->core.being_destroyed) {
        Widget shell = XtParent(_w);
        removeDestroyHandler();
        _w = nullptr;
        XtDestroyWidget(shell);
    }
}

const char* WfDialogManager::className()
{
    return "WfDialogManager";
}

void WfDialogManager::show()
{
    post();
}

void WfDialogManager::hide()
{
    unpost();
}

// Picks the first parent available: the given widget, the given window, the application's main
// window, then the application's own widget. A window without a base widget is passed over.
Widget WfDialogManager::dialogParent(WfSimpleWindow* window, Widget widget) const
{
    if (widget)
        return widget;
    if (window && window->baseWidget())
        return window->baseWidget();
    if (!theApplication)
        return nullptr;
    WfSimpleWindow* main = theApplication->mainWindow();
    if (main && main->baseWidget())
        return main->baseWidget();
    return theApplication->baseWidget();
}

// The window and widget arguments count only when the dialog is created; later postings keep the
// first parent while that dialog exists. The result of createDialog() must be a message box, since
// the buttons and the message label are fetched from it with XmMessageBoxGetChild.
void WfDialogManager::makeDialog(WfSimpleWindow* window, Widget widget)
{
    if (_w)
        return;
    Widget parent = dialogParent(window, widget);
    if (!parent)
        return;
    _w = createDialog(parent);
    if (!_w)
        return;
    installDestroyHandler();
    // Created unmanaged; configure() decides at each posting whether it shows.
    _applyButton = XtVaCreateWidget("Apply", xmPushButtonWidgetClass, _w, nullptr);
    XtAddCallback(_w, XmNokCallback, okCallbackProc, this);
    XtAddCallback(_w, XmNcancelCallback, cancelCallbackProc, this);
    XtAddCallback(_w, XmNhelpCallback, helpCallbackProc, this);
    XtAddCallback(_applyButton, XmNactivateCallback, applyCallbackProc, this);
}

Widget WfDialogManager::prepost(const char* message, WfDialogCallback okCallback,
                                WfDialogCallback cancelCallback, WfDialogCallback applyCallback,
                                void* clientData, const char* helpText, WfSimpleWindow* window,
                                Widget widget)
{
    makeDialog(window, widget);
    if (!_w)
        return nullptr;
    _okCallback = okCallback;
    _cancelCallback = cancelCallback;
    _applyCallback = applyCallback;
    _clientData = clientData;
    _helpText = helpText ? helpText : "";
    // An answer left from the previous posting would end the next waitForDialog() at once.
    _answer = WF_DIALOG_NONE;
    // A callback forces its button to show: with _showApply 0 and an apply callback given, Apply
    // appears for this posting, and the flag itself stays 0.
    configure(message, _showOk || okCallback, _showCancel || cancelCallback,
              _showApply || applyCallback);
    // Runs after the setup and before the dialog is managed, so a callback can still adjust the
    // widgets, or override what configure() set, before the user sees them.
    callCallbacks(prepostCallback, _w);
    return _w;
}

void WfDialogManager::setLabel(Widget button, const std::string& label, const char* fallback)
{
    if (!button)
        return;
    const char* text = label.empty() ? fallback : WfResolveMessage(label.c_str());
    XmString s = XmStringCreateLocalized(const_cast<char*>(text));
    XtVaSetValues(button, XmNlabelString, s, nullptr);
    // The button keeps its own copy of the label, so this string is released here.
    XmStringFree(s);
}

namespace {

// The message as drawn: the toolkit shows a tab as a glyph of its own, so each becomes the
// blanks up to the next tab stop of its line.
std::string tabsExpanded(const std::string& text)
{
    const size_t kTabStop = 8;
    std::string drawn;
    size_t column = 0;
    for (char c : text) {
        if (c == '\t') {
            // A tab at column 2 gives 6 blanks and one at column 8 gives a full 8, so the next
            // character starts at a multiple of 8.
            size_t blanks = kTabStop - column % kTabStop;
            drawn.append(blanks, ' ');
            column += blanks;
            continue;
        }
        drawn += c;
        column = c == '\n' ? 0 : column + 1;
    }
    return drawn;
}

} // namespace

void WfDialogManager::configure(const char* message, int wantOk, int wantCancel, int wantApply)
{
    // _message keeps its tabs for messageText(); only the drawn copy has them expanded.
    _message = message ? WfResolveMessage(message) : "";
    Widget label = XmMessageBoxGetChild(_w, XmDIALOG_MESSAGE_LABEL);
    std::string drawn = tabsExpanded(_message);
    // This constructor turns newlines into line breaks of the compound string.
    XmString s = XmStringCreateLtoR(const_cast<char*>(drawn.c_str()),
                                    const_cast<char*>(XmFONTLIST_DEFAULT_TAG));
    XtVaSetValues(_w, XmNmessageString, s, nullptr);
    XmStringFree(s);
    // A dialog posted without a message shows no message line.
    if (label)
        message ? XtManageChild(label) : XtUnmanageChild(label);
    setLabel(okButton(), _okLabel, "OK");
    setLabel(cancelButton(), _cancelLabel, "Cancel");
    setLabel(_applyButton, _applyLabel, "Apply");
    auto manage = [](Widget w, int on) {
        if (w)
            on ? XtManageChild(w) : XtUnmanageChild(w);
    };
    // The widgets are reused, so each button is set both ways; one left managed by an earlier
    // posting would otherwise stay visible.
    manage(okButton(), wantOk);
    manage(cancelButton(), wantCancel);
    manage(_applyButton, wantApply);
    manage(helpButton(), !_helpText.empty());
    // The title belongs to the shell. An empty _title leaves whatever title the shell already has.
    if (!_title.empty() && XtParent(_w))
        XtVaSetValues(XtParent(_w), XmNtitle, WfResolveMessage(_title.c_str()), nullptr);
}

Widget WfDialogManager::postWithStyle(unsigned char style, const char* message,
                                      WfDialogCallback okCallback, WfDialogCallback cancelCallback,
                                      WfDialogCallback applyCallback, void* clientData,
                                      const char* helpText, WfSimpleWindow* window, Widget widget)
{
    Widget dialog = prepost(message, okCallback, cancelCallback, applyCallback, clientData,
                            helpText, window, widget);
    if (!dialog)
        return nullptr;
    // Set at every posting, before managing, because the same dialog may be posted modeless once
    // and modal the next time.
    XtVaSetValues(dialog, XmNdialogStyle, style, nullptr);
    // Posted again at once after an answer (a question asked until the answer will do), the
    // dialog waits for the window manager to let go of it first.
    WfAwaitWithdrawal(XtParent(dialog));
    XtManageChild(dialog);
    return dialog;
}

Widget WfDialogManager::post(const char* message, WfDialogCallback okCallback,
                             WfDialogCallback cancelCallback, WfDialogCallback applyCallback,
                             void* clientData, const char* helpText, WfSimpleWindow* window,
                             Widget widget)
{
    return postWithStyle(XmDIALOG_MODELESS, message, okCallback, cancelCallback, applyCallback,
                         clientData, helpText, window, widget);
}

Widget WfDialogManager::postModal(const char* message, WfDialogCallback okCallback,
                                  WfDialogCallback cancelCallback, WfDialogCallback applyCallback,
                                  void* clientData, const char* helpText, WfSimpleWindow* window,
                                  Widget widget)
{
    return postWithStyle(XmDIALOG_PRIMARY_APPLICATION_MODAL, message, okCallback, cancelCallback,
                         applyCallback, clientData, helpText, window, widget);
}

Widget WfDialogManager::postBlocked(const char* message, WfDialogCallback okCallback,
                                    WfDialogCallback cancelCallback, WfDialogCallback applyCallback,
                                    void* clientData, const char* helpText, WfSimpleWindow* window,
                                    Widget widget)
{
    return postWithStyle(XmDIALOG_FULL_APPLICATION_MODAL, message, okCallback, cancelCallback,
                         applyCallback, clientData, helpText, window, widget);
}

int WfDialogManager::postAndWait(const char* message, int showOk, int showCancel, int showApply,
                                 const char* helpText, WfSimpleWindow* window, Widget widget)
{
    // The nested loop further up still owns _answer and the button flags, so nothing is changed
    // before this test.
    if (isPosted())
        return WF_DIALOG_NONE; // already waited on further up
    // These choices stay in force for later postings too, until other flags replace them.
    chooseButtons(showOk, showCancel, showApply);
    Widget dialog = postWithStyle(XmDIALOG_FULL_APPLICATION_MODAL, message, nullptr, nullptr,
                                  nullptr, nullptr, helpText, window, widget);
    return waitAndUnpost(dialog, window, widget);
}

// Two dialogs are up at once, but only this one's answer is waited for; dismissing the reason
// leaves the question open. The reason is given this dialog as its parent, which matters only if
// its widget has not been created yet. reason must not be null.
int WfDialogManager::postAndWaitBelow(WfDialogManager* reason, const char* reasonText, int showOk,
                                      int showCancel, int showApply, const char* helpText)
{
    if (isPosted())
        return WF_DIALOG_NONE;
    chooseButtons(showOk, showCancel, showApply);
    Widget dialog = postWithStyle(XmDIALOG_FULL_APPLICATION_MODAL, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, helpText, nullptr, nullptr);
    // Mapped later, the reason lies above the dialog with or without a window manager, and
    // its own modal grab, the newer one, takes input first.
    if (dialog)
        reason->postBlocked(reasonText, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            dialog);
    int result = waitAndUnpost(dialog, nullptr, nullptr);
    // The reason explains this question only.
    reason->unpost();
    return result;
}

// A negative flag leaves the stored choice alone: -1, 0, 1 keeps OK as it was, hides Cancel and
// shows Apply.
void WfDialogManager::chooseButtons(int showOk, int showCancel, int showApply)
{
    if (showOk >= 0)
        _showOk = showOk;
    if (showCancel >= 0)
        _showCancel = showCancel;
    if (showApply >= 0)
        _showApply = showApply;
}

int WfDialogManager::waitAndUnpost(Widget dialog, WfSimpleWindow* window, Widget widget)
{
    if (!dialog)
        return WF_DIALOG_NONE;
    int result = waitForDialog(dialog, window, widget);
    // OK and Cancel have already taken the dialog down, but Apply or a quit leaves it up.
    if (isPosted())
        unpost();
    return result;
}

// Events are dispatched one at a time and the conditions tested again after each. Comparing _w
// with dialog comes first, so a widget whose destruction has cleared _w is not touched again;
// isBeingDestroyed() covers the time before that. The arguments window and widget are not used.
int WfDialogManager::waitForDialog(Widget dialog, WfSimpleWindow*, Widget)
{
    if (!theApplication || !dialog)
        return WF_DIALOG_NONE;
    // A quit taken in this loop (a signal, the window manager's delete) ends the program: the
    // outer loop cannot see it while this one runs, so the dialog goes unanswered.
    while (_w == dialog && !theApplication->isBeingDestroyed(dialog) && XtIsManaged(dialog) &&
           _answer == WF_DIALOG_NONE && !theApplication->isQuitting())
        theApplication->dispatchNextEvent();
    // Still WF_DIALOG_NONE when the loop ended without a button press.
    return _answer;
}

void WfDialogManager::unpost()
{
    if (_w && XtIsManaged(_w))
        XtUnmanageChild(_w);
}

// The labels are only stored here; configure() resolves and applies them at the next posting, so a
// dialog already up does not change. setTitle() works the same way.
void WfDialogManager::setButtonLabels(const char* okLabel, const char* cancelLabel,
                                      const char* applyLabel)
{
    _okLabel = okLabel ? okLabel : "";
    _cancelLabel = cancelLabel ? cancelLabel : "";
    _applyLabel = applyLabel ? applyLabel : "";
}

void WfDialogManager::setTitle(const char* title)
{
    _title = title ? title : "";
}

int WfDialogManager::isPosted() const
{
    return _w && XtIsManaged(_w);
}

// Null until the dialog exists, like the two getters that follow; configure() relies on its
// helpers skipping null buttons.
Widget WfDialogManager::okButton() const
{
    return _w ? XmMessageBoxGetChild(_w, XmDIALOG_OK_BUTTON) : nullptr;
}

Widget WfDialogManager::cancelButton() const
{
    return _w ? XmMessageBoxGetChild(_w, XmDIALOG_CANCEL_BUTTON) : nullptr;
}

Widget WfDialogManager::helpButton() const
{
    return _w ? XmMessageBoxGetChild(_w, XmDIALOG_HELP_BUTTON) : nullptr;
}

// The answer is recorded before unposting, so a waiting loop finds it even though the dialog is no
// longer managed. The callback runs last, with the dialog already down, so it may post the same
// dialog again.
void WfDialogManager::ok(Widget, XtPointer)
{
    _answer = WF_DIALOG_OK;
    unpost();
    if (_okCallback)
        _okCallback(_clientData);
}

void WfDialogManager::cancel(Widget, XtPointer)
{
    _answer = WF_DIALOG_CANCEL;
    unpost();
    if (_cancelCallback)
        _cancelCallback(_clientData);
}

// Unlike OK and Cancel, this leaves the dialog up, so in a posting without a wait the user can
// apply repeatedly. Under waitForDialog() the recorded answer ends the wait.
void WfDialogManager::apply(Widget, XtPointer)
{
    _answer = WF_DIALOG_APPLY;
    if (_applyCallback)
        _applyCallback(_clientData);
}

// Xt needs a plain function, so this and its siblings take the object from the client data set in
// makeDialog() and call the virtual method, which lets derived classes override the reaction.
void WfDialogManager::okCallbackProc(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<WfDialogManager*>(clientData)->ok(w, callData);
}

void WfDialogManager::cancelCallbackProc(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<WfDialogManager*>(clientData)->cancel(w, callData);
}

void WfDialogManager::applyCallbackProc(Widget w, XtPointer clientData, XtPointer callData)
{
    static_cast<WfDialogManager*>(clientData)->apply(w, callData);
}

void WfDialogManager::helpCallbackProc(Widget, XtPointer clientData, XtPointer)
{
    WfDialogManager* self = static_cast<WfDialogManager*>(clientData);
    if (self->_helpText.empty())
        return;
    // The help text is shown as the message of the shared information dialog. When that dialog is
    // this one, nothing is posted, since doing so would overwrite its own message and callbacks.
    WfDialogManager* info = getTheInfoDialog();
    if (info && info != self)
        info->post(self->_helpText.c_str());
}
