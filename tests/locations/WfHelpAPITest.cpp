// The library's fallback help functions: the resource chosen by the names given, the default
// text, the help author's request line, one dialog for every call.

// gtest before the X headers, whose None macro it would trip over.
#include <gtest/gtest.h>

#include "WebTestSupport.h"
#include "locations/sources/WfHelpAPI.h"

#include <Xm/MessageB.h>

#include <string>

namespace {

// Drives the fallback help calls on a real display and reads the answer back from the message box
// they raise. SetUp loads the help texts into the display's resource database, a test asks for
// help by name, and shownText turns the dialog's compound string into plain text for comparison.
// The dialog is looked up by widget name, so a help call has to come before shownText. The
// database belongs to the application and not to the fixture, hence SetUp puts author mode back to
// false for each test.
class FallbackHelp : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveTestApp())
            GTEST_SKIP() << "no display";
        XrmDatabase db = XtDatabase(theApplication->display());
        for (const char* line : {"*printinfo.helpText: Printing help",
                                 "*view.printinfo.helpText: "
                                 "Viewer printing help",
                                 "vordixtest.helpText: General help", "*helpAuthorMode: false"})
            XrmPutLineResource(&db, line);
    }
    void authorMode(bool on)
    {
        XrmDatabase db = XtDatabase(theApplication->display());
        XrmPutLineResource(&db, on ? "*helpAuthorMode: true" : "*helpAuthorMode: false");
    }
    static Widget dialog() { return XtNameToWidget(theApplication->baseWidget(), "*Help"); }
    static std::string shownText()
    {
        XmString message = nullptr;
        XtVaGetValues(dialog(), XmNmessageString, &message, nullptr);
        std::string shown;
        XmStringContext context;
        if (!XmStringInitContext(&context, message))
            return shown;
        unsigned int length;
        XtPointer value;
        XmStringComponentType type;
        // Each triple hands over a value the caller must free, whatever its type; a separator has
        // none, which XtFree accepts. Text is appended by its length, and two separators in a row
        // come out as "\n\n", the blank line the author mode test expects.
        while ((type = XmStringGetNextTriple(context, &length, &value)) != XmSTRING_COMPONENT_END) {
            if (type == XmSTRING_COMPONENT_TEXT || type == XmSTRING_COMPONENT_LOCALE_TEXT)
                shown.append(static_cast<char*>(value), length);
            else if (type == XmSTRING_COMPONENT_SEPARATOR)
                shown += '\n';
            XtFree(static_cast<char*>(value));
        }
        XmStringFreeContext(context);
        XmStringFree(message);
        return shown;
    }
};

TEST_F(FallbackHelp, ShowsTheResourceOfTheNamesGiven)
{
    // The pair view and printinfo picks the longer resource over *printinfo.helpText. Without a
    // first name the second is not used either: the third row gets the application's own helpText
    // although printinfo has a text.
    struct Case {
        const char *first, *second, *text;
    } cases[] = {
        {"printinfo", nullptr, "Printing help"},
        {"view", "printinfo", "Viewer printing help"},
        {nullptr, "printinfo", "General help"},
        {"nokey", nullptr, "Sorry, no help available on this topic"},
    };
    Widget first = nullptr;
    for (const Case& c : cases) {
        EXPECT_EQ(1, KWBHelpMsg(c.first, c.second, nullptr));
        ASSERT_NE(nullptr, dialog());
        // The widget of the first call is kept so that later calls must reuse it and not make
        // another.
        if (!first)
            first = dialog();
        EXPECT_EQ(first, dialog());
        EXPECT_TRUE(XtIsManaged(dialog()));
        EXPECT_EQ(c.text, shownText()) << (c.first ? c.first : "(none)");
    }
    EXPECT_EQ(1, KWBHelpIndexMsg("view", "printinfo"));
    EXPECT_EQ("Viewer printing help", shownText());
    EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(dialog(), XmDIALOG_CANCEL_BUTTON)));
    EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(dialog(), XmDIALOG_HELP_BUTTON)));
    EXPECT_EQ(1, KWBHelpInit(theApplication->display(), "Vordix", nullptr));
}

TEST_F(FallbackHelp, AuthorModePutsTheRequestFirst)
{
    authorMode(true);
    KWBHelpMsg("a", "b", nullptr);
    EXPECT_EQ("Request = <application>.a.b\n\nSorry, no help available on this topic", shownText());
    KWBHelpMsg("printinfo", nullptr, nullptr);
    EXPECT_EQ("Request = <application>.printinfo\n\nPrinting help", shownText());
    // With no names at all the request line ends in the resource's own name, helpText.
    KWBHelpMsg(nullptr, nullptr, nullptr);
    EXPECT_EQ("Request = <application>.helpText\n\nGeneral help", shownText());
    authorMode(false);
}

} // namespace
