/*
 * Checks the application object, resource lookups, message resolution, formatting and the
 * component base class against a live display. The tests share one application and its resource
 * database, so what one test adds, from a command line, a fallback file or a resource line, can
 * still be seen by those after it. Some expected values, such as "The value of testMsg", are not
 * set in these tests and have to be in the database already.
 */
#include <gtest/gtest.h>

#include <X11/IntrinsicP.h>
#include <Xm/Label.h>

#include <cstring>
#include <string>

#include "platform/wf/WfApp.h"
#include "platform/wf/WfFormat.h"
#include "platform/wf/WfGetResource.h"
#include "support/PipeRelease.h"
#include "support/TempDir.h"
#include "WfTestSupport.h"

#include <sys/stat.h>

TEST(WfApp, IsTheApplicationWithItsClassAndDisplay)
{
    ASSERT_NE(theApplication, nullptr);
    EXPECT_STREQ(theApplication->className(), "WfTest");
    EXPECT_STREQ(theApplication->applicationName(), "wftest");
    EXPECT_NE(theApplication->display(), nullptr);
    EXPECT_NE(theApplication->baseWidget(), nullptr);
}

TEST(WfGetResource, ReadsTextResourcesFromTheDatabase)
{
    EXPECT_STREQ(WfGetResource("testGreeting", "String"), "Hello from the test database");
    EXPECT_EQ(WfGetResource("noSuchResource", "String"), nullptr);
    EXPECT_EQ(WfGetResource(nullptr, "String"), nullptr);
}

TEST(WfGetResource, ConvertsWidgetResourcesOrTheirDefaults)
{
    Widget probe =
        XtVaCreateWidget("colorProbe", xmLabelWidgetClass, theApplication->baseWidget(), nullptr);
    Display* dpy = theApplication->display();
    XColor red, exact;
    ASSERT_TRUE(
        XAllocNamedColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), "red", &red, &exact));
    // Pixel, Int and String results share one return type, so a Pixel is cast and a String is
    // turned back into a pointer. The database's red must win over the default blue.
    EXPECT_EQ(static_cast<Pixel>(WfGetResource(probe, "probeColor", "Background", "Pixel", "blue")),
              red.pixel);
    EXPECT_EQ(WfGetResource(probe, "probeCount", "ProbeCount", "Int", "7"), 42);
    // No entry exists for this name, so the default text "7" is converted and comes back as the
    // number 7.
    EXPECT_EQ(WfGetResource(probe, "unsetCount", "UnsetCount", "Int", "7"), 7);
    EXPECT_STREQ(reinterpret_cast<const char*>(
                     WfGetResource(probe, "tabLabel", "TabLabel", "String", "fallback")),
                 "fallback");
    // With neither an entry nor a default the result is 0, which for an Int could not be told from
    // a real 0.
    EXPECT_EQ(WfGetResource(probe, "unset", "Unset", "String", nullptr), 0);
    XtDestroyWidget(probe);
}

TEST(WfResolveMessage, ShowsAResourceValueOrTheTextUnchanged)
{
    // A text that names no resource comes back as it is, so callers can pass names and plain
    // sentences alike. The dotted row shows that a path ending in a known name is not looked up by
    // its last part.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"testMsg", "The value of testMsg"},
        {"notAResourceMsg", "notAResourceMsg"},
        {"The engine is not responding.\nPlease try again.",
         "The engine is not responding.\nPlease try again."},
        {"a.testMsg", "a.testMsg"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(WfResolveMessage(c.in), c.out) << c.in;
}

TEST(WfFormat, FormatsLikePrintfWithoutLimit)
{
    EXPECT_EQ(WfFormat("%s.%s.helpText", "view", "printinfo"), "view.printinfo.helpText");
    EXPECT_EQ(WfFormat("[%d] ", 12), "[12] ");
    std::string big(5000, 'x');
    // 5000 characters plus the two brackets make 5002; a smaller fixed buffer would cut the text.
    EXPECT_EQ(WfFormat("<%s>", big.c_str()).size(), 5002u);
    EXPECT_EQ(WfFormat(nullptr), "");
}

TEST(WfApp, BusyNestsAndShowsTheResolvedMessage)
{
    EXPECT_EQ(theApplication->isBusy(), 0);
    theApplication->busy("testMsg");
    // A nested busy() without a text raises the count and leaves the outer message standing. The
    // message is gone once the count is back at zero.
    theApplication->busy();
    EXPECT_EQ(theApplication->isBusy(), 2);
    EXPECT_STREQ(theApplication->busyMessage(), "The value of testMsg");
    theApplication->notBusy();
    EXPECT_EQ(theApplication->isBusy(), 1);
    theApplication->notBusy();
    theApplication->notBusy(); // unbalanced: stays at zero
    EXPECT_EQ(theApplication->isBusy(), 0);
    EXPECT_STREQ(theApplication->busyMessage(), "");
}

TEST(WfApp, ParseCommandLineMovesOptionsIntoResources)
{
    static char lib[] = "-lib", path[] = "/srv/lib", os[] = "-os", rel[] = "6.5", extra[] = "stray";
    setTestCommandLine({lib, path, extra, os, rel});
    XrmOptionDescRec options[] = {
        {const_cast<char*>("-lib"), const_cast<char*>("*libPath"), XrmoptionSepArg, nullptr},
        {const_cast<char*>("-os"), const_cast<char*>("*osVersion"), XrmoptionSepArg, nullptr},
    };
    // Two options with their values are taken out, four of the five arguments, which leaves the
    // program name and "stray": a count of 2.
    EXPECT_EQ(theApplication->parseCommandLine(options, 2), 2);
    EXPECT_EQ(theApplication->argc(), 2);
    EXPECT_STREQ(testCommandLine()[1], "stray");
    EXPECT_STREQ(WfGetResource("libPath", "LibPath"), "/srv/lib");
    EXPECT_STREQ(WfGetResource("osVersion", "OsVersion"), "6.5");
    setTestCommandLine({});
    EXPECT_EQ(theApplication->parseCommandLine(options, 2), 1);
}

TEST(WfApp, IsBeingDestroyedFollowsTheWidget)
{
    Widget w =
        XtVaCreateWidget("doomed", xmLabelWidgetClass, theApplication->baseWidget(), nullptr);
    EXPECT_FALSE(theApplication->isBeingDestroyed(w));
    // -1 tells a callback that never ran from one that saw 0 or 1.
    int seen = -1;
    XtAddCallback(
        w, XmNdestroyCallback,
        [](Widget dw, XtPointer cd, XtPointer) {
            *static_cast<int*>(cd) = theApplication->isBeingDestroyed(dw);
        },
        &seen);
    XtDestroyWidget(w);
    theApplication->handlePendingEvents();
    EXPECT_EQ(seen, 1);
}

TEST(WfComponent, DefaultResourcesGiveWayToTheDatabase)
{
    XrmDatabase db = XtDatabase(theApplication->display());
    // Entered before the defaults are set, so that probeLimit has a competitor: the 9 from here
    // must beat the default 3, while probeStep has only its default 5.
    XrmPutLineResource(&db, "*defaultsProbe.probeLimit: 9");
    WfComponent component("defaultsProbe");
    const String defaults[] = {const_cast<String>("probeLimit: 3"),
                               const_cast<String>("probeStep: 5"), nullptr};
    component.setDefaultResources(theApplication->baseWidget(), defaults);
    Widget w = XtVaCreateWidget("defaultsProbe", xmLabelWidgetClass, theApplication->baseWidget(),
                                nullptr);
    EXPECT_EQ(WfGetResource(w, "probeLimit", "ProbeLimit", "Int", "0"), 9);
    EXPECT_EQ(WfGetResource(w, "probeStep", "ProbeStep", "Int", "0"), 5);
    XtDestroyWidget(w);
}

TEST(WfComponent, AttributesAndTheDestroyHandler)
{
    WfComponent c("attributes");
    EXPECT_EQ(c.attributeList()[0], nullptr);
    c.setAttribute("color", "red");
    c.setAttribute("size", "3");
    // Setting a name again changes its value in place: the list still has two names, with color
    // first.
    c.setAttribute("color", "blue");
    EXPECT_STREQ(c.getAttribute("color"), "blue");
    EXPECT_EQ(c.getAttribute("missing"), nullptr);
    const char* const* names = c.attributeList();
    EXPECT_STREQ(names[0], "color");
    EXPECT_STREQ(names[1], "size");
    EXPECT_EQ(names[2], nullptr);

    // A component whose widget is destroyed from outside forgets it.
    class Owned : public WfComponent {
    public:
        Owned() : WfComponent("owned")
        {
            _w = XtVaCreateWidget("owned", xmLabelWidgetClass, theApplication->baseWidget(),
                                  nullptr);
            // The widget has to exist by now, since a destroy callback can be attached only to a
            // widget.
            installDestroyHandler();
        }
    } owned;
    XtDestroyWidget(owned.baseWidget());
    EXPECT_EQ(owned.baseWidget(), nullptr);
    EXPECT_EQ(static_cast<Widget>(owned), nullptr);
}

// The first file of the list that can be read gives its resources; a named pipe before it is
// passed over at once, never waited on.
TEST(WfApp, FallbackResourcesComeFromTheFirstFileThatCanBeRead)
{
    TempDir dir;
    std::string pipe = dir.file("piped");
    // Opening a pipe for reading normally blocks until something opens it for writing, so a plain
    // open of this first entry would hang the call.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    std::string file = dir.write("Fallback", "*fallbackGreeting: from the fallback file\n");
    std::string missing = dir.file("missing");
    EXPECT_TRUE(endsWithoutAWriter(pipe, [&] {
        theApplication->addFallbackResources({pipe.c_str(), missing.c_str(), file.c_str()});
    })) << "the pipe was waited on";
    EXPECT_STREQ(WfGetResource("fallbackGreeting", "FallbackGreeting"), "from the fallback file");
}
