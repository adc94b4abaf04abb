// The display context on servers of its own: screen facts, properties, the cut buffer, the
// event loop's timers and idle work, the X error handler and the data directory's fonts.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Shell.h>
#include <X11/Xlib.h>

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "jqr/pg/Pg.h"
#include "jqr/ToolkitTestSupport.h"

namespace {

// Runs a Pg context against real X servers and checks its effects from outside: through Xlib, the
// environment, and separate programs such as xprop and xset. Screens come from the toolkit
// helpers, and the search path variable belongs to the whole process, so tests set or clear it
// before a screen is made and compare it afterwards. The event tests form a loop: a callback
// counts itself and posts a client message, which lets oneEvent return so the test can look at the
// counts. Properties and the cut buffer are written through Pg, read back, then cleared.
TEST(PgDisplay, OwnContextKnowsItsScreen)
{
    unsetenv("XUSERFILESEARCHPATH");
    ToolkitScreen& screen = keptScreen(new ToolkitScreen(24, "", "/d"));
    ASSERT_TRUE(screen.ok());
    Pg* pg = screen.pg;
    EXPECT_EQ(pg->depth, 24);
    EXPECT_EQ(pg->screenWidth, 640);
    EXPECT_EQ(pg->screenHeight, 480);
    EXPECT_EQ(pg->inqBitsPerPixel(), 32);
    EXPECT_EQ(pg->ownContext, 1);
    EXPECT_TRUE(XtIsRealized(pg->shell));
    // Current servers report their size truthfully: the measured resolution is the real one.
    EXPECT_DOUBLE_EQ(pg->resolution, pg->realResolution);
    EXPECT_GT(pg->realResolution, 0.5);
    EXPECT_STREQ(getenv("XUSERFILESEARCHPATH"), "/d/defaults/C/%N");
}

TEST(PgDisplay, UserSearchPathComesFirst)
{
    // Set before the screen exists, because its start-up extends the value it finds: "/a" stays in
    // front and the data directory's pattern follows after a colon.
    setenv("XUSERFILESEARCHPATH", "/a", 1);
    ToolkitScreen& screen = keptScreen(new ToolkitScreen(24, "", "/d"));
    ASSERT_TRUE(screen.ok());
    EXPECT_STREQ(getenv("XUSERFILESEARCHPATH"), "/a:/d/defaults/C/%N");
    unsetenv("XUSERFILESEARCHPATH");
}

// Only the address of this handler matters: it is the mark the next test looks for after a Pg has
// come and gone.
int hostHandler(Display*, XErrorEvent*)
{
    return 0;
}

// Builds a second Pg on a display and application context that already belong to another one, and
// compares the process and server state from before and after its lifetime.
TEST(PgDisplay, HostContextIsLeftToTheHost)
{
    ToolkitScreen& host = sharedScreen(24);
    ASSERT_TRUE(host.ok());
    Display* display = host.pg->display;
    setenv("XUSERFILESEARCHPATH", "/host", 1);
    XErrorHandler before = XSetErrorHandler(hostHandler);
    int pathBefore = 0, pathAfter = 0;
    // Only the count is wanted, so the list Xlib allocates is freed at once.
    XFreeFontPath(XGetFontPath(display, &pathBefore));
    {
        // The inner scope destroys the Pg before the checks, so they cover its destructor as well
        // as its constructor and setDataDir.
        Pg pg((char*)"lexo", (char*)"Jqr", display, host.pg->appContext);
        EXPECT_EQ(pg.ownContext, 0);
        EXPECT_EQ(pg.display, display);
        pg.setDataDir((char*)"/d");
    }
    // Xlib can't be asked for the current handler, only given a new one. This call therefore reads
    // what was installed and restores the earlier handler in one step.
    XErrorHandler during = XSetErrorHandler(before);
    EXPECT_EQ(during, hostHandler);
    EXPECT_STREQ(getenv("XUSERFILESEARCHPATH"), "/host");
    XFreeFontPath(XGetFontPath(display, &pathAfter));
    EXPECT_EQ(pathAfter, pathBefore);
    // The host's display and application context are still there.
    EXPECT_NE(XInternAtom(display, "STILL_OPEN", False), (Atom)None);
    Widget shell =
        XtAppCreateShell("after", "Jqr", applicationShellWidgetClass, display, nullptr, 0);
    EXPECT_NE(shell, nullptr);
    XtDestroyWidget(shell);
    unsetenv("XUSERFILESEARCHPATH");
}

TEST(PgDisplay, NoDisplayIsReportedNotFatal)
{
    // Must exist before the Pg, since the failure is reported while the constructor runs.
    ToolkitReports reports;
    engineDataDir();
    setenv("DISPLAY", ":999", 1);
    int argc = 0;
    Pg pg((char*)"lexo", (char*)"Jqr", nullptr, &argc, nullptr, 0);
    EXPECT_EQ(pg.display, nullptr);
    EXPECT_EQ(reports.count(8120), 1);
}

TEST(PgProperties, SetAppendReadAndClear)
{
    LexoContext screen;
    ASSERT_TRUE(screen.ok());
    Pg* pg = screen.pg;
    unsigned char* data = nullptr;
    long length = 0;
    EXPECT_EQ(pg->getProperty("VORDIX_BUFFER", &data, &length), 0);
    pg->setProperty("VORDIX_BUFFER", (const unsigned char*)"abc", 3);
    pg->appendProperty("VORDIX_BUFFER", (const unsigned char*)"def", 3);
    ASSERT_EQ(pg->getProperty("VORDIX_BUFFER", &data, &length), 1);
    EXPECT_EQ(std::string((char*)data, length), "abcdef");
    // The bytes returned by getProperty are the caller's to release with XFree.
    XFree(data);
    // Another client sees the same text.
    EXPECT_NE(screen.run({"xprop", "-root", "VORDIX_BUFFER"}).find("\"abcdef\""),
              std::string::npos);
    pg->clearProperty("VORDIX_BUFFER");
    EXPECT_EQ(pg->getProperty("VORDIX_BUFFER", nullptr, &length), 0);
    // Clearing an unknown name must not intern it, as an atom stays until the server resets. The
    // lookup with True finds existing atoms only.
    pg->clearProperty("VORDIX_NEVER_MADE");
    EXPECT_EQ(XInternAtom(pg->display, "VORDIX_NEVER_MADE", True), (Atom)None);
}

TEST(PgProperties, ReadsAtMostSixtyFourKilobytes)
{
    LexoContext screen;
    ASSERT_TRUE(screen.ok());
    std::string big(70000, 'x');
    screen.pg->setProperty("VORDIX_BIG", (const unsigned char*)big.data(), (long)big.size());
    unsigned char* data = nullptr;
    long length = 0;
    ASSERT_EQ(screen.pg->getProperty("VORDIX_BIG", &data, &length), 1);
    // 65536 of the 70000 bytes come back; the last 4464 are left out and the read still returns 1.
    EXPECT_EQ(length, 65536);
    XFree(data);
}

TEST(PgClipboard, CutBufferZeroIsShared)
{
    LexoContext screen;
    ASSERT_TRUE(screen.ok());
    Pg* pg = screen.pg;
    pg->setClipboard((const unsigned char*)"copied text", 11);
    // Without the flush the request could still sit in Xlib's output buffer when xprop, a client
    // of its own, reads the server.
    pg->flush();
    EXPECT_NE(screen.run({"xprop", "-root", "CUT_BUFFER0"}).find("\"copied text\""),
              std::string::npos);
    unsigned char* data = nullptr;
    long length = 0;
    ASSERT_EQ(pg->getClipboard(&data, &length), 1);
    EXPECT_EQ(std::string((char*)data, length), "copied text");
    XFree(data);
    pg->clearClipboard();
    EXPECT_EQ(pg->getClipboard(nullptr, &length), 0);
    // The length held 11 from the earlier read, so a failed read has to reset it.
    EXPECT_EQ(length, 0);
}

// Each callback sends the context an event, so that oneEvent (which returns only with an X
// event) comes back after every callback.
struct Counter {
    Pg* pg;
    int calls = 0;
    int stopAfter = 1;
};

// With an empty event mask the server sends the message to the client that created the window, so
// it arrives without being selected for.
void poke(Pg* pg)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = XtWindow(pg->shell);
    event.xclient.message_type = XInternAtom(pg->display, "VORDIX_POKE", False);
    event.xclient.format = 32;
    XSendEvent(pg->display, XtWindow(pg->shell), False, NoEventMask, &event);
    XFlush(pg->display);
}

void countTimer(void* data)
{
    Counter* counter = static_cast<Counter*>(data);
    counter->calls++;
    poke(counter->pg);
}

char countWork(void* data)
{
    Counter* counter = static_cast<Counter*>(data);
    poke(counter->pg);
    // A nonzero result tells the loop to drop the procedure. With stopAfter 3 the calls return 0,
    // 0 and 1.
    return ++counter->calls >= counter->stopAfter;
}

TEST(PgEvents, TimersAndIdleWorkRunFromTheLoop)
{
    LexoContext screen;
    ASSERT_TRUE(screen.ok());
    Pg* pg = screen.pg;
    Counter fired {pg}, cancelled {pg}, work {pg};
    work.stopAfter = 3;
    pg->addTimeoutFunction(1, countTimer, &fired);
    unsigned long id = pg->addTimeoutFunction(1, countTimer, &cancelled);
    // Removed before the loop first runs, so this timer has no chance to fire.
    pg->deleteTimeoutFunction(id);
    pg->addBackgroundFunction(countWork, &work);
    pg->nextEvent();
    // Other X events can also make oneEvent return, so the loop watches the counts; the limit
    // bounds the number of turns.
    for (int i = 0; i < 2000 && (fired.calls == 0 || work.calls < 3); i++)
        pg->oneEvent();
    EXPECT_EQ(fired.calls, 1);
    EXPECT_EQ(cancelled.calls, 0);
    // The work procedure ran until it said it was done, and then no more.
    EXPECT_EQ(work.calls, 3);
    // A timer fires once per registration, so a second call needs a new one. These further turns
    // also show that the finished work stays removed.
    pg->addTimeoutFunction(1, countTimer, &fired);
    for (int i = 0; i < 2000 && fired.calls < 2; i++)
        pg->oneEvent();
    EXPECT_EQ(fired.calls, 2);
    EXPECT_EQ(work.calls, 3);
    pg->nextEvent();
    // Only mainLoop remembers button times.
    EXPECT_EQ(Pg::eventTime(), 0u);
}

TEST(PgEvents, ProtocolErrorsAreWarnings)
{
    LexoContext screen;
    ASSERT_TRUE(screen.ok());
    ToolkitReports reports;
    Pg* pg = screen.pg;
    // Passing null installs Xlib's default handler, which ends the process on an error, so the
    // handler just read goes back before the bad request is made.
    XErrorHandler current = XSetErrorHandler(nullptr);
    XSetErrorHandler(current);
    EXPECT_EQ(current, _PGerrorHandler);
    XFreePixmap(pg->display, (Pixmap)None);
    // Protocol errors arrive asynchronously; XSync waits for the server and runs the handler
    // before the report is checked.
    XSync(pg->display, False);
    EXPECT_TRUE(reports.said("Warning: Pg X ERROR: BadPixmap"));
    // The connection goes on.
    pg->setProperty("VORDIX_AFTER", (const unsigned char*)"x", 1);
    EXPECT_EQ(pg->getProperty("VORDIX_AFTER", nullptr, nullptr), 1);
}

TEST(PgFontPath, DataDirectoryFontsJoinTheServerPathOnce)
{
    TempDir data;
    ASSERT_TRUE(data.ok());
    std::string fonts = data.file("fonts");
    mkdir(fonts.c_str(), 0755);
    const char* name = "-vordix-datafont-medium-r-normal--12-120-75-75-p-70-iso8859-1";
    ASSERT_TRUE(makeFontFolder(fonts, {name}));
    ToolkitScreen& screen =
        keptScreen(new ToolkitScreen(24, "/usr/share/fonts/X11/misc", data.path().c_str()));
    ASSERT_TRUE(screen.ok());
    Pg* pg = screen.pg;
    std::string path = screen.run({"xset", "q"});
    EXPECT_NE(path.find(fonts), std::string::npos) << path;
    XFontStruct* font = XLoadQueryFont(pg->display, name);
    EXPECT_NE(font, nullptr);
    if (font)
        XFreeFont(pg->display, font);
    // Adding again, even by a relative name, changes nothing.
    int before = 0, after = 0;
    XFreeFontPath(XGetFontPath(pg->display, &before));
    char cwd[4096];
    // The working directory is shared by the whole process, so it is saved here and restored
    // straight after the call.
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(data.path().c_str()), 0);
    // From inside the data directory, "fonts" names the folder already on the path; it must be
    // matched as such, not added as a new entry.
    _PGaddToFontPath(pg->display, pg->err, "fonts");
    ASSERT_EQ(chdir(cwd), 0);
    XFreeFontPath(XGetFontPath(pg->display, &after));
    EXPECT_EQ(after, before);
}

} // namespace
