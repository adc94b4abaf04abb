/*
 * Builds a mail form and hands its contents to an external command. Send leads from okCB to send,
 * which has mailCommand turn the configured command into an argument vector, puts the copy line
 * and the body together as standard input, and runs the command. Subject and recipient travel as
 * arguments, the rest as input. A form is deleted from its own button callbacks, so it must have
 * been created with new and must not be used by its creator once Send or Cancel may have been
 * pressed.
 */
#include "vordix/dialogs/JmFeedback.h"

#include <string.h>
#include <wordexp.h>

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Text.h>

#include "locations/sources/ProcessRunner.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfSharedDialogs.h"
#include "vordix/widgets/fieldText.h"
#include "platform/fy/FyRefuseControls.h"

namespace {

// The class under which the site configures the mail command.
const char* const feedbackClass = "MarletIII";
// A mail command that has not ended by then is taken as failed.
const int mailTimeoutMs = 60000;

// Labels form a chain: each hangs from the one above, and a null above starts the chain at the top
// of the form. makeField works the same way.
Widget makeLabel(const char* name, Widget base, Widget above, int offset)
{
    // Kept off the window's edge, as the fields are.
    Widget label =
        XtVaCreateManagedWidget(name, xmLabelWidgetClass, base, XmNleftAttachment, XmATTACH_FORM,
                                XmNleftOffset, 6, XmNtopOffset, offset, nullptr);
    if (above)
        XtVaSetValues(label, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above, nullptr);
    else
        XtVaSetValues(label, XmNtopAttachment, XmATTACH_FORM, nullptr);
    return label;
}

Widget makeField(const char* name, Widget base, Widget above)
{
    Widget field =
        XtVaCreateManagedWidget(name, xmTextWidgetClass, base, XmNeditMode, XmSINGLE_LINE_EDIT,
                                XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                                XmNrightOffset, 6, XmNtopOffset, 6, nullptr);
    FyRefuseControls(field);
    if (above)
        XtVaSetValues(field, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above, nullptr);
    else
        XtVaSetValues(field, XmNtopAttachment, XmATTACH_FORM, nullptr);
    return field;
}

// left and right are positions on the form's scale, by default hundredths of its width: 25 and 45
// give a button a fifth of the form wide that keeps its proportion when the window is resized.
Widget makeButton(const char* name, Widget form, int left, int right, XtCallbackProc callback,
                  XtPointer clientData)
{
    Widget button = XtVaCreateManagedWidget(
        name, xmPushButtonWidgetClass, form, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 6,
        XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, left, XmNrightAttachment,
        XmATTACH_POSITION, XmNrightPosition, right, nullptr);
    XtAddCallback(button, XmNactivateCallback, callback, clientData);
    return button;
}

std::string text(Widget w)
{
    return std::string(fieldText(w));
}

} // namespace

// A null initialText counts as an empty one. The text is kept as a copy because the widget that
// shows it is made only later, in setUpInterface.
JmFeedback::JmFeedback(const char* name, const char* initialText)
    : WfWindow(name), _form(nullptr), _toLabel(nullptr), _reLabel(nullptr), _ccLabel(nullptr),
      _toText(nullptr), _reText(nullptr), _ccText(nullptr), _mainText(nullptr),
      _sendButton(nullptr), _cancelButton(nullptr), _initialText(initialText ? initialText : "")
{
}

JmFeedback::~JmFeedback() = default;

Widget JmFeedback::setUpInterface(Widget parent)
{
    _form = XtVaCreateManagedWidget("form", xmFormWidgetClass, parent, XmNwidth, 600, XmNheight,
                                    500, nullptr);
    Widget base = XtVaCreateManagedWidget("base", xmFormWidgetClass, _form, XmNleftAttachment,
                                          XmATTACH_FORM, XmNtopAttachment, XmATTACH_FORM,
                                          XmNrightAttachment, XmATTACH_FORM, nullptr);
    _toLabel = makeLabel("toLbl", base, nullptr, 18);
    _reLabel = makeLabel("reLbl", base, _toLabel, 17);
    _ccLabel = makeLabel("ccLbl", base, _reLabel, 17);
    // Tying the last label, and below the last field, to the bottom closes both chains, so that
    // base is as high as its rows need.
    XtVaSetValues(_ccLabel, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    _toText = makeField("toTxt", base, nullptr);
    _reText = makeField("reTxt", base, _toText);
    _ccText = makeField("ccTxt", base, _reText);
    XtVaSetValues(_ccText, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    _sendButton = makeButton("sendBtn", _form, 25, 45, okCB, this);
    _cancelButton = makeButton("cancelBtn", _form, 55, 75, cancelCB, this);
    // Escape anywhere in the form cancels it, as it does in the other dialogs.
    XtVaSetValues(_form, XmNcancelButton, _cancelButton, nullptr);
    XtVaSetValues(base, XmNcancelButton, _cancelButton, nullptr);
    // The body comes last because it is attached to base above and the Send button below, and both
    // must exist by then. It takes up whatever height the window gains.
    _mainText = XtVaCreateManagedWidget(
        "mainTxt", xmTextWidgetClass, _form, XmNeditMode, XmMULTI_LINE_EDIT, XmNtopAttachment,
        XmATTACH_WIDGET, XmNtopWidget, base, XmNtopOffset, 6, XmNleftAttachment, XmATTACH_FORM,
        XmNleftOffset, 6, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 6, XmNbottomAttachment,
        XmATTACH_WIDGET, XmNbottomWidget, _sendButton, nullptr);
    XmTextSetString(_mainText, const_cast<char*>(_initialText.c_str()));
    return _form;
}

void JmFeedback::handleWmDeleteMessage()
{
    hide();
}

void JmFeedback::handleWmQuitMessage()
{
    hide();
}

void JmFeedback::okCB(Widget, XtPointer clientData, XtPointer)
{
    JmFeedback* self = static_cast<JmFeedback*>(clientData);
    // The form may go only after a successful send, and nothing may touch self after the delete.
    if (self->send())
        delete self;
}

void JmFeedback::cancelCB(Widget, XtPointer clientData, XtPointer)
{
    delete static_cast<JmFeedback*>(clientData);
}

// Works in one pass over the format and never looks again at what it has inserted, so a "%s"
// inside a value stays as typed. With the value "x", "a%%b%s" becomes "a%bx". A "%" before another
// character, or at the end, is copied as it is.
std::string JmFeedback::fillIn(const std::string& format, const std::vector<std::string>& values,
                               size_t& next)
{
    std::string out;
    for (size_t i = 0; i < format.size(); i++) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            out += next < values.size() ? values[next] : std::string();
            // Counted even when the values have run out, so that later placeholders stay empty
            // too.
            next++;
            i++;
        } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i++;
        } else {
            out += format[i];
        }
    }
    return out;
}

// The command is split into words before anything of the user's goes in, so that no text
// typed into the form can become a second command or a redirection. A text that makes a word
// of its own and begins with "-" would be an option: it is taken only as the value of the
// option before it or after a "--", and refused anywhere else.
bool JmFeedback::mailCommand(const std::string& subject, const std::string& recipient,
                             std::vector<std::string>& argv, bool& optionLike)
{
    optionLike = false;
    const char* command = WfGetResource("fbCmd", feedbackClass);
    if (!command)
        return false;
    wordexp_t words;
    // WRDE_NOCMD makes a command substitution in the resource an error instead of running it.
    int status = wordexp(command, &words, WRDE_NOCMD);
    if (status != 0) {
        // Only this failure can leave some words allocated; after the others there is nothing to
        // free.
        if (status == WRDE_NOSPACE)
            wordfree(&words);
        return false;
    }
    // The order fixes the meaning of the placeholders: the first "%s" of the whole command is the
    // subject, the second the recipient. next is carried from word to word for that.
    std::vector<std::string> values = {subject, recipient};
    size_t next = 0;
    argv.clear();
    bool operands = false;
    for (size_t i = 0; i < words.we_wordc; i++) {
        std::string word = words.we_wordv[i];
        argv.push_back(fillIn(word, values, next));
        // The word before is looked at as configured, not as filled in. In "mail -s %s %s" the
        // subject follows "-s" and may be "-x", but the recipient follows "%s", so "-y" there is
        // refused; "mail -s %s -- %s" would take it.
        bool valueOfOption = i > 0 && ProcessRunner::optionLike(words.we_wordv[i - 1]) &&
                             strcmp(words.we_wordv[i - 1], "--") != 0;
        if (word == "%s" && ProcessRunner::optionLike(argv.back()) && !operands && !valueOfOption)
            optionLike = true;
        operands = operands || word == "--";
    }
    wordfree(&words);
    // A command of blanks only splits into no words at all and is refused here, since there would
    // be no program to run.
    return !argv.empty() && !optionLike;
}

bool JmFeedback::send()
{
    std::vector<std::string> argv;
    bool optionLike = false;
    bool sent = mailCommand(text(_reText), text(_toText), argv, optionLike);
    if (sent) {
        std::string input;
        const char* ccCmd = WfGetResource("ccCmd", feedbackClass);
        if (ccCmd && *ccCmd) {
            // This count is separate from the one in mailCommand: the copy line has a single value
            // of its own. No line break is added after it, so the resource has to bring one.
            size_t next = 0;
            input = fillIn(ccCmd, {text(_ccText)}, next);
        }
        input += text(_mainText) + "\n";
        std::string output;
        sent = ProcessRunner::runWithInput(argv, input, output, mailTimeoutMs) == 0;
    }
    if (!sent) {
        // A refused option gets its own message, so that the user can tell a text to be changed
        // from a command that failed.
        const char* message = WfGetResource(optionLike ? "fbOptionErr" : "fbCmdErr", feedbackClass);
        getTheErrorDialog()->postModal(
            message ? message : "The feedback could not be sent; it is still in the form.");
    }
    return sent;
}
