// The book frame's menus and buttons, chosen with real pointer input (xdotool), and what they
// tell the owner; the items the frame hides, shows and greys by its flags and settings; the
// list menus and the annotation menu that the owner fills.
#include <algorithm>

#include "FtwinFixture.h"
#include "engine/base/ili.h"
#include "jqr/menu/Menu.h"
#include "jqr/mgr/MgrPane.h"

namespace {

// Checks what the frame's menus, buttons and keys tell the owner, and which items the frame shows,
// hides or greys. Each test makes its own frame, since the flags and resources under test must be
// in place before it is built; those that use the pointer or keyboard also show it. Input travels
// through the X server, so its messages are waited for, while direct calls on the frame are
// checked at once. A list made by listOf belongs to the test that asked for it, which destroys it.
_Ilist* listOf(const std::vector<std::string>& names)
{
    _Ilist* list = ILISTnew(0, 1, nullptr, nullptr);
    for (const std::string& n : names)
        ILISTaddL(list, n.c_str(), nullptr);
    return list;
}

} // namespace

TEST_F(FtwinTest, MenuItemsAndButtonsSendTheirOwnerMessages)
{
    make(FTWIN_HAS_TOC, FTWIN_HAS_TOC | FTWIN_HAS_LOOKUP);
    ASSERT_TRUE(show());
    // The order of the cases matters: "Show Contents" is in the menu only after "Hide Contents"
    // has been chosen. In message 0, a is the item's code and b its state.
    struct Case {
        const char* header; // null: a button below the lookup panel
        const char* entry;
        FtwinRecord expected;
    } cases[] = {
        {"File", "New View", {0, 1, 1, 0, "", ""}},
        {"File", "Close", {0, 2, 1, 0, "", ""}},
        {"File", "Quit", {0, 7, 1, 0, "", ""}},
        {"Edit", "Copy SGML", {0, 9, 1, 0, "", ""}},
        {"View", "Go Back", {0, 0, 1, 0, "", ""}},
        {"View", "Next Hit", {0, 16, 1, 0, "", ""}},
        {"View", "Larger", {0, 32, 1, 0, "", ""}},
        {"View", "Hide Contents", {0, 24, 1, 0, "", ""}},
        {"View", "Show Contents", {0, 23, 1, 0, "", ""}},
        {"Notes", "Show Note List", {0, 12, 1, 0, "", ""}},
        {"Search", "Clear", {0, 18, 0, 0, "", ""}},
        {"Help", "On this Window", {15, 0, 0, 0, "ftwin", ""}},
        {"Help", "On Searching", {15, 0, 0, 0, "lookup", ""}},
        {nullptr, "Back", {0, 0, 1, 0, "", ""}},
        {nullptr, "Clear", {0, 18, 0, 0, "", ""}},
        {nullptr, "Next", {0, 16, 1, 0, "", ""}},
    };
    for (const Case& c : cases) {
        owner.clear();
        // "Clear" is both a menu entry and a button, so the place searched decides which one is
        // clicked.
        if (c.header)
            ASSERT_TRUE(chooseMenu(frame->_menubar, c.header, c.entry)) << c.entry;
        else
            ASSERT_TRUE(clickLabelled(frame->_buttonbar->widget, c.entry)) << c.entry;
        ASSERT_TRUE(heard(1)) << c.entry;
        // The condition is never true, so this just runs the event loop a little longer; a second
        // message arriving late would then break the count of one.
        pumpPg(
            pg, [] { return false; }, 10);
        ASSERT_EQ(owner.said().size(), 1u) << c.entry;
        EXPECT_EQ(owner.said()[0], c.expected) << c.entry;
    }
    screenshot("menus");
}

TEST_F(FtwinTest, PairedItemsShowOneOfEachPair)
{
    make(FTWIN_HAS_TOC, FTWIN_HAS_TOC | FTWIN_HAS_LOOKUP);
    ASSERT_TRUE(show());
    EXPECT_FALSE(managed(FTWIN_SHOW_TOC));
    EXPECT_TRUE(managed(FTWIN_HIDE_TOC));
    EXPECT_FALSE(managed(FTWIN_SHOW_FT));
    EXPECT_TRUE(managed(FTWIN_HIDE_FT));
    ASSERT_TRUE(chooseMenu(frame->_menubar, "View", "Hide Text"));
    ASSERT_TRUE(heard(1));
    // The frame swaps the pair by itself when the item is chosen; the owner here only records and
    // sets nothing back.
    EXPECT_TRUE(managed(FTWIN_SHOW_FT));
    EXPECT_FALSE(managed(FTWIN_HIDE_FT));
    // The owner's view of the panes: TOC shown, text hidden.
    frame->setViewMappedStatus(1, 0);
    EXPECT_TRUE(managed(FTWIN_HIDE_TOC));
    EXPECT_FALSE(managed(FTWIN_SHOW_TOC));
    EXPECT_TRUE(managed(FTWIN_SHOW_FT));
    // The first argument is the contents and the second the text; each decides which item of its
    // own pair is offered.
    frame->setViewMappedStatus(0, 1);
    EXPECT_TRUE(managed(FTWIN_SHOW_TOC));
    EXPECT_TRUE(managed(FTWIN_HIDE_FT));
    // The lookup panel: hiding it gives the text its room and offers "show" instead.
    ASSERT_TRUE(chooseMenu(frame->_menubar, "View", "Hide Lookup Panel"));
    // The lookup items send no message to wait for, so the swapped menu item serves as the sign
    // that the change is done.
    ASSERT_TRUE(pumpPg(pg, [&] { return managed(FTWIN_SHOW_LOOKUP); }));
    EXPECT_FALSE(managed(FTWIN_HIDE_LOOKUP));
    EXPECT_EQ(frame->_lookupVisible, 0);
    screenshot("lookup-hidden");
    ASSERT_TRUE(chooseMenu(frame->_menubar, "View", "Show Lookup Panel"));
    ASSERT_TRUE(pumpPg(pg, [&] { return managed(FTWIN_HIDE_LOOKUP); }));
    EXPECT_EQ(frame->_lookupVisible, 1);
    // Neither lookup item speaks to the owner.
    EXPECT_EQ(owner.said().size(), 1u);
}

TEST_F(FtwinTest, FlagsAndSettingsDecideWhatIsOffered)
{
    struct Case {
        long flags;
        const char* hidePanel;
        std::vector<int> shown, hidden;
        char lookupVisible;
        // Whether the panel exists, apart from whether it is visible: with hideSearchPanel at
        // "TRUE" it is made but hidden, and without FTWIN_HAS_LOOKUP it is not made.
        bool panel;
    } cases[] = {
        {FTWIN_HAS_TOC | FTWIN_HAS_LOOKUP,
         "FALSE",
         {FTWIN_HIDE_TOC, FTWIN_HIDE_FT, FTWIN_HIDE_LOOKUP},
         {FTWIN_SHOW_TOC, FTWIN_SHOW_FT, FTWIN_SHOW_LOOKUP},
         1,
         true},
        {FTWIN_HAS_LOOKUP,
         "TRUE",
         {FTWIN_SHOW_LOOKUP},
         {FTWIN_SHOW_TOC, FTWIN_HIDE_TOC, FTWIN_SHOW_FT, FTWIN_HIDE_FT, FTWIN_HIDE_LOOKUP},
         0,
         true},
        {FTWIN_HAS_LOOKUP, "3", {FTWIN_SHOW_LOOKUP}, {FTWIN_HIDE_LOOKUP}, 0, true},
        {0, "FALSE", {}, {FTWIN_SHOW_TOC, FTWIN_HIDE_TOC, FTWIN_SHOW_FT, FTWIN_HIDE_FT}, 0, false},
    };
    for (const Case& c : cases) {
        // Set before make so that the new frame starts with it. The value outlives the frame, and
        // SetUp puts "FALSE" back for the next test.
        pg->setResource("hideSearchPanel", c.hidePanel);
        // The constructor is given the contents bit alone, init the whole set.
        make(c.flags & FTWIN_HAS_TOC, c.flags);
        for (int code : c.shown)
            EXPECT_TRUE(managed(code)) << c.flags << " item " << code;
        for (int code : c.hidden)
            EXPECT_FALSE(managed(code)) << c.flags << " item " << code;
        EXPECT_EQ(frame->_lookupVisible, c.lookupVisible) << c.flags;
        EXPECT_EQ(frame->_lookup != nullptr, c.panel);
        EXPECT_EQ(frame->_formsMenu != nullptr, c.panel);
        // The script and annotation items wait for the owner; "link-mode" is on.
        for (int code = FTWIN_SCRIPT_OPEN; code <= FTWIN_ANNOT_DELETE; code++)
            EXPECT_FALSE(XtIsSensitive(item(code))) << code;
        EXPECT_TRUE(frame->getState(FTWIN_LINK_MODE));
        // make overwrites the pointer and TearDown deletes only the last frame, so each pass
        // deletes its own.
        delete frame;
        frame = nullptr;
    }
}

TEST_F(FtwinTest, WithoutSavingQueryListsTheSaveItemsAreGrey)
{
    // The frame is not shown: an item's sensitivity can be read as soon as init has made it.
    make(0, FTWIN_HAS_LOOKUP | FTWIN_NO_LIST_SAVE);
    EXPECT_FALSE(XtIsSensitive(item(FTWIN_SEARCH_SAVE)));
    EXPECT_FALSE(XtIsSensitive(item(FTWIN_SEARCH_SAVE_AS)));
    EXPECT_TRUE(XtIsSensitive(item(FTWIN_SEARCH_OPEN)));
}

TEST_F(FtwinTest, ListMenusReportTheChosenEntryAndGoWhenEmptied)
{
    make(FTWIN_HAS_TOC, FTWIN_HAS_TOC | FTWIN_HAS_LOOKUP);
    _Ilist* sheets = listOf({"plain", "compact", "large"});
    frame->setListMenu(1, sheets);
    _Ilist* none = listOf({});
    // An empty list leaves no menu at all, so the pointer for list menu 0 is null.
    frame->setListMenu(0, none);
    EXPECT_EQ(frame->_ftViewMenu, nullptr);
    // The results tell the cases apart: 150 for a list menu that is empty, 2 for a menu number
    // that does not exist, 1 for a name not in the list, 0 for an entry selected.
    EXPECT_EQ(frame->selectViewItem(0, "plain"), 150);
    EXPECT_EQ(frame->selectViewItem(7, "plain"), 2);
    EXPECT_EQ(frame->selectViewItem(1, "nothing"), 1);
    EXPECT_EQ(frame->selectViewItem(1, "compact"), 0);
    ASSERT_TRUE(show());
    // Choosing the third entry of list menu 1.
    ASSERT_TRUE(chooseMenu(frame->_menubar, {"View", "Contents Style", "large"}));
    ASSERT_TRUE(heard(1));
    // Here a is the number of the list menu and the text is the entry. It is the first record, so
    // selecting "compact" from code above sent nothing.
    EXPECT_EQ(owner.said()[0], (FtwinRecord {2, 1, 0, 0, "large", ""}));
    ILISTdestroy(sheets);
    ILISTdestroy(none);
}

TEST_F(FtwinTest, AnnotationEntriesCarryTheirDataAndThePositionAsAccelerator)
{
    make(FTWIN_HAS_TOC, FTWIN_HAS_TOC);
    // The first entry is added with another message than the rest, and entry i carries 100 + i as
    // its data, so a record shows which entry it came from.
    for (long i = 1; i <= 10; i++)
        frame->addAnnotMenuItem(i == 1 ? FTWIN_MSG_ANNOT_ITEM : FTWIN_MSG_ANNOT_START,
                                ("Kind " + std::to_string(i)).c_str(), (void*)(100 + i));
    XmString accel = nullptr;
    // The accelerator's character is counted on from '0' by position. The tenth entry, at index 9,
    // gets '0' + 10, which in ASCII is ':', the character after '9'.
    XtVaGetValues(frame->_annotMenu->items[9], XmNacceleratorText, &accel, nullptr);
    char* text = (char*)XmStringUnparse(accel, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0,
                                        XmOUTPUT_ALL);
    EXPECT_STREQ(text, "Ctrl-:");
    XtFree(text);
    XmStringFree(accel);
    // The index counts from zero, so 2 is the entry "Kind 3".
    frame->setAnnotMenuStatus(2, 0);
    EXPECT_FALSE(XtIsSensitive(frame->_annotMenu->items[2]));
    ASSERT_TRUE(show());
    ASSERT_TRUE(chooseMenu(frame->_menubar, {"Notes", "New Note", "Kind 1"}));
    ASSERT_TRUE(heard(1));
    // The message is the one given when the entry was added, and a is its data, 100 + 1.
    EXPECT_EQ(owner.said()[0], (FtwinRecord {11, 101, 0, 0, "", ""}));
    // Called directly, this sends its message before it returns, so the second record can be read
    // without a wait.
    frame->popupAnnotList(nullptr, 0);
    EXPECT_EQ(owner.said()[1], (FtwinRecord {7, 1, 0, 0, "", ""}));
}

TEST_F(FtwinTest, TocPositionsComeInPairs)
{
    make(FTWIN_HAS_TOC, FTWIN_HAS_TOC);
    struct Case {
        int position;
        FtwinTocPos recorded;
        int orientation;
    } cases[] = {{0, FTWIN_TOC_TOP, MGR_VERTICAL},
                 {3, FTWIN_TOC_LEFT, MGR_HORIZONTAL},
                 {1, FTWIN_TOC_TOP, MGR_VERTICAL},
                 {9, FTWIN_TOC_TOP, MGR_VERTICAL},
                 {2, FTWIN_TOC_LEFT, MGR_HORIZONTAL}};
    // Positions 0 and 1 both read back as top with a vertical pane, 2 and 3 as left with a
    // horizontal one. The 9 is accepted with the same result 0 and reads back as top.
    for (const Case& c : cases) {
        EXPECT_EQ(frame->setTocPosition((FtwinTocPos)c.position), 0);
        // Starts from a value that no case expects, so a getTocPosition that wrote nothing would
        // be noticed.
        FtwinTocPos recorded = FTWIN_TOC_RIGHT;
        frame->getTocPosition(&recorded);
        EXPECT_EQ(recorded, c.recorded) << c.position;
        EXPECT_EQ(frame->_pane->orientation, c.orientation) << c.position;
    }
}

TEST_F(FtwinTest, RadioItemsReportBothTheEntrySwitchedOnAndTheOneSwitchedOff)
{
    make(FTWIN_HAS_TOC, FTWIN_HAS_TOC | FTWIN_HAS_LOOKUP);
    ASSERT_TRUE(show());
    ASSERT_TRUE(chooseMenu(frame->_menubar, {"View", "Contents Clicks", "Select Sections"}));
    // One click gives two messages: code 14 with state 1 for the entry switched on, code 15 with
    // state 0 for the one switched off.
    ASSERT_TRUE(heard(2));
    std::vector<FtwinRecord> said = owner.said();
    // Searched for instead of indexed, so the test does not depend on which of the two comes
    // first.
    EXPECT_NE(std::find(said.begin(), said.end(), FtwinRecord {0, 14, 1, 0, "", ""}), said.end());
    EXPECT_NE(std::find(said.begin(), said.end(), FtwinRecord {0, 15, 0, 0, "", ""}), said.end());
}

TEST_F(FtwinTest, CommandsWithoutACodeGoToTheApplicationOrToHelp)
{
    make(0, FTWIN_HAS_LOOKUP);
    struct Case {
        const char* command;
        FtwinRecord expected;
    } cases[] = {{"bookmarks", {14, 0, 0, 0, "bookmarks", ""}},
                 {"help-index", {15, 0, 0, 0, "index", ""}},
                 {"help-", {15, 0, 0, 0, "", ""}}};
    // A command beginning with "help-" becomes message 15 with the rest as its topic: "help-index"
    // gives "index", and "help-" alone an empty topic. Others go out whole as message 14.
    for (const Case& c : cases) {
        owner.clear();
        frame->_defaultItem(c.command);
        ASSERT_EQ(owner.said().size(), 1u) << c.command;
        EXPECT_EQ(owner.said()[0], c.expected) << c.command;
    }
    owner.clear();
    // An empty command sends nothing: the comparison below finds only the panel's two messages.
    frame->_defaultItem("");
    // The panel's own menus reach the owner the same way.
    frame->_lookup->_defaultItem("help-lookup");
    frame->_lookup->_defaultItem("tools");
    EXPECT_EQ(owner.said(),
              (std::vector<FtwinRecord> {{15, 0, 0, 0, "lookup", ""}, {14, 0, 0, 0, "tools", ""}}));
}

TEST_F(FtwinTest, MappingAndUnmappingAreReported)
{
    make(0, FTWIN_HAS_LOOKUP);
    ASSERT_TRUE(show());
    // Reads the raw messages because said() leaves out mapping and unmapping. The frame can be on
    // the screen before the owner has been told, hence the wait.
    ASSERT_TRUE(pumpPg(pg, [&] { return !owner.messages.empty(); }));
    EXPECT_EQ(owner.messages.back().message, FTWIN_MSG_MAPPED);
    frame->unmap();
    ASSERT_TRUE(pumpPg(pg, [&] { return owner.messages.back().message == FTWIN_MSG_UNMAPPED; }));
}

// View › Larger is typed as Ctrl and plus, which takes Shift on a US keyboard, or as Ctrl and
// the same key without Shift; Smaller's key needs no Shift.
TEST_F(FtwinTest, ZoomKeysAreTypedAsTheMenuShowsThem)
{
    make(FTWIN_HAS_TOC, FTWIN_HAS_TOC | FTWIN_HAS_LOOKUP);
    ASSERT_TRUE(show());
    struct Case {
        const char* keys;
        int code;
    } cases[] = {{"ctrl+plus", 32}, {"ctrl+equal", 32}, {"ctrl+minus", 33}};
    for (const Case& c : cases) {
        owner.clear();
        // Keys go to the window with the focus, so the shell is given it before each one; show has
        // already waited until it is viewable, which X requires for this.
        XSetInputFocus(pg->display, XtWindow(frame->shell), RevertToParent, CurrentTime);
        ASSERT_TRUE(xdo({"key", c.keys})) << c.keys;
        ASSERT_TRUE(heard(1)) << c.keys;
        // Code 32 is what View, Larger sends when chosen by pointer, so both ways of typing it
        // must match the menu; 33 is Smaller.
        EXPECT_EQ(owner.said()[0], (FtwinRecord {0, c.code, 1, 0, "", ""})) << c.keys;
    }
}
