// EVENTLIST files: round trips of hostile texts, checked by onsgmls too; saves that fail keep
// the old file; broken files load what is sound and report the rest.
#include "engine/annot/his.h"
#include "list_files.h"
#include "../container_errors.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>

#include "support/SaveCases.h"

namespace {

// The grammar that a saved history must fit: each EVENT holds one TITLE, one COMMENT and one
// LOCATION, in this order. LOCATION has no content and needs no end tag. Every attribute may be
// missing.
const char* const HIST_DTD =
    "<!ELEMENT EVENTLIST - - (EVENT*)>\n"
    "<!ATTLIST EVENTLIST name CDATA #IMPLIED>\n"
    "<!ELEMENT EVENT - - (TITLE, COMMENT, LOCATION)>\n"
    "<!ATTLIST EVENT genre NUMBER #IMPLIED time NUMBER #IMPLIED>\n"
    "<!ELEMENT (TITLE|COMMENT) - - (#PCDATA)>\n"
    "<!ELEMENT LOCATION - O EMPTY>\n"
    "<!ATTLIST LOCATION vbook CDATA #IMPLIED book CDATA #IMPLIED rev NUMBER #IMPLIED\n"
    "                   view CDATA #IMPLIED root NUMBER #IMPLIED element NUMBER #IMPLIED>";

// A std::string must not be built from a null pointer. The marker also keeps a missing text apart
// from an empty one, which the checks of missing values rely on.
std::string str(const char* text)
{
    return text ? text : "<null>";
}

// Gives each test an empty history named "reading", a temporary directory and a record of reported
// errors. The tests save the list and load it into a second one, or write a file by hand and load
// it into this one.
class HistFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = HISTnew("reading");
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override { HISTdestroy(list); }

    EngineTmpDir dir;
    ReportedErrors errors;
    _Hist* list = nullptr;
};

TEST_F(HistFile, HostileTextsReadBackUnchangedAndParseAsSgml)
{
    std::vector<std::string> texts = hostileTexts();
    for (size_t i = 0; i < texts.size(); i++) {
        const char* t = texts[i].c_str();
        // Position 0 appends, so text i becomes event i + 1. The same text goes into title,
        // virtual book, book and view, while root and element get numbers that differ for each
        // event, so swapped events or fields show up.
        ASSERT_EQ(HISTinsertItem(list, 0, t, 5, t, t, 2, t, 100 + (long)i, 200 + (long)i, 300), 0);
        // Position -1 is the last event, the one just appended.
        HISTsetComment(list, -1, t);
    }
    HISTinsertItem(list, 0, "no comment", 6, nullptr, nullptr, 0, nullptr, 0, 0, 1);
    // This text holds a complete forged event. If the name were written unescaped, reading it back
    // would add events and the size check below would fail.
    HISTsetName(list, texts[3].c_str());
    std::string path = dir / "trail.his";
    ASSERT_EQ(HISTsave(list, path.c_str()), 0);

    _Hist* back = HISTnew(nullptr);
    ASSERT_EQ(HISTload(back, path.c_str()), 0);
    ASSERT_EQ(HISTinqSize(back), (int)texts.size() + 1);
    EXPECT_EQ(str(HISTinqName(back)), texts[3]);
    for (int i = 0; i < (int)texts.size(); i++) {
        const std::string& want = texts[(size_t)i];
        int rev;
        long root;
        EXPECT_TRUE(str(HISTinqTitle(back, i + 1)) == want)
            << shortDiff(str(HISTinqTitle(back, i + 1)), want);
        EXPECT_TRUE(str(HISTinqComment(back, i + 1)) == want)
            << shortDiff(str(HISTinqComment(back, i + 1)), want);
        EXPECT_TRUE(str(HISTinqVbook(back, i + 1)) == want)
            << shortDiff(str(HISTinqVbook(back, i + 1)), want);
        EXPECT_TRUE(str(HISTinqBook(back, i + 1, &rev)) == want);
        EXPECT_TRUE(str(HISTinqView(back, i + 1, &root)) == want);
        EXPECT_EQ(rev, 2);
        EXPECT_EQ(root, 100 + i);
        EXPECT_EQ(HISTinqElement(back, i + 1), 200 + i);
        EXPECT_EQ(HISTinqGenre(back, i + 1), 5);
    }
    // Null and empty are told apart here: the comment that was never set comes back as null, the
    // book that was null as an empty string.
    EXPECT_EQ(HISTinqComment(back, -1), nullptr) << "a missing comment stays missing";
    EXPECT_EQ(str(HISTinqBook(back, -1, nullptr)), "") << "a missing book comes back empty";
    // The message is built only when the check fails, and then there is at least one report to
    // show.
    EXPECT_TRUE(errors.reports.empty()) << errors.reports[0].first;
    HISTdestroy(back);

    std::string sgmlErrors;
    std::string esis = parseWithOnsgmls(dir, HIST_DTD, "EVENTLIST", path, &sgmlErrors);
    ASSERT_FALSE(esis.empty()) << sgmlErrors;
    // Each element starts with a "(" line in the ESIS output: one for EVENTLIST and four for each
    // event, so 11 events give 45. This counts every parenthesis in the output and holds only
    // while no text in hostileTexts contains one.
    EXPECT_EQ(std::count(esis.begin(), esis.end(), '('), 1 + 4 * (long)(texts.size() + 1));
    // An attribute line starts with A and the attribute's name. Looking for the whole line, up to
    // its line end, shows that SGML sees the book name neither cut nor changed.
    for (const std::string& text : texts)
        EXPECT_NE(esis.find("ABOOK CDATA " + esisText(text) + "\n"), std::string::npos)
            << shortDiff(esis, text);
}

TEST_F(HistFile, OldFilesReadAsBefore)
{
    // Covers the looser forms of writing: numbers without quotes, the short end tag </>, bare
    // quotes in a text and a LOCATION that is never closed.
    std::string path = dir.write(
        "old.his", "<EVENTLIST name=\"mine\">\n\t<EVENT genre=5 time=99>\n\t\t<TITLE>Intro</>\n"
                   "\t\t<COMMENT>\"quoted\" it's</>\n\t\t<LOCATION vbook=\"\" book=\"guide\" rev=3 "
                   "view=\"main\""
                   " root=1 element=42>\n\t</EVENT>\n</EVENTLIST>\n");
    ASSERT_EQ(HISTload(list, path.c_str()), 0);
    ASSERT_EQ(HISTinqSize(list), 1);
    EXPECT_EQ(str(HISTinqTitle(list, 1)), "Intro");
    EXPECT_EQ(str(HISTinqComment(list, 1)), "\"quoted\" it's");
    EXPECT_EQ(str(HISTinqName(list)), "mine");
    EXPECT_EQ(HISTinqElement(list, 1), 42);
    EXPECT_EQ(HISTinqTimestamp(list, 1), 99);
}

TEST_F(HistFile, FailedSaveKeepsTheOldFileByteForByte)
{
    HISTinsertItem(list, 0, "first", 1, nullptr, "b", 1, "v", 1, 2, 3);
    std::string path = dir / "keep.his";
    ASSERT_EQ(HISTsave(list, path.c_str()), 0);
    std::string before = readFile(path);

    // The title alone is far longer than the 4096 bytes allowed below, so the save must run into
    // the limit.
    HISTinsertItem(list, 0, std::string(200000, 'x').c_str(), 1, nullptr, "b", 1, "v", 1, 2, 3);
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be set
    // again without special rights.
    struct rlimit small = {4096, old.rlim_max};
    // Writing past the limit raises SIGXFSZ, which by default ends the process. When it is
    // ignored, the write fails with an error instead, as on a full disk.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    int result = HISTsave(list, path.c_str());
    // The limit holds for the whole process, so it is lifted before anything is checked: a failure
    // message printed into a file could hit it too.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, 1) << "a full disk is a failed save";
    EXPECT_EQ(readFile(path), before);

    HISTsetBook(list, -1, std::string(40000, 'b').c_str(), 1);
    EXPECT_EQ(HISTsave(list, path.c_str()), 1) << "a book name the reader would cut is refused";
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(HISTsave(list, (dir / "no/such/dir.his").c_str()), 1);
}

// One damaged file and what must still come out of it.
struct BrokenHistoryCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> titles; // of the events that load, in order
    int reported; // an error number that must be among the reports, or 0
};

TEST_F(HistFile, BrokenFilesLoadWhatIsSound)
{
    // A sound event placed before or after the damage in each case but one; it shows that the
    // damage does not take its neighbours along.
    const std::string good =
        "<EVENT genre=1 time=2><TITLE>ok</><COMMENT>c</><LOCATION book=\"b\"></EVENT>";
    // The array starts with a zero byte, so its length must come from sizeof, less one for the
    // terminator; a plain conversion to a string would be empty.
    static const char junk[] = "\0\x01\xff\xfe<EVENT \x80=\x02><TITLE>\x7f\x90</>";
    // In the huge title case, 3 << 20 is 3145728 bytes and the text kept is 1 << 20, or 1048576
    // bytes: the title is cut and reported, and the event after it still loads.
    std::vector<BrokenHistoryCase> cases = {
        {"unknown element",
         "<EVENTLIST><GADGET x=1>" + good + "</GADGET></EVENTLIST>",
         {"ok"},
         4430},
        {"title outside an event",
         "<EVENTLIST><TITLE>stray</>" + good + "</EVENTLIST>",
         {"ok"},
         4431},
        {"file ends inside an event",
         "<EVENTLIST>" + good + "<EVENT genre=1><TITLE>cut</>",
         {"ok"},
         4432},
        {"missing attributes",
         "<EVENTLIST><EVENT><TITLE>bare</></EVENT>" + good,
         {"bare", "ok"},
         0},
        {"broken markup", "<EVENTLIST>" + good + "<EVENT genre=\"1><TITLE>x</></EVENT>", {"ok"}, 0},
        {"huge value",
         "<EVENTLIST>" + good + "<EVENT><LOCATION book=\"" + std::string(100000, 'h') +
             "\"></EVENT>",
         {"ok"},
         0},
        {"huge title",
         "<EVENTLIST><EVENT><TITLE>" + std::string(3 << 20, 't') + "</></EVENT>" + good,
         {std::string(1 << 20, 't'), "ok"},
         4434},
        {"binary bytes", good + std::string(junk, sizeof junk - 1) + good, {"ok"}, 0},
    };
    for (const BrokenHistoryCase& c : cases) {
        errors.reports.clear();
        // The list is shared by all cases, so it is emptied first; events of the last case would
        // otherwise count for this one.
        HISTclear(list);
        std::string path = dir.write("broken.his", c.bytes);
        // Damage inside a file still gives 0; the result 1 is for a path that cannot be read as a
        // file, like the directory at the end.
        EXPECT_EQ(HISTload(list, path.c_str()), 0) << c.name;
        std::vector<std::string> titles;
        for (int i = 1; i <= HISTinqSize(list); i++)
            titles.push_back(str(HISTinqTitle(list, i)));
        // Each title is looked for anywhere in the list, so events rescued from the damaged part
        // may stand beside those named.
        for (const std::string& t : c.titles)
            EXPECT_NE(std::find(titles.begin(), titles.end(), t), titles.end())
                << c.name << ": " << t.substr(0, 20);
        if (c.reported) {
            std::vector<int> got = errors.numbers();
            EXPECT_NE(std::find(got.begin(), got.end(), c.reported), got.end()) << c.name;
        }
        EXPECT_EQ(readFile(path), c.bytes) << c.name << ": loading writes nothing";
    }
    EXPECT_EQ(HISTload(list, dir.path().c_str()), 1) << "a directory is no history file";
}

} // namespace

TEST_F(HistFile, AreSavedThroughTheSaveDoor)
{
    HISTinsertItem(list, 0, "a visit", 6, nullptr, nullptr, 0, nullptr, 0, 0, 1);
    // HISTsave returns 0 for success, which the lambda turns into true.
    expectSaveCases([&](const std::string& name) { return HISTsave(list, name.c_str()) == 0; });
}
