// The annotation list window with the test as its owner: a book's annotations of several owners
// and dates listed, sorted from the menu, narrowed by filter groups made in the filter dialog,
// groups saved, read back and exported, and the chosen one of two equal rows deleted.
#include "AwinWindowFixture.h"

#include <Xm/MessageB.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "jqr/mgr/MgrSelection.h"
#include "support/FileKind.h"

namespace {

TEST_F(AwinWindowTest, ListsSortsFiltersAndKeepsGroups)
{
    EXPECT_EQ(titles(),
              (std::vector<std::string> {"Intro", "intro again", "Same", "Same", "Zeta"}));
    EXPECT_EQ(window->_tabList->getNumItems(), 5);
    struct {
        int item;
        std::vector<std::string> titles;
    } sorts[] = {
        {AWIN_SORT_OWNER, {"Intro", "Same", "Same", "intro again", "Zeta"}},
        {AWIN_SORT_DATE, {"Intro", "intro again", "Same", "Same", "Zeta"}},
        {AWIN_SORT_TYPE, {"Zeta", "intro again", "Same", "Intro", "Same"}},
        {AWIN_SORT_ACCESS, {"Intro", "Zeta", "intro again", "Same", "Same"}},
        {AWIN_SORT_LOCATION, {"Intro", "intro again", "Same", "Same", "Zeta"}},
        {AWIN_SORT_TITLE, {"Intro", "intro again", "Same", "Same", "Zeta"}},
    };
    for (auto& s : sorts) {
        window->_item(s.item, 1);
        EXPECT_EQ(titles(), s.titles) << "item " << s.item;
    }
    // The heading names the columns in their order.
    EXPECT_EQ(std::string(window->_tabLabel->getLabel()).substr(0, 30),
              "Title               Location  ");
    screenshot("annotations", "awin");

    // Groups made in the dialog: each narrows the list when chosen.
    makeGroup("bob's", "", "bob", 0, "");
    EXPECT_EQ(titles(), (std::vector<std::string> {"intro again"}));
    makeGroup("Capitals", "[A-Z]*", "", 0, "");
    EXPECT_EQ(titles(), (std::vector<std::string> {"Intro", "Same", "Same", "Zeta"}));
    makeGroup("Recent shared", "", "", 1, "10");
    EXPECT_EQ(titles(), (std::vector<std::string> {"Zeta"}));
    EXPECT_EQ(window->_modified, 1);
    ASSERT_EQ(window->_groupList->getNumItems(), 5);
    window->_groupList->unselectAll();
    window->_groupList->selectItem(1);
    window->_groupChosen(1);
    EXPECT_EQ(titles().size(), 5u);
    pumpPg(
        pg, [] { return false; }, 20);
    screenshot("groups", "awin");

    // A bad date changes nothing.
    ASSERT_TRUE(letGo(window->_filterDialog->widget));
    window->_item(AWIN_NEW_BUTTON, 1);
    window->_dateFields[0]->setText("13");
    window->_nameField->setText("bad");
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(window->_filterDialog->widget); }));
    screenshot("filter-dialog", "awin");
    window->_item(AWIN_OK_BUTTON, 1);
    EXPECT_EQ(titles().size(), 5u);
    EXPECT_EQ(window->_groupList->getNumItems(), 5);
    window->_item(AWIN_CANCEL_BUTTON, 1);

    // Saved, read back after "new", exported.
    window->_fileMode = AWIN_FILE_SAVE;
    window->_fileAnswer("mine", 1);
    EXPECT_EQ(window->_modified, 0);
    std::string saved = home.path() + "/private/filters/mine";
    std::vector<AwinGroup> groups;
    ASSERT_TRUE(AWINreadGroups(saved.c_str(), &groups));
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].name, "bob's");
    window->_item(AWIN_NEW, 1);
    EXPECT_EQ(window->_groupList->getNumItems(), 2);
    EXPECT_TRUE(window->_groupFile.empty());
    window->_fileMode = AWIN_FILE_OPEN;
    window->_fileAnswer("mine", 1);
    ASSERT_EQ(window->_groupList->getNumItems(), 5);
    window->_groupList->unselectAll();
    window->_groupList->selectItem(3);
    window->_groupChosen(3);
    EXPECT_EQ(titles(), (std::vector<std::string> {"intro again"}));
    window->_fileMode = AWIN_FILE_EXPORT;
    window->_fileAnswer("bob.annots", 1);
    _Annot* back = ANNOTnew("x", "Awin", -1);
    ASSERT_EQ(ANNOTload(back, (ownFolder(home.path() + "/public/exports") + "/bob.annots").c_str()),
              0);
    const char* title = nullptr;
    ASSERT_EQ(
        ANNOTgetItem(back, 10, 1, &title, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_STREQ(title, "intro again");
    ANNOTdestroy(back);
}

// Exports and public filter groups go to folders that the users of a base share: one made first
// by another user and not shared as /tmp is is refused with a reason that names its owner and
// the fix, nothing is written there and a file planted there is not offered; one not there yet
// is made shared, with a folder of the user's in it, the exports' and what is exported the
// user's alone.
TEST_F(AwinWindowTest, AFolderMadeFirstByAnotherUserIsRefusedAndExportsAreTheUsersAlone)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "handing a folder to another user needs root";
    struct Case {
        const char* folder;
        int item; // the menu item that opens the file dialog
        int radio; // the folder chosen in it, or 0
        bool planted; // made first by another user
        mode_t folderMode, fileMode;
    } cases[] = {
        {"exports", AWIN_EXPORT, 0, true, 0, 0},
        {"filters", AWIN_SAVE_AS, AWIN_PUBLIC_FILTER, true, 0, 0},
        {"exports", AWIN_EXPORT, 0, false, 0700, 0600},
        {"filters", AWIN_SAVE_AS, AWIN_PUBLIC_FILTER, false, 0755, 0644},
    };
    for (const Case& c : cases) {
        std::string folder = home.path() + "/public/" + c.folder;
        std::string file = ownFolder(folder) + "/mine";
        SCOPED_TRACE(folder + (c.planted ? " planted" : ""));
        std::filesystem::remove_all(folder);
        if (c.planted) {
            std::filesystem::create_directories(folder);
            std::ofstream(folder + "/planted") << "planted\n";
            ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
        }
        window->_item(c.item, 1);
        if (c.radio)
            window->_item(c.radio, 1);
        if (c.planted) {
            EXPECT_TRUE(boxShown(pg, window->widget,
                                 "Cannot use the folder " + folder + ": " +
                                     notSharedReason(folder, "nobody") + "."));
        }
        EXPECT_FALSE(selectionOffers(window->_selection->widget, "planted"));
        window->_fileAnswer("mine", 1);
        if (c.planted) {
            EXPECT_NE(access(file.c_str(), F_OK), 0);
            continue;
        }
        struct stat st;
        ASSERT_EQ(lstat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 01777u);
        ASSERT_EQ(lstat(ownFolder(folder).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, geteuid());
        EXPECT_EQ(st.st_mode & 07777, c.folderMode);
        ASSERT_EQ(lstat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.fileMode);
    }
}

// Two rows that read the same (the type column hidden): deleting the second deletes the second.
TEST_F(AwinWindowTest, DeletingOneOfTwoSameRowsDeletesTheChosenOne)
{
    window->_item(AWIN_NEW_BUTTON, 1);
    window->_hideToggles[AWIN_TYPE]->setState(1);
    window->_hideToggles[AWIN_DATE]->setState(1);
    window->_item(AWIN_APPLY_BUTTON, 1);
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(window->_filterDialog->widget); }));
    window->_filterDialog->unmap();
    ASSERT_EQ(window->_rows.size(), 5u);
    int first = 0;
    for (int i = 0; i < 5; i++)
        if (window->_rows[i].title == "Same") {
            first = i + 1;
            break;
        }
    ASSERT_GT(first, 0);
    ASSERT_EQ(window->_rows[first - 1].text, window->_rows[first].text);
    std::string chosenType = window->_rows[first].type;
    window->_tabList->unselectAll();
    window->_tabList->selectItem(first + 1);
    window->_item(AWIN_DELETE, 1);
    const char* left = nullptr;
    ASSERT_EQ(
        ANNOTgetItem(book, 20, 1, nullptr, nullptr, nullptr, nullptr, &left, nullptr, nullptr), 1);
    EXPECT_NE(std::string(left), chosenType);
    EXPECT_EQ(
        ANNOTgetItem(book, 20, 2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
        0);
}

} // namespace

namespace {

// Answers the save check that the window waits for: presses the shown button with that label.
struct Answer {
    Widget root;
    std::string label;
    static void press(void* data)
    {
        Answer* a = static_cast<Answer*>(data);
        Widget button = shownLabelled(a->root, a->label);
        if (button)
            XtCallCallbacks(button, XmNactivateCallback, nullptr);
        else
            menuPg()->addTimeoutFunction(20, press, data);
    }
};

// The groups count as unsaved until a save went through or the user let them go.
TEST_F(AwinWindowTest, UnsavedGroupsStayMarkedUntilSavedOrDropped)
{
    makeGroup("bob's", "", "bob", 0, "");
    ASSERT_EQ(window->_modified, 1);
    // "save" without a file asks for one; cancelled, the groups are still unsaved.
    window->_item(AWIN_SAVE, 1);
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(window->_fileDialog->widget); }));
    window->_fileAnswer(nullptr, 0);
    EXPECT_EQ(window->_modified, 1);
    // A save that cannot be written leaves them unsaved too.
    window->_fileMode = AWIN_FILE_SAVE;
    window->_fileAnswer("../outside", 1);
    EXPECT_EQ(window->_modified, 1);
    // "new" asks; "No" drops them.
    Answer no = {window->shell, window->WinBase::pg->lookupString(TK_MSG_NO, 0)};
    pg->addTimeoutFunction(20, Answer::press, &no);
    window->_item(AWIN_NEW, 1);
    EXPECT_EQ(window->_modified, 0);
    EXPECT_EQ(window->_groupList->getNumItems(), 2);
    // Saved through the check's "Yes" and the file dialog: then the new set comes.
    makeGroup("again", "", "ann", 0, "");
    // The file dialog taken down above comes back during the check.
    ASSERT_TRUE(letGo(window->_fileDialog->widget));
    Answer yes = {window->shell, window->WinBase::pg->lookupString(TK_MSG_YES, 0)};
    pg->addTimeoutFunction(20, Answer::press, &yes);
    struct Name {
        Awin* window;
        static void give(void* data)
        {
            Awin* w = static_cast<Name*>(data)->window;
            if (w->_fileMode == AWIN_FILE_SAVE && viewable(w->_fileDialog->widget))
                w->_fileAnswer("kept", 1);
            else
                menuPg()->addTimeoutFunction(20, give, data);
        }
    } name = {window};
    pg->addTimeoutFunction(40, Name::give, &name);
    window->_item(AWIN_NEW, 1);
    EXPECT_EQ(window->_modified, 0);
    EXPECT_EQ(window->_groupList->getNumItems(), 2);
    std::vector<AwinGroup> groups;
    ASSERT_TRUE(AWINreadGroups((home.path() + "/private/filters/kept").c_str(), &groups));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, "again");
    // After "new" the set has no file: "save" asks for one.
    EXPECT_TRUE(window->_groupFile.empty());
}

// Each posting of the file dialog is titled by what it does, not by a generic word or its name.
TEST_F(AwinWindowTest, FileDialogIsTitledByWhatItDoes)
{
    const struct {
        int item;
        const char* title;
    } uses[] = {{AWIN_OPEN, "Open the list"},
                {AWIN_SAVE, "Save the filter groups"},
                {AWIN_SAVE_AS, "Save the filter groups as"},
                {AWIN_REMOVE, "Remove the list"}};
    for (const auto& use : uses) {
        ASSERT_TRUE(letGo(window->_fileDialog->widget));
        window->_item(use.item, 1);
        char* title = nullptr;
        XtVaGetValues(XtParent(window->_fileDialog->widget), XmNtitle, &title, nullptr);
        EXPECT_STREQ(title, use.title);
        ASSERT_TRUE(pumpPg(pg, [&] { return viewable(window->_fileDialog->widget); }));
        window->_fileDialog->unmap();
    }
}

} // namespace

namespace {

// The text of a shown error box below w (its pop-up shells included), or empty.
std::string errorBoxText(Widget w)
{
    if (!w || !XtIsWidget(w) || w->core.being_destroyed)
        return "";
    unsigned char type = 0;
    if (XmIsMessageBox(w) && XtIsManaged(w) && viewable(w)) {
        XtVaGetValues(w, XmNdialogType, &type, nullptr);
        if (type == XmDIALOG_ERROR)
            return messageOf(w);
    }
    std::vector<Widget> below(w->core.popup_list, w->core.popup_list + w->core.num_popups);
    if (XtIsComposite(w)) {
        CompositeWidget c = (CompositeWidget)w;
        below.insert(below.end(), c->composite.children,
                     c->composite.children + c->composite.num_children);
    }
    for (Widget child : below) {
        std::string shown = errorBoxText(child);
        if (!shown.empty())
            return shown;
    }
    return "";
}

} // namespace

// A filter-group file that cannot be read, opened through the file dialog as a user does, is
// said in the window's error box with its path; the groups stay as they were.
TEST_F(AwinWindowTest, AGroupFileThatCannotBeReadIsSaidWithItsPath)
{
    std::string filters = home.path() + "/private/filters";
    std::filesystem::create_directories(filters);
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"damaged",
         [](const std::string& path) {
             std::ofstream(path) << "filtername=Leaked\ngarbage line\n";
         }},
        {"piped", [](const std::string& path) { makeFileKind(path, FileKind::Fifo); }},
        {"folder", [](const std::string& path) { makeFileKind(path, FileKind::Folder); }},
        {"absent", [](const std::string&) {}},
    };
    std::vector<std::string> before = groupNames();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = filters + "/" + c.name;
        c.make(path);
        ASSERT_TRUE(letGo(window->_fileDialog->widget));
        window->_item(AWIN_OPEN, 1);
        ASSERT_TRUE(pumpPg(pg, [&] { return viewable(window->_fileDialog->widget); }));
        Widget text = XmSelectionBoxGetChild(window->_selection->widget, XmDIALOG_TEXT);
        XmTextFieldSetString(text, (char*)"");
        ASSERT_TRUE(clickOn(text));
        ASSERT_TRUE(xdo({"type", "--delay", "20", c.name}));
        ASSERT_TRUE(clickLabelled(XtParent(window->_fileDialog->widget), "OK"));
        std::string said;
        ASSERT_TRUE(pumpPg(pg, [&] { return !(said = errorBoxText(window->widget)).empty(); }));
        EXPECT_EQ(said, "Cannot read the file " + path + ".");
        screenshot(std::string("group-file-") + c.name, "awin");
        ASSERT_TRUE(clickLabelled(window->widget, "OK"));
        ASSERT_TRUE(pumpPg(pg, [&] { return errorBoxText(window->widget).empty(); }));
        EXPECT_EQ(groupNames(), before);
    }
}
