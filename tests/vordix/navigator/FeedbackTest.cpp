#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <X11/IntrinsicP.h>
#include <Xm/Text.h>

#include "vordix/dialogs/JmFeedback.h"
#include "NavigatorFixture.h"
#include "NavigatorTestSupport.h"
#include "vordix/controller/VordixMainWindow.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfSharedDialogs.h"
#include "support/StandIn.h"
#include "support/TempDir.h"

namespace {

// The leading "*" is a loose binding, so "fbCmd" is stored as "*fbCmd" and matches at any depth of
// a resource path. A second call with the same name replaces the value.
void setResource(const char* name, const std::string& value)
{
    XrmDatabase db = XtDatabase(theApplication->display());
    XrmPutStringResource(&db, (std::string("*") + name).c_str(), value.c_str());
}

// Xt runs this while it destroys the form's widget, so the flag must outlive the form.
void markGone(Widget, XtPointer flag, XtPointer)
{
    *static_cast<bool*>(flag) = true;
}

// A form as the feedback command makes it, with its fields filled in.
class Feedback : public NavigatorFixture {
protected:
    void SetUp() override
    {
        NavigatorFixture::SetUp();
        form = new JmFeedback("feedbackWindow", "Body of the message");
        form->show();
        XtAddCallback(form->baseWidget(), XmNdestroyCallback, markGone, &gone);
    }
    void TearDown() override
    {
        // A form whose widget was destroyed must not be deleted here; one that stayed open or was
        // only hidden still has to be.
        if (!gone)
            delete form;
        NavigatorFixture::TearDown();
    }

    Widget field(const char* name)
    {
        // The "*" finds the descendant at any depth; the result is null when no widget has the
        // name.
        return XtNameToWidget(form->baseWidget(), (std::string("*") + name).c_str());
    }
    void fill(const char* name, const std::string& value)
    {
        XmTextSetString(field(name), const_cast<char*>(value.c_str()));
    }
    std::string shown(const char* name)
    {
        // Motif returns an allocated copy, which the caller frees with XtFree once the text is in
        // the string.
        char* t = XmTextGetString(field(name));
        std::string out(t);
        XtFree(t);
        return out;
    }

    JmFeedback* form = nullptr;
    // True once the form's widget is destroyed; form must not be used after that until a new one
    // is made.
    bool gone = false;
};

TEST_F(Feedback, SubjectAndRecipientReachTheMailCommandAsWholeArguments)
{
    StandIn mail(home.path(), "mail", {}, true);
    setResource("fbCmd", "'" + mail.path() + "' -s %s -- %s");
    // A shell would run the touch and create the file, and a second round of formatting would
    // replace the trailing %s. The subject has to arrive unchanged, as one argument.
    std::string subject = "100% sure; $(touch " + home.file("pwned") + ") 'quoted' %s";
    fill("toTxt", "someone@example.test -c evil@example.test");
    fill("reTxt", subject);
    press(field("sendBtn"));
    EXPECT_EQ(mail.args(), (std::vector<std::string> {
                               "-s", subject, "--", "someone@example.test -c evil@example.test"}));
    EXPECT_EQ(mail.input(), "Body of the message\n");
    EXPECT_FALSE(std::ifstream(home.file("pwned")).good());
    EXPECT_TRUE(gone);
    EXPECT_FALSE(getTheErrorDialog()->isPosted());
}

// A typed text that makes a word of its own and begins with "-" reaches the mail command only
// as the value of the option before it or after "--"; anywhere else the form says why and
// stays, and the command is not run.
TEST_F(Feedback, ATypedTextThatWouldBeAnOptionReachesTheMailCommandOnlyAsAnOperand)
{
    // In the templates the first %s takes the subject and the second the recipient. So " %s %s"
    // with the subject "-v" is refused, as "-v" would be a word of its own, while " -s %s to=%s"
    // accepts the recipient "-v", which arrives inside the word "to=-v".
    struct Case {
        const char* fbCmd; // after the command's path
        const char* to;
        const char* subject;
        std::vector<std::string> args; // empty: refused
    } cases[] = {
        {" -s %s %s", "--exec=touch x", "Hi", {}},
        {" -s %s %s", "-v", "Hi", {}},
        {" %s %s", "a@example.test", "-v", {}},
        {" -s %s %s", "a@example.test", "-x", {"-s", "-x", "a@example.test"}},
        {" -s %s -- %s", "--exec=touch x", "-x", {"-s", "-x", "--", "--exec=touch x"}},
        {" -s %s to=%s", "-v", "Hi", {"-s", "Hi", "to=-v"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fbCmd) + " / " + c.to + " / " + c.subject);
        // A refused form stays and serves the next case; a sent one is destroyed and needs a
        // successor. The first four cases share the form from SetUp, and the fifth and sixth each
        // get a new one.
        if (gone) {
            gone = false;
            form = new JmFeedback("feedbackWindow", "Body of the message");
            form->show();
            XtAddCallback(form->baseWidget(), XmNdestroyCallback, markGone, &gone);
        }
        TempDir dir;
        StandIn mail(dir.path(), "mail", {}, true);
        setResource("fbCmd", mail.path() + c.fbCmd);
        fill("toTxt", c.to);
        fill("reTxt", c.subject);
        press(field("sendBtn"));
        if (!c.args.empty()) {
            EXPECT_EQ(mail.args(), c.args);
            EXPECT_TRUE(gone);
            continue;
        }
        EXPECT_FALSE(gone);
        ASSERT_TRUE(getTheErrorDialog()->isPosted());
        EXPECT_NE(std::string(getTheErrorDialog()->messageText()).find("take as an option"),
                  std::string::npos);
        // Left posted, the dialog would satisfy the next refused case's check without a new error.
        getTheErrorDialog()->unpost();
        EXPECT_FALSE(mail.ran());
    }
}

struct InputCase {
    const char* name;
    const char* ccCmd; // null: unset
    const char* cc;
    const char* body;
    const char* input;
};

// GoogleTest finds this overload by the argument's type and prints the name in its messages.
void PrintTo(const InputCase& c, std::ostream* os)
{
    *os << c.name;
}

class FeedbackInput : public Feedback, public ::testing::WithParamInterface<InputCase> { };

TEST_P(FeedbackInput, CopyLineThenBodyAndOneNewline)
{
    StandIn mail(home.path(), "mail", {}, true);
    setResource("fbCmd", mail.path() + " -s %s %s");
    // An empty value counts as unset; a value from an earlier case must not stay.
    setResource("ccCmd", GetParam().ccCmd ? GetParam().ccCmd : "");
    fill("ccTxt", GetParam().cc);
    fill("mainTxt", GetParam().body);
    press(field("sendBtn"));
    EXPECT_EQ(mail.input(), GetParam().input);
    EXPECT_TRUE(gone);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. The newline is added even to an empty body, so emptyBody expects "\n" alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeedbackInput,
    ::testing::Values(InputCase {"noCopyCommand", nullptr, "x@example.test", "Hello", "Hello\n"},
                      InputCase {"copyAddress", "Cc: %s\n", "x@example.test", "Hello",
                                 "Cc: x@example.test\nHello\n"},
                      InputCase {"emptyCopyStillWritten", "Cc: %s\n", "", "Hello", "Cc: \nHello\n"},
                      InputCase {"emptyBody", nullptr, "", "", "\n"}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    const char* script; // body of the mail command; null: there is no such program
    const char* fbCmd; // "{cmd}" is the command's path; null: the resource is unset
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class FeedbackFailure : public Feedback, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(FeedbackFailure, FormStaysOpenWithTheTextAndTheErrorSaysSo)
{
    std::string command = home.file("mail");
    if (GetParam().script) {
        home.write("mail", std::string("#!/bin/sh\n") + GetParam().script);
        chmod(command.c_str(), 0755);
    }
    if (GetParam().fbCmd) {
        std::string value = GetParam().fbCmd;
        // The 5 is the length of "{cmd}". Each template that is not null must hold this
        // placeholder, or replace throws for a position past the end.
        value.replace(value.find("{cmd}"), 5, command);
        setResource("fbCmd", value);
    }
    fill("mainTxt", "Text worth keeping");
    press(field("sendBtn"));
    EXPECT_FALSE(gone);
    EXPECT_EQ(shown("mainTxt"), "Text worth keeping");
    EXPECT_TRUE(getTheErrorDialog()->isPosted());
    EXPECT_NE(std::string(getTheErrorDialog()->messageText()).find("still in the form"),
              std::string::npos);
    getTheErrorDialog()->unpost();
    // Cancel must still work after a failed send.
    press(field("cancelBtn"));
    EXPECT_TRUE(gone);
}

// The failing script reads all its input before it exits with 3, so the exit status is the only
// sign of failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeedbackFailure,
    ::testing::Values(FailureCase {"missingProgram", nullptr, "{cmd} -s %s %s"},
                      FailureCase {"programFails", "cat >/dev/null; exit 3\n", "{cmd} -s %s %s"},
                      FailureCase {"commandUnset", "cat >/dev/null\n", nullptr},
                      FailureCase {"unbalancedQuote", "cat >/dev/null\n", "{cmd} -s '%s %s"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(Feedback, WindowManagerCloseHidesTheFormWithoutSending)
{
    StandIn mail(home.path(), "mail", {}, true);
    setResource("fbCmd", mail.path() + " -s %s %s");
    // Without this wait, the later one for an unmapped form could be satisfied before the form
    // ever appeared.
    ASSERT_TRUE(pumpUntil([&] { return form->isMapped() != 0; }));
    form->handleWmDeleteMessage();
    ASSERT_TRUE(pumpUntil([&] { return form->isMapped() == 0; }));
    EXPECT_FALSE(gone);
    EXPECT_FALSE(mail.ran());
    EXPECT_EQ(shown("mainTxt"), "Body of the message");
}

TEST_F(Feedback, EscapeInTheMessageCancelsTheFormWithoutSending)
{
    StandIn mail(home.path(), "mail", {}, true);
    setResource("fbCmd", mail.path() + " -s %s %s");
    ASSERT_TRUE(pumpUntil([&] { return form->isMapped() != 0; }));
    Widget where = field("mainTxt");
    ASSERT_NE(where, nullptr);
    // The message field takes the focus first, so that Escape is tried from within the text.
    XmProcessTraversal(where, XmTRAVERSE_CURRENT);
    sendKey(where, XK_Escape);
    EXPECT_TRUE(pumpUntil([&] { return gone; }));
    EXPECT_FALSE(mail.ran());
}

// Feedback forms among the application shell's windows.
std::vector<Widget> feedbackForms()
{
    Widget app = theApplication->baseWidget();
    std::vector<Widget> out;
    // Xt keeps popup shells in popup_list, apart from the ordinary children. A destroyed shell can
    // stay listed until its destruction completes, hence the being_destroyed check.
    for (Cardinal i = 0; i < app->core.num_popups; i++)
        if (!std::strcmp(XtName(app->core.popup_list[i]), "feedbackWindow") &&
            !app->core.popup_list[i]->core.being_destroyed)
            out.push_back(app->core.popup_list[i]);
    return out;
}

using FeedbackMenu = NavigatorFixture;

// The plain navigator fixture makes no form of its own, so two presses must give exactly two.
TEST_F(FeedbackMenu, OpensANewFormWithTheTemplateEachTime)
{
    Widget item = XtNameToWidget(window->baseWidget(), "*feedbackMenuBut");
    ASSERT_NE(item, nullptr);
    press(item);
    press(item);
    std::vector<Widget> forms = feedbackForms();
    ASSERT_EQ(forms.size(), 2u);
    const char* expected = WfGetResource("feedbackTemplate", theApplication->className());
    ASSERT_NE(expected, nullptr);
    // The loop walks a copied list, so cancelling a form cannot disturb it.
    for (Widget shell : forms) {
        char* body = XmTextGetString(XtNameToWidget(shell, "*mainTxt"));
        EXPECT_STREQ(body, expected);
        XtFree(body);
        press(XtNameToWidget(shell, "*cancelBtn"));
    }
    EXPECT_TRUE(pumpUntil([] { return feedbackForms().empty(); }));
}

} // namespace
