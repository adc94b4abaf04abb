// The built-in launch and reveal objects: a launched command runs with its words as
// arguments, a reveal view shows the element, is shown again on a second launch and removes
// the object when it is closed.
#include "qvmview_fixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/base/hsh.h"
#include "jqr/qvm/qvm_builtin.h"
#include "support/Eventually.h"
#include "support/ReadFile.h"

namespace {

TEST_F(QvmViewTest, ALaunchElementRunsItsCommandWithItsWordsAsArguments)
{
    std::string record = dirs.file("args.txt");
    std::string program = dirs.file("record-args");
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done >> " << record
                           << "\n";
    chmod(program.c_str(), 0755);
    QvmBookId book = nullptr;
    QvmViewId view = dateScriptView(
        "launching", "jqr-launch cmd='" + program + " one \"two words\" ;id'", &book);
    ASSERT_NE(view, nullptr);
    unsigned long date = firstOfType(book, "date");
    ASSERT_NE(date, 0ul);

    // Each launch starts the command anew and keeps no object.
    EXPECT_EQ(QVMlaunchScript(view, date), 0);
    EXPECT_EQ(objectOf(view, date), nullptr);
    EXPECT_TRUE(eventually([&] { return readFile(record) == "[one]\n[two words]\n[;id]\n"; }))
        << readFile(record);
    EXPECT_EQ(QVMlaunchScript(view, date), 0);
    EXPECT_TRUE(eventually([&] { return readFile(record).size() == 2 * 24; })) << readFile(record);
    QVMdestroyBook(book);
}

TEST_F(QvmViewTest, ALaunchOfAMissingProgramStartsNothingAndReports)
{
    struct Case {
        const char* command;
        int pid;
    } cases[] = {{"/no/such/program x", 0}, {"no-such-program-here", 0}, {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(_QVMlaunchProcess(c.command), c.pid) << c.command;
    EXPECT_EQ(messages.count(2007), 3);
    // Destroying a launch object never signals the host's group nor every process.
    _QVMlaunchDestroy(nullptr, nullptr, nullptr, 0);
    _QVMlaunchDestroy(nullptr, reinterpret_cast<void*>(1), nullptr, 0);
    SUCCEED();
}

TEST_F(QvmViewTest, AFootnoteOpensARevealViewOfTheElement)
{
    QvmBookId book = nullptr;
    QvmViewId view = dateScriptView("revealing", "jqr-footnote stylesheet=revealing", &book);
    ASSERT_NE(view, nullptr);
    unsigned long date = firstOfType(book, "date");
    ASSERT_NE(date, 0ul);

    EXPECT_EQ(QVMlaunchScript(view, date), 0);
    auto* exref = objectOf(view, date);
    ASSERT_NE(exref, nullptr);
    QvmViewId reveal = _QVMrevealView(exref->clientData);
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->root, date);
    EXPECT_TRUE(reveal->viewFlags & QVM_VIEW_REVELATORY);
    EXPECT_EQ(book->activeView, reveal);
    ASSERT_TRUE(laidOut(reveal));
    screenshot("reveal-view-of-a-date", "qvmview");

    // A second launch shows the same view; closing it removes the object.
    EXPECT_EQ(QVMlaunchScript(view, date), 0);
    EXPECT_EQ(_QVMrevealView(exref->clientData), reveal);
    QVMdestroyView(reveal);
    EXPECT_EQ(objectOf(view, date), nullptr);
    EXPECT_EQ(QVMlaunchScript(view, date), 0);
    EXPECT_NE(objectOf(view, date), nullptr);
    QVMdestroyBook(book);
}

// A launch and a reveal go into a recording history as script events of their element; saved,
// read back and played with the book closed, each opens the book in a view never shown and
// runs the element's script there again; the book then closes cleanly.
TEST_F(QvmViewTest, LaunchesAndRevealsArePlayedBackFromASavedHistory)
{
    std::string record = dirs.file("runs.txt");
    std::string program = dirs.file("record-run");
    std::ofstream(program) << "#!/bin/sh\necho \"[$1]\" >> " << record << "\n";
    chmod(program.c_str(), 0755);
    struct Case {
        std::string sheet, script, title;
    } cases[] = {
        {"launching", "jqr-launch cmd='" + program + " ran'", ": jqr-launch " + program + " ran"},
        {"revealing", "jqr-footnote stylesheet=revealing", ": footnote"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::filesystem::remove_all(dirs.file("db"));
        QvmBookId book = nullptr;
        std::string database;
        QvmViewId view = dateScriptView(c.sheet, c.script, &book, &database);
        ASSERT_NE(view, nullptr);
        QVMsetBookDatabases(context, database.c_str());
        unsigned long date = firstOfType(book, "date");
        QvmHistoryId history = QVMnewHistory(context, 20);
        ASSERT_EQ(QVMtoggleHistory(history, 1), 0);
        EXPECT_EQ(QVMlaunchScript(view, date), 0);
        int n = QVMinqHistorySize(history);
        while (n > 0 && !strstr(QVMinqHistoryTitle(history, n), c.title.c_str()))
            n--;
        ASSERT_GT(n, 0) << "no script event";
        EXPECT_EQ(QVMinqHistoryElement(history, n), date);
        EXPECT_STREQ(QVMinqHistoryView(history, n), c.sheet.c_str());
        std::string path = dirs.file(c.sheet + ".hist");
        ASSERT_EQ(QVMsaveHistory(history, path.c_str()), 0);
        QVMdestroyHistory(history);
        QVMdestroyBook(book);

        QvmHistoryId played = QVMnewHistory(context, 20);
        ASSERT_EQ(QVMloadHistory(played, path.c_str()), 0);
        ASSERT_EQ(QVMplayHistoryItem(played, n), 0);
        QvmBookId reopened = QVMgetBook(context, nullptr, "guide");
        ASSERT_NE(reopened, nullptr);
        QvmViewId replayed = _QVMgetView(context, nullptr, "guide", c.sheet.c_str(), 1);
        ASSERT_NE(replayed, nullptr);
        if (c.sheet == "launching") {
            EXPECT_TRUE(eventually([&] { return readFile(record) == "[ran]\n[ran]\n"; }))
                << readFile(record);
        } else {
            QvmExrefId object = objectOf(replayed, date);
            ASSERT_NE(object, nullptr);
            EXPECT_NE(_QVMrevealView(object->clientData), nullptr);
        }
        QVMdestroyHistory(played);
        QVMdestroyBook(reopened);
    }
}

} // namespace
