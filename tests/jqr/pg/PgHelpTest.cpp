// The help hook and HELP_REQUEST, the about box, and the bitmap and cursor caches.
#include <gtest/gtest.h>

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <sys/stat.h>
#include <unistd.h>

#include "jqr/pg/Pg.h"
#include "jqr/ToolkitTestSupport.h"
#include "support/PipeRelease.h"

namespace {

// Drives Pg's help requests, about and splash boxes, and bitmap and cursor caches on a real
// display. The help tests build small Motif trees, register a widget and call its help callbacks
// directly; the widget's comma-joined path then arrives in HelpSeen through the hook or, when no
// hook is set, in a property of the root window. The cache and box tests share a fixture that
// fills a data directory before pointing Pg at it. Cache hits are recognised by equal pointers and
// by the number of reports.
struct HelpSeen {
    std::string instance, path;
    int calls = 0;
};

// The data pointer is the one given to setHelpCallback. Both strings are copied, so the test can
// look at them after the call has returned.
void recordHelp(void* data, const char* instance, const char* path)
{
    HelpSeen* seen = static_cast<HelpSeen*>(data);
    seen->instance = instance;
    seen->path = path;
    seen->calls++;
}

// Calls the callback list with the reason Motif gives for help but a null event, so no key press
// or keyboard focus is needed.
void pressHelp(Widget w)
{
    XmAnyCallbackStruct call = {XmCR_HELP, nullptr};
    XtCallCallbacks(w, XmNhelpCallback, &call);
}

const char* const STAR_XBM = "#define s_width 8\n#define s_height 4\n"
                             "static unsigned char s_bits[] = {\n0x01, 0x02, 0x04, 0xff};\n";

TEST(PgHelp, HookGetsTheWidgetPath)
{
    LexoContext screen;
    ASSERT_TRUE(screen.ok());
    Pg* pg = screen.pg;
    Widget frame = XtVaCreateManagedWidget("frame", xmFormWidgetClass, pg->shell, nullptr);
    Widget text = XtVaCreateManagedWidget("text", xmTextWidgetClass, frame, nullptr);
    pg->registerForHelp(text);
    pg->registerForHelp(frame);
    // Registering the form leaves its help callback list empty, unlike the text widget's, which
    // the press below relies on.
    EXPECT_EQ(XtHasCallbacks(frame, XmNhelpCallback), XtCallbackHasNone);
    HelpSeen seen;
    pg->setHelpCallback(recordHelp, &seen);
    pressHelp(text);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.instance, "lexo");
    // The path runs from the instance name down to the widget that was pressed.
    EXPECT_EQ(seen.path, "lexo,frame,text");
}

TEST(PgHelp, WithoutAHookTheRequestGoesToTheRootWindow)
{
    LexoContext screen;
    ASSERT_TRUE(screen.ok());
    Pg* pg = screen.pg;
    Widget frame = XtVaCreateManagedWidget("frame", xmFormWidgetClass, pg->shell, nullptr);
    Widget text = XtVaCreateManagedWidget("text", xmTextWidgetClass, frame, nullptr);
    pg->registerForHelp(text);
    pressHelp(text);
    const char* expected =
        "command='view' client='lexo' book='lexo' keyname='ID' keyvalue='lexo,frame,text'";
    unsigned char* data = nullptr;
    long length = 0;
    ASSERT_EQ(pg->getProperty("HELP_REQUEST", &data, &length), 1);
    // The stored length counts the terminating null, so the data can be read as a C string.
    EXPECT_EQ(length, (long)strlen(expected) + 1);
    EXPECT_EQ(std::string((char*)data), expected);
    EXPECT_EQ(data[length - 1], 0);
    XFree(data);
    // xprop is a separate client, so this shows that the property really is on the root window for
    // other programs to read.
    std::string shown = screen.run({"xprop", "-root", "HELP_REQUEST"});
    EXPECT_NE(shown.find("keyvalue='lexo,frame,text'"), std::string::npos) << shown;
}

TEST(PgHelp, AVeryDeepPathKeepsTheControl)
{
    LexoContext screen;
    ASSERT_TRUE(screen.ok());
    Pg* pg = screen.pg;
    std::string longName(300, 'f');
    Widget parent = pg->shell;
    // Five names of 300 characters with their commas, plus lexo and ,text, make 4 + 5 * 301 + 5 =
    // 1514 characters, well over the 1023 allowed. The end must survive the cut, since it names
    // the control.
    for (int i = 0; i < 5; i++)
        parent = XtVaCreateManagedWidget(longName.c_str(), xmFormWidgetClass, parent, nullptr);
    Widget text = XtVaCreateManagedWidget("text", xmTextWidgetClass, parent, nullptr);
    pg->registerForHelp(text);
    HelpSeen seen;
    pg->setHelpCallback(recordHelp, &seen);
    pressHelp(text);
    EXPECT_LE(seen.path.size(), 1023u);
    EXPECT_EQ(seen.path.substr(seen.path.size() - 5), ",text");
}

class PgCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mkdir(data.file("bitmaps").c_str(), 0755);
        mkdir(data.file("icons").c_str(), 0755);
        data.write("bitmaps/star.bm", STAR_XBM);
        data.write("icons/lower.bm", STAR_XBM);
        data.write("bitmaps/lexo.ab", STAR_XBM);
        screen.reset(new LexoContext);
        screen->pg->setDataDir((char*)data.path().c_str());
    }
    // Declared before screen and so destroyed after it: the directory outlasts the context that
    // reads from it.
    TempDir data;
    std::unique_ptr<LexoContext> screen;
};

TEST_F(PgCacheTest, BitmapsAreReadOnceAndColouredOnce)
{
    ASSERT_TRUE(screen->ok());
    Pg* pg = screen->pg;
    _PgPixmap* first = nullptr;
    ASSERT_EQ(pg->cacheBitmap("star", nullptr, &first, 0, 0), 1);
    EXPECT_EQ(first->width, 8);
    EXPECT_EQ(first->height, 4);
    // With both colours 0 no colour copy is made, and pixmap is the one-bit bitmap itself.
    EXPECT_EQ(first->pixmap, first->bitmap);
    _PgPixmap* coloured = nullptr;
    ASSERT_EQ(pg->cacheBitmap("star", nullptr, &coloured, 0xff0000, 0x00ff00), 1);
    // Colouring changes the cached entry in place, so first sees the new pixmap as well.
    EXPECT_EQ(coloured, first);
    ASSERT_NE(first->pixmap, first->bitmap);
    // The colour copy has the first colours: set bits red, clear bits green.
    XImage* image = XGetImage(pg->display, first->pixmap, 0, 0, 8, 4, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    // Comparing pixels with RGB values works on a TrueColor visual with red in the high byte. The
    // points checked are a set bit, the clear bit beside it and the far corner of the 8 by 4
    // picture.
    EXPECT_EQ(XGetPixel(image, 0, 0), 0xff0000u);
    EXPECT_EQ(XGetPixel(image, 1, 0), 0x00ff00u);
    EXPECT_EQ(XGetPixel(image, 7, 3), 0xff0000u);
    XDestroyImage(image);
    Pixmap copy = first->pixmap;
    pg->cacheBitmap("star", nullptr, &coloured, 0x0000ff, 0);
    // Once an entry has its colour copy, other colours are ignored and the same pixmap comes back.
    EXPECT_EQ(coloured->pixmap, copy);
}

TEST_F(PgCacheTest, LowerCaseIconsAndMissingBitmaps)
{
    ASSERT_TRUE(screen->ok());
    Pg* pg = screen->pg;
    // The last step lower-cases the whole path, so it finds icons under a lower-case data
    // directory only.
    std::string lower = "/tmp/vordix-lower-" + std::to_string(getpid());
    // The data folder's own path may hold capitals, which lower-casing would break. This link's
    // name has none, so LOWER can end at icons/lower.bm.
    ASSERT_EQ(symlink(data.path().c_str(), lower.c_str()), 0);
    pg->setDataDir((char*)lower.c_str());
    _PgPixmap* icon = nullptr;
    EXPECT_EQ(pg->cacheBitmap("LOWER", nullptr, &icon, 0, 0), 1);
    // The link lies outside the temporary folder, so it has to be removed separately.
    unlink(lower.c_str());
    // A bitmap missing or unreadable is reported once, however often it is asked for (a
    // window redraws its icons many times).
    data.write("icons/garbled.bm", "not a bitmap\n");
    ToolkitReports reports;
    for (const char* name : {"nothere", "garbled", "nothere", "garbled", "nothere"})
        EXPECT_EQ(pg->cacheBitmap(name, nullptr, &icon, 0, 0), 0) << name;
    // Five requests for two names give two reports, though each request returns 0.
    EXPECT_EQ(reports.count(PG_ERR_BITMAP_UNREADABLE), 2);
    // A file given by path wins over the folders.
    EXPECT_EQ(pg->cacheBitmap("bypath", "/usr/include/X11/bitmaps/xlogo16", &icon, 0, 0), 1);
    EXPECT_EQ(icon->width, 16);
    // A named pipe in a bitmap's place is refused at once, never waited on.
    std::string pipe = data.file("piped");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    // Starts at -1 so that a call that never finished differs from one that returned 0.
    int cached = -1;
    EXPECT_TRUE(endsWithoutAWriter(pipe, [&] {
        cached = pg->cacheBitmap("piped", pipe.c_str(), &icon, 0, 0);
    })) << "the bitmap's read waited on the pipe";
    EXPECT_EQ(cached, 0);
    // The pipe is a third name, hence one more report.
    EXPECT_EQ(reports.count(PG_ERR_BITMAP_UNREADABLE), 3);
}

TEST_F(PgCacheTest, CursorsByShapeSettingAndBitmap)
{
    ASSERT_TRUE(screen->ok());
    Pg* pg = screen->pg;
    XrmDatabase db = XtDatabase(pg->display);
    // Set before the first request, because later requests for the same name return the cached
    // entry.
    XrmPutLineResource(&db, "lexo.watchCursor: arrow");
    _PgCursor* watch = nullptr;
    _PgCursor* again = nullptr;
    ASSERT_EQ(pg->cacheCursor("watch", &watch), 1);
    ASSERT_EQ(pg->cacheCursor("watch", &again), 1);
    EXPECT_EQ(watch, again);
    _PgCursor* star = nullptr;
    ASSERT_EQ(pg->cacheCursor("star", &star), 1);
    EXPECT_NE(star->cursor, (Cursor)None);
    ToolkitReports reports;
    EXPECT_EQ(pg->cacheCursor("nosuchcursor", &star), 0);
}

TEST_F(PgCacheTest, AboutBoxShowsThePictureTextAndButton)
{
    ASSERT_TRUE(screen->ok());
    Pg* pg = screen->pg;
    pg->showAboutBox("Line one\nLine two");
    Widget box = XtNameToWidget(pg->shell, "aboutbox");
    ASSERT_NE(box, nullptr);
    // The loose binding finds the button at whatever depth the box holds it.
    Widget button = XtNameToWidget(box, "*button");
    ASSERT_NE(button, nullptr);
    EXPECT_NE(XtNameToWidget(box, "*label2"), nullptr);
    XmString label = nullptr;
    XtVaGetValues(button, XmNlabelString, &label, nullptr);
    char* text = nullptr;
    text = (char*)XmStringUnparse(label, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0,
                                  XmOUTPUT_ALL);
    EXPECT_STREQ(text, "OK");
    // The unparsed text is freed with XtFree, and the label, a copy made by XtVaGetValues, with
    // XmStringFree.
    XtFree(text);
    XmStringFree(label);
    XtCallCallbacks(button, XmNactivateCallback, nullptr);
    // Xt may put off the final part of destroying a widget, so events are handled until the name
    // no longer resolves.
    pumpPg(pg, [&] { return XtNameToWidget(pg->shell, "aboutbox") == nullptr; });
    EXPECT_EQ(XtNameToWidget(pg->shell, "aboutbox"), nullptr);
}

} // namespace

namespace {

// Counts the shell's popups by name, as XtNameToWidget returns a single match and could not tell
// two boxes from one. A box already being destroyed may still be in the list and is left out.
int aboutBoxes(Pg* pg)
{
    int count = 0;
    for (Cardinal i = 0; i < pg->shell->core.num_popups; i++)
        count += !strcmp(XtName(pg->shell->core.popup_list[i]), "aboutbox") &&
                 !pg->shell->core.popup_list[i]->core.being_destroyed;
    return count;
}

TEST_F(PgCacheTest, OneSplashBoxAtATimeClosedAtOnceWithoutASplashTime)
{
    ASSERT_TRUE(screen->ok());
    Pg* pg = screen->pg;
    pg->showSplash(0);
    EXPECT_EQ(aboutBoxes(pg), 1);
    pg->showSplash(0);
    // A second request while the box is up adds no other.
    EXPECT_EQ(aboutBoxes(pg), 1);
    pg->closeBox();
    // Checked without running the event loop: closeBox takes effect at once.
    EXPECT_EQ(aboutBoxes(pg), 0);
    // Without the picture nothing is shown.
    pg->setDataDir((char*)"/nonexistent");
    pg->showSplash(0);
    EXPECT_EQ(aboutBoxes(pg), 0);
}

} // namespace
