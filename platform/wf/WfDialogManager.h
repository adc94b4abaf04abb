// Posting of one dialog: made on first use by createDialog, then posted modeless, modal,
// blocking, or with a nested event loop that returns the user's answer.
#ifndef WF_DIALOG_MANAGER_H
#define WF_DIALOG_MANAGER_H

#include <string>

#include "platform/wf/WfComponent.h"
#pragma GCC visibility push(default)

class WfSimpleWindow;

typedef void (*WfDialogCallback)(void* clientData);

enum WfDialogAnswer {
    WF_DIALOG_CANCEL = 0,
    WF_DIALOG_OK = 1,
    WF_DIALOG_APPLY = 2,
    WF_DIALOG_NONE = 3
};

class WfDialogManager : public WfComponent {
public:
    // Run before each posting, once the dialog's widgets exist; call data is the dialog widget.
    static const char* const prepostCallback;

    explicit WfDialogManager(const char* name);
    virtual ~WfDialogManager();

    virtual const char* className();
    virtual void show(); // posts without a message
    virtual void hide(); // unposts

    // Makes the dialog widget under parent; derived classes call the base first.
    virtual Widget createDialog(Widget parent) = 0;

    // Shows the dialog and returns at once. The callbacks run with clientData when their
    // button is pressed; a button shows when its flag is set or its callback is given.
    virtual Widget post(const char* message = nullptr, WfDialogCallback okCallback = nullptr,
                        WfDialogCallback cancelCallback = nullptr,
                        WfDialogCallback applyCallback = nullptr, void* clientData = nullptr,
                        const char* helpText = nullptr, WfSimpleWindow* window = nullptr,
                        Widget widget = nullptr);
    // The same, blocking input to the parent window while it is up.
    virtual Widget postModal(const char* message = nullptr, WfDialogCallback okCallback = nullptr,
                             WfDialogCallback cancelCallback = nullptr,
                             WfDialogCallback applyCallback = nullptr, void* clientData = nullptr,
                             const char* helpText = nullptr, WfSimpleWindow* window = nullptr,
                             Widget widget = nullptr);
    // The same, blocking input to every other window of the application while it is up.
    virtual Widget postBlocked(const char* message = nullptr, WfDialogCallback okCallback = nullptr,
                               WfDialogCallback cancelCallback = nullptr,
                               WfDialogCallback applyCallback = nullptr, void* clientData = nullptr,
                               const char* helpText = nullptr, WfSimpleWindow* window = nullptr,
                               Widget widget = nullptr);
    // Posts blocking, runs the event loop until the user answers and returns the answer
    // (WfDialogAnswer). Each flag 1 shows its button, 0 hides it, -1 keeps the dialog's choice.
    virtual int postAndWait(const char* message = nullptr, int showOk = -1, int showCancel = -1,
                            int showApply = -1, const char* helpText = nullptr,
                            WfSimpleWindow* window = nullptr, Widget widget = nullptr);
    // The same, with a message dialog posted above this one saying why it is asked (reasonText:
    // a resource name or text); the message goes when the answer comes.
    int postAndWaitBelow(WfDialogManager* reason, const char* reasonText, int showOk = -1,
                         int showCancel = -1, int showApply = -1, const char* helpText = nullptr);
    virtual void unpost();

    // Makes the dialog when needed, sets it up for a posting and runs prepostCallback;
    // returns the dialog widget.
    Widget prepost(const char* message = nullptr, WfDialogCallback okCallback = nullptr,
                   WfDialogCallback cancelCallback = nullptr,
                   WfDialogCallback applyCallback = nullptr, void* clientData = nullptr,
                   const char* helpText = nullptr, WfSimpleWindow* window = nullptr,
                   Widget widget = nullptr);
    // Runs the event loop until the dialog is answered, unmanaged or destroyed, or the
    // application quits; returns the answer (WF_DIALOG_NONE when it went away unanswered).
    int waitForDialog(Widget dialog, WfSimpleWindow* window = nullptr, Widget widget = nullptr);

    // Labels of the buttons (resource names or texts); null gives the default label.
    void setButtonLabels(const char* okLabel, const char* cancelLabel, const char* applyLabel);
    void setTitle(const char* title);

    int isPosted() const;
    int answer() const { return _answer; }
    Widget okButton() const;
    Widget cancelButton() const;
    Widget applyButton() const { return _applyButton; }
    Widget helpButton() const;
    // The text shown by the last posting.
    const char* messageText() const { return _message.c_str(); }

protected:
    virtual void ok(Widget w, XtPointer callData);
    virtual void cancel(Widget w, XtPointer callData);
    virtual void apply(Widget w, XtPointer callData);

    int _showOk;
    int _showCancel;
    int _showApply;
    int _answer;

private:
    static void okCallbackProc(Widget, XtPointer, XtPointer);
    static void cancelCallbackProc(Widget, XtPointer, XtPointer);
    static void applyCallbackProc(Widget, XtPointer, XtPointer);
    static void helpCallbackProc(Widget, XtPointer, XtPointer);
    Widget dialogParent(WfSimpleWindow* window, Widget widget) const;
    void makeDialog(WfSimpleWindow* window, Widget widget);
    void chooseButtons(int showOk, int showCancel, int showApply);
    int waitAndUnpost(Widget dialog, WfSimpleWindow* window, Widget widget);
    void configure(const char* message, int wantOk, int wantCancel, int wantApply);
    void setLabel(Widget button, const std::string& label, const char* fallback);
    Widget postWithStyle(unsigned char style, const char* message, WfDialogCallback okCallback,
                         WfDialogCallback cancelCallback, WfDialogCallback applyCallback,
                         void* clientData, const char* helpText, WfSimpleWindow* window,
                         Widget widget);

    Widget _applyButton;
    WfDialogCallback _okCallback;
    WfDialogCallback _cancelCallback;
    WfDialogCallback _applyCallback;
    void* _clientData;
    std::string _helpText;
    std::string _message;
    std::string _okLabel;
    std::string _cancelLabel;
    std::string _applyLabel;
    std::string _title;
};

#pragma GCC visibility pop
#endif
