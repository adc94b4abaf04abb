// A window in which the user writes feedback (recipient, subject, copy address and body) and
// sends it through the site's mail command. A form deletes itself once its message is sent
// or cancelled; when sending fails it stays, with the user's text, and says so.
#ifndef VORDIX_JM_FEEDBACK_H
#define VORDIX_JM_FEEDBACK_H

#include <string>
#include <vector>

#include "platform/wf/WfWindow.h"

class JmFeedback : public WfWindow {
public:
    JmFeedback(const char* name, const char* initialText);
    ~JmFeedback() override;

    Widget setUpInterface(Widget parent) override;
    // The window manager's close and quit only hide the form: the message stays.
    void handleWmDeleteMessage() override;
    void handleWmQuitMessage() override;

    static void okCB(Widget w, XtPointer clientData, XtPointer callData);
    static void cancelCB(Widget w, XtPointer clientData, XtPointer callData);

private:
    // Each "%s" of format takes the next of values (the empty text once they run out);
    // "%%" is one "%". next counts the values used, across calls.
    static std::string fillIn(const std::string& format, const std::vector<std::string>& values,
                              size_t& next);
    // Runs the mail command with the message; false, after the error dialog, when it could
    // not be started or did not succeed.
    bool send();
    // The words of the "fbCmd" resource with the subject and recipient put in; false when
    // it is unset or cannot be split, or (optionLike set) when a text typed would stand as
    // an option.
    bool mailCommand(const std::string& subject, const std::string& recipient,
                     std::vector<std::string>& argv, bool& optionLike);

    Widget _form;
    Widget _toLabel;
    Widget _reLabel;
    Widget _ccLabel;
    Widget _toText;
    Widget _reText;
    Widget _ccText;
    Widget _mainText;
    Widget _sendButton;
    Widget _cancelButton;
    std::string _initialText;
};

#endif
