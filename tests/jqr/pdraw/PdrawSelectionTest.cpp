// PRIMARY and CLIPBOARD owned through a drawing context, asked for by xclip, and lost to
// another client; a synthetic expose for a window.
#include <gtest/gtest.h>

#include <X11/Shell.h>
#include <Xm/DrawingA.h>

#include <string.h>

#include "jqr/ToolkitTestSupport.h"
#include "jqr/pcolors/Pcolors.h"
#include "jqr/pdraw/PdrawTestSupport.h"

namespace {

// Exchanges selections with real xclip processes, and checks window contexts, pixmap loaders and
// synthetic exposes. A Served record travels as client data through ownSelection to the two
// callbacks, which supply the text and note the losses. Since this process is itself the selection
// owner, it has to keep dispatching events while xclip runs, which is why waiting goes through
// pumpPg. The window tests share a fixture that realizes its widgets before making the context and
// drops the context before destroying them. The remaining tests use contexts that have no window,
// or no pixmap until a loader makes one.
struct Served {
    std::string text = "selected words";
    int conversions = 0;
    // Counts losses to another client; giving a selection up with disownSelection does not add to
    // it.
    int lost = 0;
    // Has meaning only once lost is above zero. It starts as PRIMARY, so finding CLIPBOARD here
    // shows that the callback stored it.
    PdrawSelection lostWhich = PDRAW_PRIMARY;
};

// Answers a request with the text as it is at that moment, not as it was when the selection was
// taken. It accepts any target and adds " (ct)" for COMPOUND_TEXT, so the requester's output shows
// which target arrived here.
char convert(Pdraw*, void* data, char* target, void** value, unsigned long* length, PdrawSelection)
{
    Served* served = static_cast<Served*>(data);
    served->conversions++;
    std::string text = served->text + (strcmp(target, "COMPOUND_TEXT") ? "" : " (ct)");
    // The copy is handed over with its length and has no terminating null, so the receiver must go
    // by the length.
    char* copy = XtMalloc(text.size());
    memcpy(copy, text.data(), text.size());
    *value = copy;
    *length = text.size();
    return 1;
}

// Called when another client takes the selection, so it runs only while events are being
// dispatched.
void lose(Pdraw*, void* data, PdrawSelection which)
{
    Served* served = static_cast<Served*>(data);
    served->lost++;
    served->lostWhich = which;
}

// A realized drawing area of 300x200 in a shell that is never mapped.
class PdrawWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ToolkitScreen& screen = sharedScreen(24);
        ASSERT_TRUE(screen.ok());
        pg = screen.pg;
        shell = XtVaAppCreateShell("selectionTest", "Jqr", applicationShellWidgetClass, pg->display,
                                   XtNmappedWhenManaged, False, nullptr);
        area = XtVaCreateManagedWidget("draw", xmDrawingAreaWidgetClass, shell, XmNwidth, 300,
                                       XmNheight, 200, nullptr);
        // Realizing creates the windows without showing them. It has to come before the context is
        // made, because a context on an unrealized widget has no window to work with.
        XtRealizeWidget(shell);
        draw.reset(new Pdraw(pg, area, nullptr));
    }
    void TearDown() override
    {
        // The context goes first, while the widget it draws on still exists. The shell is null if
        // SetUp stopped early, as TearDown runs even then.
        draw.reset();
        if (shell)
            XtDestroyWidget(shell);
    }
    // Runs xclip on the display while serving our side of the exchange.
    std::string xclip(const std::vector<std::string>& args, int* status = nullptr)
    {
        std::vector<std::string> argv = {"xclip"};
        argv.insert(argv.end(), args.begin(), args.end());
        DisplayProgram program(sharedScreen(24).server.display(), argv);
        // Blocking here instead would hang: xclip waits for an answer that only this process can
        // give.
        pumpPg(pg, [&] { return program.finished(); });
        if (status)
            *status = program.status();
        return program.output();
    }

    // Belongs to the shared screen, so the fixture does not release it; the shell and the context
    // are made anew for each test.
    Pg* pg = nullptr;
    Widget shell = nullptr, area = nullptr;
    std::unique_ptr<Pdraw> draw;
};

TEST_F(PdrawWindow, PrimaryAndClipboardAreServedToOtherClients)
{
    Served served;
    ASSERT_EQ(draw->ownSelection(PDRAW_PRIMARY, 0, convert, lose, &served), 1);
    EXPECT_EQ(xclip({"-o", "-selection", "primary"}), "selected words");
    EXPECT_EQ(xclip({"-o", "-selection", "primary", "-t", "COMPOUND_TEXT"}), "selected words (ct)");
    // The convert callback would answer TARGETS with the served text, so a list naming both types
    // shows that this request is handled before it gets there.
    std::string targets = xclip({"-o", "-selection", "primary", "-t", "TARGETS"});
    EXPECT_NE(targets.find("COMPOUND_TEXT"), std::string::npos) << targets;
    EXPECT_NE(targets.find("STRING"), std::string::npos) << targets;
    int status = 0;
    // TEXT is not offered, and the request fails although convert itself would have accepted it.
    xclip({"-o", "-selection", "primary", "-t", "TEXT"}, &status);
    EXPECT_NE(status, 0);
    served.text = "for the clipboard";
    ASSERT_EQ(draw->ownSelection(PDRAW_CLIPBOARD, 0, convert, lose, &served), 1);
    EXPECT_EQ(xclip({"-o", "-selection", "clipboard"}), "for the clipboard");
    draw->disownSelection(PDRAW_CLIPBOARD);
    // Giving up clears the slot, and with no owner left on the server xclip fails.
    EXPECT_EQ(draw->selection[PDRAW_CLIPBOARD], nullptr);
    xclip({"-o", "-selection", "clipboard"}, &status);
    EXPECT_NE(status, 0);
    EXPECT_EQ(served.lost, 0);
    // A value that names neither selection is still answered with 1.
    EXPECT_EQ(draw->ownSelection((PdrawSelection)5, 0, convert, lose, &served), 1);
}

TEST_F(PdrawWindow, AnotherOwnerTakesTheSelectionAway)
{
    Served served;
    ASSERT_EQ(draw->ownSelection(PDRAW_CLIPBOARD, 0, convert, lose, &served), 1);
    TempDir dir;
    std::string input = dir.write("input", "theirs");
    // xclip in the foreground keeps serving until it loses the selection again.
    DisplayProgram taker(sharedScreen(24).server.display(),
                         {"xclip", "-i", "-quiet", "-selection", "clipboard", input});
    // The loss reaches us as an event from the server, so it shows up only after pumping.
    EXPECT_TRUE(pumpPg(pg, [&] { return served.lost == 1; }));
    EXPECT_EQ(served.lostWhich, PDRAW_CLIPBOARD);
    EXPECT_EQ(xclip({"-o", "-selection", "clipboard"}), "theirs");
    // Taking it back ends the other owner.
    ASSERT_EQ(draw->ownSelection(PDRAW_CLIPBOARD, 0, convert, lose, &served), 1);
    // Without -l, the other xclip ends because it lost the selection, so its exit proves that
    // ownership really moved back.
    EXPECT_TRUE(pumpPg(pg, [&] { return taker.finished(); }));
    EXPECT_EQ(xclip({"-o", "-selection", "clipboard"}), "selected words");
}

// Both selections at once, each with its own data: served, lost and given up each as itself.
TEST_F(PdrawWindow, PrimaryAndClipboardAreOwnedApart)
{
    // Separate records with different texts and counters show whether one selection's data or
    // callback is ever used for the other.
    Served primary, clipboard;
    primary.text = "the selection";
    clipboard.text = "the copy";
    ASSERT_EQ(draw->ownSelection(PDRAW_PRIMARY, 0, convert, lose, &primary), 1);
    ASSERT_EQ(draw->ownSelection(PDRAW_CLIPBOARD, 0, convert, lose, &clipboard), 1);
    EXPECT_EQ(xclip({"-o", "-selection", "primary"}), "the selection");
    EXPECT_EQ(xclip({"-o", "-selection", "clipboard"}), "the copy");

    // Another client takes PRIMARY: only PRIMARY's owner hears of it.
    TempDir dir;
    // With -l 1 xclip exits after serving a single request, so the read of "theirs" below is also
    // what ends it.
    DisplayProgram taker(sharedScreen(24).server.display(),
                         {"xclip", "-i", "-quiet", "-selection", "primary", "-l", "1",
                          dir.write("input", "theirs")});
    EXPECT_TRUE(pumpPg(pg, [&] { return primary.lost == 1; }));
    EXPECT_EQ(primary.lostWhich, PDRAW_PRIMARY);
    EXPECT_EQ(clipboard.lost, 0);
    // A loss clears the slot just as giving up does, while CLIPBOARD's slot and counter are
    // untouched.
    EXPECT_EQ(draw->selection[PDRAW_PRIMARY], nullptr);
    EXPECT_EQ(xclip({"-o", "-selection", "primary"}), "theirs");
    EXPECT_TRUE(pumpPg(pg, [&] { return taker.finished(); }));
    EXPECT_EQ(xclip({"-o", "-selection", "clipboard"}), "the copy");

    // Giving PRIMARY up again leaves CLIPBOARD owned; giving CLIPBOARD up leaves PRIMARY.
    ASSERT_EQ(draw->ownSelection(PDRAW_PRIMARY, 0, convert, lose, &primary), 1);
    draw->disownSelection(PDRAW_PRIMARY);
    EXPECT_EQ(xclip({"-o", "-selection", "clipboard"}), "the copy");
    ASSERT_EQ(draw->ownSelection(PDRAW_PRIMARY, 0, convert, lose, &primary), 1);
    draw->disownSelection(PDRAW_CLIPBOARD);
    EXPECT_EQ(xclip({"-o", "-selection", "primary"}), "the selection");
    int status = 0;
    xclip({"-o", "-selection", "clipboard"}, &status);
    EXPECT_NE(status, 0);
    // Still the one loss to the other client: the later give-ups were our own and are not
    // reported.
    EXPECT_EQ(primary.lost, 1);
    EXPECT_EQ(clipboard.lost, 0);
}

TEST_F(PdrawWindow, ColormapsGoOnTheShellWindow)
{
    Display* display = pg->display;
    // A colormap made just for this test differs from the one the shell started with, so finding
    // it on the shell proves that installColormap put it there.
    Colormap map =
        XCreateColormap(display, pg->rootWindow, DefaultVisual(display, pg->screen), AllocNone);
    draw->colormap = map;
    draw->installColormap();
    XWindowAttributes attributes;
    XGetWindowAttributes(display, XtWindow(shell), &attributes);
    EXPECT_EQ(attributes.colormap, map);
    Window* windows = nullptr;
    int count = 0;
    // The context draws on the inner area, yet the list is set on the shell's window, and that
    // window is its one entry.
    ASSERT_TRUE(XGetWMColormapWindows(display, XtWindow(shell), &windows, &count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(windows[0], XtWindow(shell));
    XFree(windows);
    // A shell without a window yet is left alone.
    Widget later =
        XtVaAppCreateShell("later", "Jqr", applicationShellWidgetClass, display, nullptr);
    Widget area2 = XtVaCreateManagedWidget("draw", xmDrawingAreaWidgetClass, later, nullptr);
    // Given another context as its last argument, the new one takes over that context's GC and
    // colormap, as the checks below show.
    Pdraw unrealized(pg, area2, draw.get());
    unrealized.installColormap();
    EXPECT_EQ(unrealized.gc, draw->gc);
    EXPECT_EQ(unrealized.colormap, map);
    XtDestroyWidget(later);
    XFreeColormap(display, map);
}


// A loader that yields a 5x4 pixmap of the screen's depth whatever name it is given. It expects
// the Pg as its data, leaves the colormap argument alone and returns 1 for success. The pixmap is
// not freed here; it passes to the caller.
int makePixmap(void* data, char*, Pixmap* pixmap, Colormap*, int* width, int* height, int* depth)
{
    Pg* pg = static_cast<Pg*>(data);
    *pixmap = XCreatePixmap(pg->display, pg->rootWindow, 5, 4, pg->depth);
    *width = 5;
    *height = 4;
    *depth = pg->depth;
    return 1;
}

TEST(PdrawLoader, TheLoaderMakesThePixmap)
{
    ToolkitScreen& screen = sharedScreen(24);
    ASSERT_TRUE(screen.ok());
    int width = 0, height = 0, depth = 0;
    char loaded = 0;
    // The second screen.pg is the data passed on to makePixmap, which needs it to create the
    // pixmap.
    Pdraw draw(screen.pg, (char*)"picture", makePixmap, screen.pg, &width, &height, &depth,
               &loaded);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 4);
    EXPECT_EQ(depth, 24);
    ASSERT_NE(draw.gc, nullptr);
    draw.fillRect(0, 0, 0, 0);
    // loaded is still 1 from the first context, so reading 0 afterwards shows that the constructor
    // resets it when there is no loader.
    Pdraw none(screen.pg, (char*)"nothing", nullptr, nullptr, &width, &height, &depth, &loaded);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(none.gc, nullptr);
    none.fillRect(0, 0, 1, 1);
}

// A context whose loader made no pixmap has no GC: its state calls do nothing, and the first
// pixmap a later load makes comes with a GC to draw on it.
TEST(PdrawLoader, AContextWithoutAPixmapTakesEveryStateCall)
{
    ToolkitScreen& screen = sharedScreen(24);
    ASSERT_TRUE(screen.ok());
    Pcolors colours(screen.pg);
    // The size, depth and loaded pointers may all be null when the caller does not want them.
    Pdraw none(screen.pg, (char*)"nothing", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(none.gc, nullptr);
    // Each state is set and then put back, so both the changing and the restoring path run without
    // a GC.
    none.setLineStyle(PDRAW_DASHED);
    none.setLineStyle(PDRAW_SOLID);
    none.setLineWidth(3);
    none.setFillStyle(2);
    none.setFillStyle(PDRAW_FILL_SOLID);
    none.setClipRect(0, 0, 4, 4);
    none.setClipRect(0, 0, 0, 0);
    none.setDrawMode(PDRAW_XOR);
    none.setDrawMode(PDRAW_COPY);
    none.swapColors();
    Pcolor* white = colours.inqWhite();
    // With no drawable to compare against, the colour comes back unchanged.
    EXPECT_EQ(none.verifyColor(&colours, white), white);
    EXPECT_EQ(none.loadProc((char*)"picture", makePixmap, screen.pg), 1);
    ASSERT_NE(none.gc, nullptr);
    // The same call that did nothing before now has a GC to act on. The fill after it, 0 to 4 by 0
    // to 3, covers the whole 5x4 pixmap.
    none.setFillStyle(2);
    none.fillRect(0, 0, 4, 3);
    unsigned char* bits = nullptr;
    EXPECT_EQ(none.getImage(&bits, nullptr, 0, 0, 5, 4), 1);
    OSfree(bits);
}

// Kept outside the test because the handler is registered without client data; the test resets it
// before each use.
int exposes = 0;
// Holds an event only once exposes is above zero.
XExposeEvent lastExpose;

void countExpose(Widget, XtPointer, XEvent* event, Boolean*)
{
    exposes++;
    lastExpose = event->xexpose;
}

TEST_F(PdrawWindow, RefreshSendsOneExposeOfTheWholeWindow)
{
    pg->nextEvent();
    XtAddEventHandler(area, ExposureMask, False, countExpose, nullptr);
    exposes = 0;
    // The shell is never mapped, so the server sends no exposes of its own and whatever arrives
    // comes from this call.
    draw->refreshWindow(0);
    EXPECT_TRUE(pumpPg(pg, [] { return exposes > 0; }));
    EXPECT_EQ(exposes, 1);
    EXPECT_EQ(lastExpose.width, 300);
    EXPECT_EQ(lastExpose.height, 200);
    // A count of 0 says that no more exposes follow, so a handler that waits for the last of a
    // series can redraw at once.
    EXPECT_EQ(lastExpose.count, 0);
    XtRemoveEventHandler(area, ExposureMask, False, countExpose, nullptr);
}

TEST(PdrawUnrealized, DrawingWithoutAWindowDoesNothing)
{
    ToolkitScreen& screen = sharedScreen(24);
    ASSERT_TRUE(screen.ok());
    Widget shell = XtVaAppCreateShell("unrealized", "Jqr", applicationShellWidgetClass,
                                      screen.pg->display, nullptr);
    Widget area = XtVaCreateManagedWidget("draw", xmDrawingAreaWidgetClass, shell, nullptr);
    // The shell is not realized, so the area has no window yet when the context is made or used.
    Pdraw draw(screen.pg, area, nullptr);
    draw.drawText((char*)"text", 4, 1, 10);
    draw.fillRect(0, 0, 5, 5);
    unsigned char* bits = nullptr;
    // Failure is reported as 0 with the pointer left null, so there is no buffer to free.
    EXPECT_EQ(draw.getImage(&bits, nullptr, 0, 0, 4, 4), 0);
    EXPECT_EQ(bits, nullptr);
    XtDestroyWidget(shell);
}

} // namespace
