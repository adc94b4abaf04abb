// The lookup panel's query list: queries recorded as entries, the standard query, cut, copy and
// paste through the display's shared buffer (written by another engine, or by any client with
// xprop, hostile values included), and query-list files.
#include "FtwinFixture.h"
#include "engine/base/ili.h"
#include "jqr/mgr/MgrDialog.h"
#include "jqr/mgr/MgrSelection.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// Puts a lookup panel on top of the FtwinTest set-up. The helpers drive the panel through its
// members instead of the mouse; only the two file-dialog tests at the end go through the real
// menus and buttons.
class LwinBufferTest : public FtwinTest {
protected:
    void SetUp() override
    {
        FtwinTest::SetUp();
        // A skip in the base class's SetUp only returns from that function, so it has to be
        // checked again here before a frame is made.
        if (IsSkipped())
            return;
        make(0, FTWIN_HAS_LOOKUP);
        panel = frame->_lookup;
        // The buffer is a property on the display, not in this process, so a value left by an
        // earlier test would be pasted by the next one.
        pg->clearProperty(LWIN_BUFFER_PROPERTY);
        // Before another client writes the buffer.
        XSync(pg->display, False);
    }
    // Runs xprop as a separate client on the root window and returns its exit status. The status
    // starts at -1, so a run that never sets it is not taken for success.
    int setBuffer(const std::vector<std::string>& xpropArgs)
    {
        std::vector<std::string> argv = {"xprop", "-root"};
        argv.insert(argv.end(), xpropArgs.begin(), xpropArgs.end());
        int status = -1;
        runOnDisplay(sharedScreen(24).server.display(), argv, &status);
        return status;
    }
    // Loads a row into the form; positions count from 1. The list callback is called directly with
    // the row's text, and that text is the caller's to free.
    void select(int position)
    {
        panel->_list->selectItem(position);
        char* entry = panel->_list->getPositionString(position);
        panel->_listCallback(entry, 0);
        free(entry);
    }
    void item(const char* name) { panel->performMenuAction(name); }
    // The file dialog's answer in open (1), save (2) or remove (3) mode.
    void answerFile(int mode, const char* name)
    {
        // The handler is given only a name, so the mode that decides between open, save and remove
        // must be set before it is called.
        panel->_fileMode = mode;
        panel->_handleFile(name, 1);
    }
    // Text of the form's field i, counted from 0, with a null text read as empty. There is no
    // range check: i must be below the field count of the function now loaded. getText hands over
    // memory that is freed here.
    std::string field(int i)
    {
        char* text = panel->_fcts->_fields[i]->getText();
        std::string out = text ? text : "";
        free(text);
        return out;
    }

    // Taken from the frame in SetUp; the fixture does not delete it.
    Lwin* panel = nullptr;
};

} // namespace

TEST_F(LwinBufferTest, AcceptedQueriesAreRecordedOnceAtTheEnd)
{
    frame->forceStandardQuery("engine");
    frame->forceStandardQuery("motor");
    frame->forceStandardQuery("engine");
    // The second "engine" does not add a third row: its old row goes and the entry comes last, so
    // the list runs from the oldest to the latest query.
    EXPECT_EQ(entries(), (std::vector<std::string> {"Words(motor)", "Words(engine)"}));
    std::vector<FtwinRecord> said = owner.said();
    // Recording once does not mean running once: the owner hears of the repeated query too, and
    // gets the plain text "engine" and not the entry "Words(engine)".
    ASSERT_EQ(said.size(), 3u);
    EXPECT_EQ(said[2], (FtwinRecord {1, 0, 0, 0, "engine", ""}));
}

TEST_F(LwinBufferTest, AStandardQueryWithACommaIsKeptWhole)
{
    frame->forceStandardQuery("alpha, beta");
    ASSERT_EQ(owner.said().size(), 1u);
    EXPECT_EQ(owner.said()[0].text, "alpha, beta");
    // Commas separate the fields of an entry, so the one inside the text is stored with a
    // backslash before it. Without that the entry would read as two fields, "alpha" and " beta".
    EXPECT_EQ(entries(), std::vector<std::string> {"Words(alpha\\, beta)"});
    // The form is emptied first, so the text found below can only have come from the entry.
    panel->_fcts->clearFields();
    select(1);
    EXPECT_EQ(field(0), "alpha, beta");
}

TEST_F(LwinBufferTest, LoadingAnEntrySwitchesTheFormAndTellsTheOwner)
{
    panel->setListItems(nullptr);
    // The commas make three fields, the last two empty. The first goes to field 0 and the empty
    // second one to field 1.
    panel->addListItem("AllWords(sgml,,)");
    panel->addListItem("Nothing(x)");
    select(1);
    EXPECT_STREQ(panel->_fcts->getCurrentFunction(), "AllWords");
    // Index 0 is the built-in Words, so AllWords, the first function of the sample file, is 1.
    EXPECT_EQ(frame->_currentFunction, 1);
    EXPECT_EQ(field(0), "sgml");
    EXPECT_EQ(field(1), "");
    // No function is called Nothing: the row is reported once under 2302 and the form stays on
    // AllWords.
    select(2);
    EXPECT_EQ(reports.count(2302), 1);
    EXPECT_STREQ(panel->_fcts->getCurrentFunction(), "AllWords");
}

TEST_F(LwinBufferTest, BufferWrittenByAnyClientIsReadSafely)
{
    // Each refused case breaks one rule: no parenthesis, a control character, an entry far too
    // long, or a name of 200 characters in an entry of only 203. Others have the wrong type: 32c
    // stores 32-bit numbers, and 8u stores good entry bytes as UTF8_STRING where 8s stores STRING.
    // The last two have no property, and an empty one.
    struct Case {
        std::vector<std::string> args;
        const char* pasted; // null: nothing is pasted
    } cases[] = {
        {{"-f", "JQR_LOOKUP_BUFFER", "8s", "-set", "JQR_LOOKUP_BUFFER", "Words(from xprop)"},
         "Words(from xprop)"},
        {{"-f", "JQR_LOOKUP_BUFFER", "8s", "-set", "JQR_LOOKUP_BUFFER", "no parenthesis"}, nullptr},
        {{"-f", "JQR_LOOKUP_BUFFER", "8s", "-set", "JQR_LOOKUP_BUFFER", "Words(line\nbreak)"},
         nullptr},
        {{"-f", "JQR_LOOKUP_BUFFER", "8s", "-set", "JQR_LOOKUP_BUFFER",
          "Words(" + std::string(60000, 'x') + ")"},
         nullptr},
        {{"-f", "JQR_LOOKUP_BUFFER", "8s", "-set", "JQR_LOOKUP_BUFFER",
          std::string(200, 'n') + "(x)"},
         nullptr},
        {{"-f", "JQR_LOOKUP_BUFFER", "32c", "-set", "JQR_LOOKUP_BUFFER", "1,2,3,4"}, nullptr},
        {{"-f", "JQR_LOOKUP_BUFFER", "8u", "-set", "JQR_LOOKUP_BUFFER", "Words(utf8)"}, nullptr},
        {{"-remove", "JQR_LOOKUP_BUFFER"}, nullptr},
        {{"-f", "JQR_LOOKUP_BUFFER", "8s", "-set", "JQR_LOOKUP_BUFFER", ""}, nullptr},
    };
    for (const Case& c : cases) {
        // Every case starts from one known row, so a paste cannot leak into the next case and a
        // refusal must leave that row alone.
        panel->setListItems(nullptr);
        panel->addListItem("Words(kept)");
        // Without this check an xprop that failed to run would look like a value that was refused.
        // The message is cut to 30 characters because one value is over 60000 long.
        ASSERT_EQ(setBuffer(c.args), 0) << c.args.back().substr(0, 30);
        item("paste");
        std::vector<std::string> expected = {"Words(kept)"};
        // No row is selected here, so an accepted entry is expected at the end of the list.
        if (c.pasted)
            expected.push_back(c.pasted);
        EXPECT_EQ(entries(), expected) << c.args.back().substr(0, 30);
    }
    // A pasted entry goes before the selected one.
    setBuffer({"-f", "JQR_LOOKUP_BUFFER", "8s", "-set", "JQR_LOOKUP_BUFFER", "Words(first)"});
    // The list still holds "Words(kept)" from the last case, whose empty buffer pasted nothing.
    panel->_list->selectItem(1);
    item("paste");
    EXPECT_EQ(entries(), (std::vector<std::string> {"Words(first)", "Words(kept)"}));
}

TEST_F(LwinBufferTest, AnEntryCopiedInAnotherEngineIsPastedHere)
{
    // A second engine: a display context of its own, with its own connection, kept open to the
    // end as every display of the toolkit's tests is.
    static Pg* other = [] {
        int argc = 1;
        char name[] = "second-engine";
        char* argv[] = {name, nullptr};
        return new Pg((char*)"vordix", (char*)"Jqr", nullptr, &argc, argv, 0);
    }();
    ASSERT_TRUE(other->display);
    // A widget belongs to one display connection, so the second panel needs a shell of its own on
    // the second one.
    Widget shell = XtVaAppCreateShell("other", "Jqr", topLevelShellWidgetClass, other->display,
                                      XmNwidth, 300, XmNheight, 200, nullptr);
    WinObj* holder = new WinObj(other, shell);
    _Ilist* names = ILISTnew(0, 1, nullptr, nullptr);
    Lwin* second = new Lwin(other, holder, names, "lookup", nullptr, sampleFunctionFile().c_str(),
                            nullptr, nullptr, 0);
    // The test deletes this panel itself at the end.
    second->setSelfDestroy(0);
    // Two fields, "engine" and "motor, car": the backslash keeps the second comma from separating.
    second->addListItem("AnyWord(engine,motor\\, car)");
    second->_list->selectItem(1);
    EXPECT_EQ(second->performMenuAction("copy"), 0);
    // The server keeps the order of requests within one connection, not between two. Without this
    // wait, the read through pg could come before the copy has been written.
    XSync(other->display, False);

    unsigned char* data = nullptr;
    long length = 0;
    // The property is read raw first, to show that the entry travels with its escape. The string
    // is built from the returned length, and the data is Xlib memory, hence XFree.
    ASSERT_TRUE(pg->getProperty(LWIN_BUFFER_PROPERTY, &data, &length));
    EXPECT_EQ(std::string((char*)data, length), "AnyWord(engine,motor\\, car)");
    XFree(data);
    panel->setListItems(nullptr);
    item("paste");
    EXPECT_EQ(entries(), std::vector<std::string> {"AnyWord(engine,motor\\, car)"});
    select(1);
    EXPECT_EQ(field(1), "motor, car");

    // Cut in this panel: the entry leaves the list and waits in the buffer for the other.
    panel->_list->selectItem(1);
    // The buffer still holds this very entry from the copy. Unless it is cleared, the paste below
    // would succeed even if cut wrote nothing.
    pg->clearProperty(LWIN_BUFFER_PROPERTY);
    XSync(pg->display, False);
    item("cut");
    // The cut must have reached the server before the other connection asks for it.
    XSync(pg->display, False);
    EXPECT_TRUE(entries().empty());
    // Drops the entry the second panel copied from, so that the one row counted below is the
    // pasted one.
    second->setListItems(nullptr);
    second->performMenuAction("paste");
    EXPECT_EQ(second->_list->getNumItems(), 1);

    // The panel was built on the names list and the shell, so it goes before both.
    delete second;
    ILISTdestroy(names);
    XtDestroyWidget(shell);
}

TEST_F(LwinBufferTest, QueryListFilesKeepEveryEntryWhole)
{
    panel->setListItems(nullptr);
    // "Words(" and ")" take 7 characters, so the entry is exactly LWIN_ENTRY_MAX long, the most
    // that must survive a save.
    std::string longest = "Words(" + std::string(LWIN_ENTRY_MAX - 7, 'w') + ")";
    for (const char* e : {"Words(a\\,b)", "AllWords(x,,z)"})
        panel->addListItem(e);
    panel->addListItem(longest.c_str());
    answerFile(2, "mine");
    EXPECT_STREQ(panel->_listFile, "mine");
    std::string path = home.path() + "/private/words/mine";
    ASSERT_EQ(access(path.c_str(), R_OK), 0);
    // Empties the list, so the rows compared below come from the file.
    panel->newList();
    answerFile(1, "mine");
    EXPECT_EQ(entries(), (std::vector<std::string> {"Words(a\\,b)", "AllWords(x,,z)", longest}));

    // A hand-made file: a line too long for an entry comes as two, and a save keeps both.
    FILE* f = fopen(path.c_str(), "w");
    // The middle line has 6 + 400 + 1 = 407 characters. Its first piece is "Words(" with
    // LWIN_ENTRY_MAX - 6 of the y's, its second the other y's and the closing parenthesis. The
    // carriage return after "Words(two)" is part of the line end and not of the entry.
    fprintf(f, "Words(one)\n%s\nWords(two)\r\n", ("Words(" + std::string(400, 'y') + ")").c_str());
    fclose(f);
    std::vector<std::string> pieces = {
        "Words(one)", "Words(" + std::string(LWIN_ENTRY_MAX - 6, 'y'),
        std::string(400 - (LWIN_ENTRY_MAX - 6), 'y') + ")", "Words(two)"};
    answerFile(1, "mine");
    EXPECT_EQ(entries(), pieces);
    // After this save each piece is a line of its own within the limit, so the next open does not
    // split it again.
    answerFile(2, "mine");
    panel->newList();
    answerFile(1, "mine");
    EXPECT_EQ(entries(), pieces);

    answerFile(1, "missing");
    EXPECT_EQ(reports.count(2301), 1);
    answerFile(3, "mine");
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    // The file is already gone, so this second removal is the one reported under 4002.
    answerFile(3, "mine");
    EXPECT_EQ(reports.count(4002), 1);
}

TEST_F(LwinBufferTest, AnotherFramesLastQueryRunsHere)
{
    // The other frame gets its own record, which shows which of the two owners is told of the
    // query.
    FtwinOwner otherOwner;
    Ftwin* other = new Ftwin(pg, nullptr, "ftwin", "Other", FtwinOwner::callback, 0);
    other->_clientData = &otherOwner;
    ASSERT_EQ(other->init(FTWIN_HAS_LOOKUP, sampleFunctionFile().c_str(), nullptr, nullptr), 1);
    other->_lookup->addListItem("Words(first)");
    other->_lookup->addListItem("AnyWord(engine,motor)");
    frame->initiateQuery(other);
    ASSERT_EQ(owner.said().size(), 1u);
    // Only the last row of the other list is taken. "AnyWord(engine,motor)" is loaded into this
    // frame's form, and its template makes "engine or motor".
    EXPECT_EQ(owner.said()[0], (FtwinRecord {1, 0, 0, 0, "engine or motor", ""}));
    EXPECT_EQ(entries(), std::vector<std::string> {"AnyWord(engine,motor)"});
    EXPECT_EQ(frame->_currentFunction, 2);
    EXPECT_TRUE(otherOwner.said().empty());
    // Nothing from a frame without a panel, or from none.
    Ftwin* plain = new Ftwin(pg, nullptr, "ftwin", "Plain", FtwinOwner::callback, 0);
    // Without FTWIN_HAS_LOOKUP the frame has no panel, so it has no last query to give and no form
    // to run one in.
    ASSERT_EQ(plain->init(0, nullptr, nullptr, nullptr), 1);
    frame->initiateQuery(plain);
    frame->initiateQuery(nullptr);
    plain->initiateQuery(frame);
    EXPECT_EQ(owner.said().size(), 1u);
    delete plain;
    delete other;
}

TEST_F(LwinBufferTest, TheFileDialogSavesAndOpensInTheChosenDirectory)
{
    ASSERT_TRUE(show());
    // Gives the list one row to save.
    frame->forceStandardQuery("engine");
    ASSERT_TRUE(chooseMenu(frame->_menubar, "Search", "Save Query List As..."));
    MgrSelection* box = panel->_fileSelection;
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(box->widget); }));
    ASSERT_TRUE(clickLabelled(panel->_fileDialog->widget, "Public"));
    // The name counts for the directory current at OK, so the switch must have taken effect before
    // the name is entered.
    ASSERT_TRUE(pumpPg(pg, [&] { return panel->_currentDir == panel->_publicDir; }));
    box->setEntryText("shared-list");
    screenshot("query-list-file-dialog");
    ASSERT_TRUE(clickLabelled(panel->_fileDialog->widget, "OK"));
    std::string path = ownFolder(home.path() + "/public/words") + "/shared-list";
    ASSERT_TRUE(pumpPg(pg, [&] { return access(path.c_str(), R_OK) == 0; }));
    // The next open lists the public directory's lists.
    panel->newList();
    // No directory is chosen this time: the panel keeps the public one from the save.
    ASSERT_TRUE(chooseMenu(frame->_menubar, "Search", "Open Query List..."));
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(box->widget); }));
    box->setEntryText("shared-list");
    ASSERT_TRUE(clickLabelled(panel->_fileDialog->widget, "OK"));
    ASSERT_TRUE(pumpPg(pg, [&] { return panel->_list->getNumItems() == 1; }));
    EXPECT_EQ(entries(), std::vector<std::string> {"Words(engine)"});
    ASSERT_TRUE(chooseMenu(frame->_menubar, "Search", "Query List..."));
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(panel->_list->widget); }));
    screenshot("query-list");
}

// The public folder of query lists is shared by the users of a base: one that is not shared as
// /tmp is (another user's, writable by all without the sticky bit, a link) is refused with the
// reason, nothing is saved there and a list planted there is not offered; one shared so, or
// made so, takes the list in a folder of the user's alone.
TEST_F(LwinBufferTest, APublicFolderNotTheUsersAloneIsRefusedWithItsReason)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "handing a folder to another user needs root";
    ASSERT_TRUE(show());
    frame->forceStandardQuery("engine");
    std::string words = home.path() + "/public/words", elsewhere = home.path() + "/elsewhere";
    MgrSelection* box = panel->_fileSelection;
    for (const ForeignFolder& c : foreignFolders(words, elsewhere)) {
        SCOPED_TRACE(c.what);
        c.make();
        // A reason reported for an earlier folder would otherwise satisfy the check for this one.
        reports.reports.clear();
        ASSERT_TRUE(chooseMenu(frame->_menubar, "Search", "Save Query List As..."));
        ASSERT_TRUE(pumpPg(pg, [&] { return viewable(box->widget); }));
        ASSERT_TRUE(clickLabelled(panel->_fileDialog->widget, "Public"));
        ASSERT_TRUE(pumpPg(pg, [&] { return panel->_currentDir == panel->_publicDir; }));
        EXPECT_FALSE(selectionOffers(box->widget, "planted"));
        box->setEntryText("shared-list");
        ASSERT_TRUE(clickLabelled(panel->_fileDialog->widget, "OK"));
        // The result is not asserted: a refusal may leave the box open, and the checks on reports
        // and files decide the case.
        pumpPg(
            pg, [&] { return !viewable(box->widget); }, 50);
        std::string saved = ownFolder(words) + "/shared-list";
        struct stat st;
        // An empty reason marks a folder that must be accepted.
        if (!c.reason.empty()) {
            EXPECT_TRUE(reports.said(c.reason));
            EXPECT_TRUE(reports.said("Cannot use the folder " + words));
            EXPECT_NE(access(saved.c_str(), F_OK), 0);
            // Where the folder is a link, the list must not turn up at the far end either.
            EXPECT_NE(access((elsewhere + "/shared-list").c_str(), F_OK), 0);
        } else {
            EXPECT_EQ(access(saved.c_str(), R_OK), 0);
            // lstat looks at the name itself, so a link standing in for the user's folder would
            // not pass with its target's owner and mode.
            ASSERT_EQ(lstat(ownFolder(words).c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, geteuid());
            // The mask 07777 takes in the setuid, setgid and sticky bits, so none of them may be
            // set: the owner writes, the others only read.
            EXPECT_EQ(st.st_mode & 07777, 0755u);
        }
    }
}
