// The history window with the test as its owner: events recorded and played back, copied to
// the display's shared buffer as another client (xprop) reads it, and hostile buffers written
// by xprop pasted safely.
#include "jqr/ftwin/FtwinTestSupport.h"

#include "jqr/ctl/CtlList.h"
#include "jqr/hwin/Hwin.h"
#include "jqr/hwin/HwinRecord.h"
#include "jqr/mgr/MgrSelection.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

struct HwinOwner {
    std::vector<std::pair<int, long>> heard;
    bool recording = false;
    static void callback(Hwin* window, HwinMessage message, void*, void* b)
    {
        HwinOwner* owner = static_cast<HwinOwner*>(window->_clientData);
        owner->heard.emplace_back(message, (long)b);
        if (message == HWIN_MSG_RECORD_START)
            owner->recording = true;
        if (message == HWIN_MSG_RECORD_STOP)
            owner->recording = false;
    }
};

class HwinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pg = windowTestPg(home);
        if (!pg)
            GTEST_SKIP() << "no X server or window manager";
        window = new Hwin(pg, nullptr, "hwin", (home.path() + "/private").c_str(),
                          (home.path() + "/public").c_str(), HwinOwner::callback, &owner, 0);
        ASSERT_TRUE(showWindow(window, 500, 400));
    }
    void TearDown() override { dropWindow(window); }
    // The owner's part while recording: each opening becomes an event.
    void opened(const char* title, const char* book, long element)
    {
        if (owner.recording)
            window->addItem(title, 1, "vbook", book, 3, "fulltext", 7, element, 1000 + element);
    }
    std::string xprop(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv = {"xprop", "-root"};
        argv.insert(argv.end(), args.begin(), args.end());
        int status = -1;
        std::string out = runOnDisplay(sharedScreen(24).server.display(), argv, &status);
        EXPECT_EQ(status, 0);
        return out;
    }
    void select(int row)
    {
        window->_list->unselectAll();
        window->_list->selectItem(row);
    }

    Pg* pg = nullptr;
    TempDir home;
    HwinOwner owner;
    Hwin* window = nullptr;
    ToolkitReports reports;
};

TEST_F(HwinTest, RecordsPlaysBackAndCopiesToTheRootProperty)
{
    // A new window's title names the untitled list.
    char* title = nullptr;
    XtVaGetValues(window->shell, XmNtitle, &title, nullptr);
    EXPECT_EQ(std::string(title ? title : ""),
              std::string("History: ") + pg->lookupString(TOC_MSG_NO_TITLE, 0));
    opened("Not recorded", "guide", 1);
    window->_item(HWIN_START_RECORD, 1);
    opened("Introduction", "guide", 10);
    opened("He said \"hi\"", "example", 20);
    opened("Index", "manpage", 30);
    window->_item(HWIN_STOP_RECORD, 1);
    opened("After", "guide", 40);
    ASSERT_EQ(window->_list->getNumItems(), 3);
    EXPECT_EQ(HISTinqSize(window->_history), 3);

    owner.heard.clear();
    select(2);
    window->_item(HWIN_SHOW, 1);
    window->_item(HWIN_NEXT, 1);
    window->_item(HWIN_NEXT, 1); // past the last: a beep, nothing sent
    window->_item(HWIN_PREVIOUS, 1);
    std::vector<std::pair<int, long>> expected = {{2, 2}, {2, 3}, {2, 2}};
    EXPECT_EQ(owner.heard, expected);
    window->_list->unselectAll();
    window->_item(HWIN_SHOW, 1);
    EXPECT_EQ(owner.heard.size(), 3u);

    select(2);
    window->_item(HWIN_COPY, 1);
    // xprop shows each double quote of the value escaped.
    std::string shown = xprop({"JQR_HISTORY_BUFFER"});
    for (size_t at; (at = shown.find("\\\"")) != std::string::npos;)
        shown.erase(at, 1);
    EXPECT_NE(shown.find("title='He said \"hi\"' comment=\"\" vbook=\"vbook\" book=\"example\" "
                         "view=\"fulltext\" genre=\"1\" rev=\"3\" vroot=\"7\" eid=\"20\" "
                         "stamp=\"1020\""),
              std::string::npos)
        << shown;
    screenshot("history", "bwin");

    // Pasted back before row 1, the event keeps its quote.
    select(1);
    window->_item(HWIN_PASTE, 1);
    ASSERT_EQ(HISTinqSize(window->_history), 4);
    EXPECT_STREQ(HISTinqTitle(window->_history, 1), "He said \"hi\"");
    EXPECT_EQ(HISTinqElement(window->_history, 1), 20);
    EXPECT_STREQ(window->_list->getItem(1), "He said \"hi\"");
}

// What another client wrote into the buffer: each case the events a paste adds.
TEST_F(HwinTest, HostileBuffersPasteSafely)
{
    std::string longTitle(3000, 'x');
    struct Case {
        std::string value;
        std::vector<std::string> titles;
        long stamp;
    } cases[] = {
        {"title=\"Plain\" book=\"guide\" eid=\"5\"", {"Plain"}, 0},
        {"title=\"A\" genre=\"12abc\"", {}, 0},
        {"title=\"A\" eid=\"99999999999999999999999\"", {}, 0},
        {"no attributes at all", {}, 0},
        {"title=\"" + longTitle + "\" stamp=\"-4\"", {std::string(HWIN_TEXT_MAX, 'x')}, -4},
        {"title='%s%n%s' book=\"b\"", {"%s%n%s"}, 0},
        // An unended quote ends with the record.
        {"title=\"unended", {"unended"}, 0},
        {"", {}, 0},
    };
    for (const Case& c : cases) {
        window->clear();
        xprop({"-f", "JQR_HISTORY_BUFFER", "8s", "-set", "JQR_HISTORY_BUFFER", c.value});
        window->_list->unselectAll();
        window->_item(HWIN_PASTE, 1);
        std::vector<std::string> titles;
        for (int i = 1; i <= HISTinqSize(window->_history); i++)
            titles.push_back(HISTinqTitle(window->_history, i));
        EXPECT_EQ(titles, c.titles) << c.value.substr(0, 60);
        EXPECT_EQ(window->_list->getNumItems(), (int)c.titles.size());
        if (!c.titles.empty()) {
            EXPECT_EQ(HISTinqTimestamp(window->_history, 1), c.stamp);
        }
    }
}

TEST_F(HwinTest, FilesSaveOpenAndRemove)
{
    window->addItem("One", 1, "v", "guide", 1, "ft", 0, 1, 1);
    window->addItem("Two", 1, "v", "guide", 1, "ft", 0, 2, 2);
    window->_fileMode = 1;
    window->_fileAnswer("kept", 1);
    std::string path = home.path() + "/private/paths/kept";
    ASSERT_EQ(OSfile(path.c_str()), 1);
    window->_item(HWIN_NEW, 1);
    EXPECT_EQ(window->_list->getNumItems(), 0);
    window->_fileMode = 2;
    window->_fileAnswer("kept", 1);
    ASSERT_EQ(window->_list->getNumItems(), 2);
    EXPECT_STREQ(window->_list->getItem(2), "Two");
    // A name that leaves the directory is not taken.
    window->_fileMode = 3;
    window->_fileAnswer("../private/paths/kept", 1);
    EXPECT_EQ(OSfile(path.c_str()), 1);
    window->_fileAnswer("kept", 1);
    EXPECT_EQ(OSfile(path.c_str()), 0);
    EXPECT_EQ(window->_fileName[0], '\0');
}

// The public folder of history lists is shared by the users of a base: one that is not shared as
// /tmp is (another user's, writable by all without the sticky bit, a link) is refused with the
// reason, nothing is saved there and a list planted there is not offered; one shared so, or
// made so, takes the list in a folder of the user's alone.
TEST_F(HwinTest, APublicFolderNotTheUsersAloneIsRefusedWithItsReason)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "handing a folder to another user needs root";
    window->addItem("One", 1, "v", "guide", 1, "ft", 0, 1, 1);
    std::string paths = home.path() + "/public/paths", elsewhere = home.path() + "/elsewhere";
    for (const ForeignFolder& c : foreignFolders(paths, elsewhere)) {
        SCOPED_TRACE(c.what);
        c.make();
        window->save();
        window->_item(HWIN_PUBLIC_PATH, 1);
        if (!c.reason.empty()) {
            EXPECT_TRUE(boxShown(pg, window->widget,
                                 "Cannot use the folder " + paths + ": " + c.reason + "."));
        }
        EXPECT_FALSE(selectionOffers(window->_selection->widget, "planted"));
        window->_fileAnswer("kept", 1);
        std::string saved = ownFolder(paths) + "/kept";
        struct stat st;
        if (!c.reason.empty()) {
            EXPECT_NE(access(saved.c_str(), F_OK), 0);
            EXPECT_NE(access((elsewhere + "/kept").c_str(), F_OK), 0);
            continue;
        }
        EXPECT_EQ(access(saved.c_str(), R_OK), 0);
        ASSERT_EQ(lstat(ownFolder(paths).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, geteuid());
        EXPECT_EQ(st.st_mode & 07777, 0755u);
        ASSERT_EQ(lstat(paths.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 01002, 01002u);
    }
}

TEST(HwinRecord, PlainValuesStayByteIdentical)
{
    HwinRecord r;
    r.title = "T";
    r.book = "b";
    r.genre = 2;
    EXPECT_EQ(HWINformatRecord(r),
              "title=\"T\" comment=\"\" vbook=\"\" book=\"b\" view=\"\" genre=\"2\" "
              "rev=\"0\" vroot=\"0\" eid=\"0\" stamp=\"0\"");
    r.title = "both ' and \"";
    std::string both = HWINformatRecord(r);
    EXPECT_EQ(both.substr(0, 19), "title=\"both ' and \"");
}

} // namespace
