// The text window under X: its menus from the menu file "edit", the messages to its owner,
// editing state, and loading and saving files (a failed save keeps the old file).
#include <gtest/gtest.h>

#include <Xm/Text.h>

#include <signal.h>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/base/stp.h"
#include "jqr/ctl/CtlScrolledText.h"
#include "jqr/edit/Edit.h"
#include "jqr/menu/MenuTestSupport.h"
#include "platform/ostrel/savedoor.h"
#include "support/ReadFile.h"
#include "support/SaveCases.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Motif's paste keeps the selection value that its transfer asked Xt for; that block is
// Motif's, not the window's, so it is not counted while a paste runs.
struct MotifPaste {
#if defined(__SANITIZE_ADDRESS__)
    MotifPaste()
    {
        // Leak checking is off on this thread from here to the destructor, so the two calls must
        // stay paired. A scoped object does that even when an ASSERT inside the block leaves the
        // test early.
        __lsan_disable();
    }
    ~MotifPaste()
    {
        __lsan_enable();
    }
#else
    // Written out though empty: a class with its own constructor and destructor does not make the
    // compiler warn of an unused local where a paste is declared.
    MotifPaste()
    {
    }
    ~MotifPaste()
    {
    }
#endif
};

// Kept outside the fixture because the owner is a plain function with no pointer to the test. It
// lasts from test to test, so SetUp empties it before the window is made.
std::vector<std::string> messages;

// Records a message as its number, followed by a blank and the argument if there is one. Thus
// message 1 with "notes" becomes "1 notes", with an empty string "1 ", and message 3 with a null
// argument just "3".
void owner(Edit*, EditMessage message, void* argument)
{
    messages.push_back(std::to_string((int)message) +
                       (argument ? std::string(" ") + (const char*)argument : std::string()));
}

// The members are constructed before SetUp runs, so the toolkit reports are already being
// collected when the window and its menus are built.
class EditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pg = menuPg();
        // A failure here skips the test body but not TearDown, which then deletes a null pointer
        // and does nothing.
        ASSERT_TRUE(pg);
        messages.clear();
        edit = new Edit(pg, nullptr, "notes", "Notes", owner);
    }
    void TearDown() override { delete edit; }

    Widget textWidget() { return edit->text ? edit->text->text : nullptr; }
    // The window hands out its text as a block that the caller must free, so it is copied first. A
    // null result counts as empty text.
    std::string shownText()
    {
        char* value = edit->getText();
        std::string out = value ? value : "";
        free(value);
        return out;
    }
    // Codes 0 to 3 are used; 1 is copy, 2 cut and 3 paste.
    Widget entry(int code) { return edit->widgetsByCode[code]; }

    Pg* pg = nullptr;
    Edit* edit = nullptr;
    TempDir dir;
    ToolkitReports reports;
};

// Names starting with a dot are skipped, which drops "." and "..". The order is whatever readdir
// gives, so callers compare the count or a single name. A directory that does not open gives an
// empty list.
std::vector<std::string> namesOfFiles(const std::string& dir)
{
    std::vector<std::string> out;
    DIR* d = opendir(dir.c_str());
    while (struct dirent* e = d ? readdir(d) : nullptr)
        if (e->d_name[0] != '.')
            out.push_back(e->d_name);
    if (d)
        closedir(d);
    return out;
}

} // namespace

TEST_F(EditTest, MenusComeFromTheEditFileAndFollowTheEditableState)
{
    ASSERT_TRUE(textWidget());
    EXPECT_STREQ(XtName(textWidget()), "textedit");
    for (int code = 0; code < 4; code++)
        ASSERT_TRUE(entry(code)) << code;
    EXPECT_TRUE(reports.reports.empty());
    EXPECT_EQ(edit->editable, 1);
    EXPECT_TRUE(XtIsSensitive(entry(1)) && XtIsSensitive(entry(2)) && XtIsSensitive(entry(3)));
    // Copy only reads the text, so it stays usable; the entries that change the text go grey
    // together with the widget's own editable flag.
    edit->setEditable(0);
    EXPECT_TRUE(XtIsSensitive(entry(1))); // copy
    EXPECT_FALSE(XtIsSensitive(entry(2))); // cut
    EXPECT_FALSE(XtIsSensitive(entry(3))); // paste
    EXPECT_FALSE(XmTextGetEditable(textWidget()));
    edit->setEditable(1);
    EXPECT_TRUE(XtIsSensitive(entry(2)) && XtIsSensitive(entry(3)));
    EXPECT_TRUE(XmTextGetEditable(textWidget()));
}

TEST_F(EditTest, CloseSendsSaveThenCloseAndTheWindowStays)
{
    EXPECT_EQ(edit->performMenuAction("close"), 0);
    EXPECT_EQ(messages, (std::vector<std::string> {"3", "0"}));
    EXPECT_TRUE(edit->shell);

    // The same from the keyboard, on the mapped window.
    messages.clear();
    ASSERT_EQ(edit->map(), 1);
    // The X server answers XSetInputFocus with an error while the window is not viewable, so the
    // mapping has to be complete first.
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(edit->shell); }));
    XSetInputFocus(pg->display, XtWindow(edit->shell), RevertToParent, CurrentTime);
    ASSERT_TRUE(xdo({"key", "ctrl+w"}));
    ASSERT_TRUE(pumpPg(pg, [] { return messages.size() >= 2; }));
    EXPECT_EQ(messages, (std::vector<std::string> {"3", "0"}));
}

TEST_F(EditTest, OwnerMayDeleteTheWindowOnClose)
{
    // Static, so that the lambda can use it without a capture; a lambda with captures would not
    // convert to a plain function pointer.
    static Edit* closing;
    Edit* other = new Edit(pg, nullptr, "other", "Other", [](Edit* e, EditMessage m, void*) {
        if (m == EDIT_CLOSE) {
            delete e;
            closing = nullptr;
        }
    });
    closing = other;
    // The object is deleted inside this call, which must still return 0 without touching it again.
    EXPECT_EQ(other->performMenuAction("close"), 0);
    EXPECT_EQ(closing, nullptr);
    // The condition is never true, so the loop runs to its limit and lets late events and pending
    // callbacks show any use of the deleted window.
    pumpPg(
        pg, [] { return false; }, 3);
}

TEST_F(EditTest, HelpAndApplicationEntriesReachTheOwnerByName)
{
    std::string more = dir.write("more.rc", "<ITEM command=help-notes parent=help label=Notes>\n"
                                            "<ITEM command=help- parent=help label=Bare>\n"
                                            "<ITEM command=spell parent=edit label=Spell>\n"
                                            "<ITEM parent=edit label=Nameless>\n");
    edit->startGen(nullptr, edit->menubar, nullptr);
    ASSERT_EQ(edit->loadFile(more.c_str()), 1);
    for (const char* name : {"help-notes", "help-", "spell", ""}) {
        Widget w = static_cast<Widget>(
            STRPOOLfind(edit->gen->widgets, (std::string("item.") + name).c_str()));
        // The pool holds each entry under "item." and its command, so the entry without a command
        // is found as plain "item.".
        ASSERT_TRUE(w) << name;
        XmAnyCallbackStruct call = {XmCR_ACTIVATE, nullptr};
        XtCallCallbacks(w, XmNactivateCallback, &call);
    }
    // Four entries give three messages: "help-" is cut off and the rest sent as message 1, another
    // command goes whole as message 2, and the nameless entry sends nothing.
    EXPECT_EQ(messages, (std::vector<std::string> {"1 notes", "1 ", "2 spell"}));
}

TEST_F(EditTest, LoadInsertsAtTheCursorAndMissingFilesChangeNothing)
{
    std::string file = dir.write("in.txt", "middle ");
    edit->appendText("start end");
    // "start " is six characters long, so position 6 lies just before "end".
    XmTextSetInsertionPosition(textWidget(), 6);
    EXPECT_EQ(edit->load(file.c_str()), 1);
    EXPECT_EQ(shownText(), "start middle end");
    EXPECT_EQ(edit->load(dir.file("missing.txt").c_str()), 0);
    EXPECT_EQ(edit->load(nullptr), 0);
    EXPECT_EQ(shownText(), "start middle end");
    edit->clearText();
    EXPECT_EQ(shownText(), "");
}

// A zero byte cannot stand in the text: it is shown as a blank, and the rest of the file is
// loaded and saved with it.
TEST_F(EditTest, ZeroBytesLoseNothingAfterThem)
{
    const char raw[] = "before\0after\n\0\0end";
    // The length is passed because a plain C string would end at the first zero; the 1 taken off
    // is the literal's own terminator.
    std::string file = dir.write("nul.txt", std::string(raw, sizeof raw - 1));
    EXPECT_EQ(edit->load(file.c_str()), 1);
    EXPECT_EQ(shownText(), "before after\n  end");
    EXPECT_EQ(edit->save(file.c_str()), 1);
    EXPECT_EQ(readFile(file), "before after\n  end");
}

TEST_F(EditTest, SaveReplacesTheFileKeepingItsPermissionsAndLinks)
{
    std::string file = dir.write("note.txt", "old text");
    chmod(file.c_str(), 0640);
    ASSERT_EQ(symlink(file.c_str(), dir.file("link.txt").c_str()), 0);
    edit->appendText("new text\nsecond line");
    EXPECT_EQ(edit->save(dir.file("link.txt").c_str()), 1);
    EXPECT_EQ(readFile(file), "new text\nsecond line");
    struct stat info;
    // lstat looks at the link itself, showing that the save did not put a plain file in its place;
    // stat below follows it to the target.
    ASSERT_EQ(lstat(dir.file("link.txt").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(edit->save(dir.file("fresh.txt").c_str()), 1);
    EXPECT_EQ(readFile(dir.file("fresh.txt")), "new text\nsecond line");
    // The three are note.txt, link.txt and fresh.txt.
    EXPECT_EQ(namesOfFiles(dir.path()).size(), 3u); // no temporary file left
}

TEST_F(EditTest, FailedSaveKeepsTheOldFile)
{
    std::string file = dir.write("note.txt", "the old note");
    edit->appendText(std::string(4096, 'x').c_str());
    // A file-size limit makes every write past 100 bytes fail, for root too.
    signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, an oversized write returns an error instead of killing the process.
    // The hard limit is put back to its old value below, since a process without privileges could
    // not raise it again.
    struct rlimit saved, small = {100, 100};
    getrlimit(RLIMIT_FSIZE, &saved);
    small.rlim_max = saved.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int result = edit->save(file.c_str());
    // Restored before the checks, so that the limit cannot cut short anything the test program
    // itself writes to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readFile(file), "the old note");
    EXPECT_EQ(namesOfFiles(dir.path()), (std::vector<std::string> {"note.txt"}));
    EXPECT_EQ(edit->save(dir.file("no/such/dir.txt").c_str()), 0);
}

TEST_F(EditTest, SavesThroughTheSaveDoor)
{
    edit->appendText("the new note");
    expectSaveCases([&](const std::string& name) {
        char why[SAVEDOOR_WHY_MAX] = "";
        int saved = edit->save(name.c_str(), why, sizeof why);
        if (!saved) {
            // rfind from position 0 can match only at the start, so the reason must begin with the
            // file's name and a colon.
            EXPECT_EQ(std::string(why).rfind(name + ": ", 0), 0u) << why;
        }
        return saved == 1;
    });
}

TEST_F(EditTest, TypedTextIsEditedThroughTheMenuAndSaved)
{
    ASSERT_EQ(edit->map(), 1);
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(textWidget()); }));
    int width = 0, height = 0;
    edit->text->getGeometry(nullptr, nullptr, &width, &height);
    EXPECT_GE(width, 200); // opens with room for the text, not at its one-line size
    EXPECT_GE(height, 110);
    XSetInputFocus(pg->display, XtWindow(edit->shell), RevertToParent, CurrentTime);
    XmProcessTraversal(textWidget(), XmTRAVERSE_CURRENT);
    ASSERT_TRUE(clickOn(textWidget()));
    ASSERT_TRUE(xdo({"type", "--delay", "5", "abc def"}));
    // The keys arrive as X events from another program, so the text is polled until they have been
    // handled.
    ASSERT_TRUE(pumpPg(pg, [&] { return shownText() == "abc def"; })) << shownText();

    // The menu's accelerators, so that each command carries the time of a real key press.
    XmTextSetSelection(textWidget(), 0, 4, XtLastTimestampProcessed(pg->display));
    ASSERT_TRUE(xdo({"key", "ctrl+x"}));
    ASSERT_TRUE(pumpPg(pg, [&] { return shownText() == "def"; })) << shownText();
    // Cutting "abc " left the three characters of "def", so position 3 is their end and the paste
    // gives "defabc ".
    XmTextSetInsertionPosition(textWidget(), 3);
    {
        MotifPaste paste;
        ASSERT_TRUE(xdo({"key", "ctrl+v"}));
        ASSERT_TRUE(pumpPg(pg, [&] { return shownText() == "defabc "; })) << shownText();
    }
    XmTextSetSelection(textWidget(), 0, 3, XtLastTimestampProcessed(pg->display));
    ASSERT_TRUE(xdo({"key", "ctrl+c"}));
    // With a selection, a paste would replace it.
    XmTextClearSelection(textWidget(), XtLastTimestampProcessed(pg->display));
    // The copied "def" goes in front, making "defdefabc ".
    XmTextSetInsertionPosition(textWidget(), 0);
    {
        MotifPaste paste;
        ASSERT_TRUE(xdo({"key", "ctrl+v"}));
        ASSERT_TRUE(pumpPg(pg, [&] { return shownText() == "defdefabc "; })) << shownText();
    }

    std::string file = dir.file("typed.txt");
    EXPECT_EQ(edit->save(file.c_str()), 1);
    EXPECT_EQ(readFile(file), "defdefabc ");
    // Typing, cut, copy, paste and save are handled by the window itself; the owner hears nothing
    // of them.
    EXPECT_TRUE(messages.empty());
}

TEST(EditWithoutMenuFile, ReportsTheFileAndTheTextStillWorks)
{
    // Declared before the window, whose constructor is what reports the missing menu file.
    ToolkitReports reports;
    LexoContext lexo; // an application name without menu files
    ASSERT_TRUE(lexo.ok());
    Edit edit(lexo.pg, nullptr, "log", "Log", owner);
    EXPECT_TRUE(reports.said("/config/C/lexo/edit.rc"));
    for (int code = 0; code < 4; code++)
        EXPECT_EQ(edit.widgetsByCode[code], nullptr);
    // Without a menu file there is no "close" command to run, so the result is 150 and not the 0
    // of a command that was found.
    EXPECT_EQ(edit.performMenuAction("close"), 150);
    edit.appendText("still ");
    edit.appendText("works");
    char* text = edit.getText();
    EXPECT_STREQ(text, "still works");
    free(text);
}
