// A program's own help-request function replaces the library's for the whole process, the
// library's own calls included (this test program defines KWBHelpMsg), but for the library's
// own dialogs' help.

#include <gtest/gtest.h>

#include "locations/WebTestSupport.h"
#include "locations/media/JmPrintRun.h"
#include "locations/sources/WfHelpAPI.h"
#include "platform/wf/WfSimpleWindow.h"
#include "print/ui/PuiPrintBox.h"

#include <Xm/MessageB.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> requests;

} // namespace

extern "C" int KWBHelpMsg(const char* key, const char* book, const char* userData)
{
    requests.push_back(std::string(key ? key : "-") + "/" + (book ? book : "-") + "/" +
                       (userData ? userData : "-"));
    return 7;
}

TEST(WfHelpAPIOverride, TheLibrarysCallsReachTheProgramsFunction)
{
    requests.clear();
    EXPECT_EQ(7, KWBHelpIndexMsg("index", "book"));
    EXPECT_EQ(7, KWBHelpMsg("key", nullptr, "data"));
    EXPECT_EQ(std::vector<std::string>({"index/book/-", "key/-/data"}), requests);
    EXPECT_EQ(1, KWBHelpInit(nullptr, nullptr, nullptr));
}

namespace {

class NothingToPrint : public JmPrintRun::Source {
public:
    JmStr printTo(JmPrintRun&, FILE*, bool) override { return JmStr(); }
};

} // namespace

// The print dialog is the library's: its Help shows the library's text, also in a program
// whose help requests go to a help server of its own.
TEST(WfHelpAPIOverride, ThePrintDialogsHelpShowsTheLibrarysText)
{
    if (!haveTestApp())
        GTEST_SKIP() << "no display";
    XrmDatabase db = XtDatabase(theApplication->display());
    XrmPutLineResource(&db, "*printinfo.helpText: Printing help");
    WfSimpleWindow window("printing");
    window.show();
    NothingToPrint source;
    JmPrintRun run(&window, &source, {"helptest", "printinfo", false, false});
    run.start();
    ASSERT_NE(run.box(), nullptr);
    requests.clear();
    XtCallCallbacks(run.box(), PuiNhelpCallback, nullptr);
    EXPECT_TRUE(requests.empty()) << requests.front();
    Widget help = XtNameToWidget(theApplication->baseWidget(), "*Help");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(XtIsManaged(help));
    XmString message = nullptr;
    XtVaGetValues(help, XmNmessageString, &message, nullptr);
    char* text = nullptr;
    ASSERT_TRUE(XmStringGetLtoR(message, const_cast<char*>(XmFONTLIST_DEFAULT_TAG), &text));
    EXPECT_STREQ(text, "Printing help");
    XtFree(text);
    XmStringFree(message);
    run.cancel();
}
