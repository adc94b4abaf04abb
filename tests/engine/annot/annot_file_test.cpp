// ANNOTLIST files: round trips of hostile texts, checked by onsgmls too; saves that fail keep
// the old file; broken files load what is sound and report the rest.
#include "engine/annot/ann.h"
#include "list_files.h"
#include "../container_errors.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "support/SaveCases.h"

namespace {

// A LINK needs a SOURCE followed by a TARGET, and both its tags must be written. SOURCE and TARGET
// are empty elements whose end tag may be left out. All attributes are optional, so the parser
// complains about structure and quoting, not about an absent value.
const char* const ANNOT_DTD =
    "<!ELEMENT ANNOTLIST - - (LINK*)>\n"
    "<!ATTLIST ANNOTLIST name CDATA #IMPLIED owner CDATA #IMPLIED book CDATA #IMPLIED\n"
    "                    rev CDATA #IMPLIED>\n"
    "<!ELEMENT LINK - - (SOURCE, TARGET)>\n"
    "<!ATTLIST LINK type CDATA #IMPLIED access CDATA #IMPLIED time CDATA #IMPLIED\n"
    "               title CDATA #IMPLIED comment CDATA #IMPLIED>\n"
    "<!ELEMENT (SOURCE|TARGET) - O EMPTY>\n"
    "<!ATTLIST (SOURCE|TARGET) value CDATA #IMPLIED type CDATA #IMPLIED\n"
    "                          handler CDATA #IMPLIED>";

// The texts are copies, so the items stay valid after reload has destroyed the store they were
// read from.
struct Item {
    long element;
    std::string title, owner, linkType, targetType, targetValue;
    int access;
    long time;
};

// The position in the sequence is kept by the store, as no cursor is passed. The start call must
// come first, and two walks over one store cannot be interleaved.
std::vector<Item> allItems(_Annot* store)
{
    std::vector<Item> items;
    ANNOTstartFullSeq(store);
    Item it;
    const char *title, *owner, *linkType, *targetType, *targetValue;
    while (ANNOTnextFullSeq(store, &it.element, &title, &owner, &it.access, &it.time, &linkType,
                            &targetType, &targetValue)) {
        it.title = title, it.owner = owner, it.linkType = linkType;
        it.targetType = targetType, it.targetValue = targetValue;
        items.push_back(it);
    }
    return items;
}

class AnnotFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = ANNOTnew("mine", "book1", 3);
        ASSERT_NE(store, nullptr);
        // The round trip expects this owner on every item it reads back, so a text that breaks out
        // of its attribute and sets another owner is noticed.
        ANNOTsetOwner(store, "alice");
    }
    void TearDown() override { ANNOTdestroy(store); }

    // A fresh store of the same book with the file loaded.
    std::vector<Item> reload(const std::string& path, int* result = nullptr)
    {
        // The book and the number 3 match those the fixture's store was made with, while the name
        // is left null for lack of one to compare. The items are collected before the store is
        // destroyed.
        _Annot* other = ANNOTnew(nullptr, "book1", 3);
        ANNOTsetOwner(other, "alice");
        int r = ANNOTload(other, path.c_str());
        if (result)
            *result = r;
        std::vector<Item> items = allItems(other);
        ANNOTdestroy(other);
        return items;
    }

    EngineTmpDir dir;
    ReportedErrors errors;
    _Annot* store = nullptr;
};

TEST_F(AnnotFile, HostileTextsReadBackUnchangedAndParseAsSgml)
{
    std::vector<std::string> texts = hostileTexts();
    // The index is built into both numbers, so an item can be traced to its text whatever order
    // the store returns: the third text gets element 12 and time 1002.
    for (size_t i = 0; i < texts.size(); i++)
        ASSERT_EQ(ANNOTaddItem(store, 10 + (long)i, texts[i].c_str(), nullptr, 0, 1000 + (long)i,
                               texts[i].c_str(), texts[i].c_str(), texts[i].c_str()),
                  0);
    // The list's name is an attribute of the outer element, so one difficult text goes through
    // that path as well. This needs at least three texts.
    ANNOTsetName(store, texts[2].c_str());
    std::string path = dir / "notes.ann";
    ASSERT_EQ(ANNOTsave(store, path.c_str(), ANNOT_MASK_ALL), 0);

    int result;
    std::vector<Item> back = reload(path, &result);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(back.size(), texts.size());
    for (const Item& it : back) {
        const std::string& want = texts[(size_t)(it.element - 10)];
        EXPECT_TRUE(it.title == want) << shortDiff(it.title, want);
        EXPECT_TRUE(it.linkType == want) << shortDiff(it.linkType, want);
        EXPECT_TRUE(it.targetType == want) << shortDiff(it.targetType, want);
        EXPECT_TRUE(it.targetValue == want) << shortDiff(it.targetValue, want);
        EXPECT_EQ(it.owner, "alice") << "no text may bring in another owner";
        EXPECT_EQ(it.time, 1000 + it.element - 10);
    }
    // The streamed message is evaluated only when the check fails, so reports[0] is read only if
    // there is a report.
    EXPECT_TRUE(errors.reports.empty()) << errors.reports[0].first << errors.reports[0].second;

    std::string sgmlErrors;
    std::string esis = parseWithOnsgmls(dir, ANNOT_DTD, "ANNOTLIST", path, &sgmlErrors);
    ASSERT_FALSE(esis.empty()) << sgmlErrors;
    // The parser's output marks each element start with "(", so five items would give 1 + 15 = 16.
    // Every such character in the output is counted, not just those at line starts, so a text that
    // puts one there would upset the sum.
    EXPECT_EQ(std::count(esis.begin(), esis.end(), '('), 1 + 3 * (long)texts.size())
        << "one ANNOTLIST and a LINK, SOURCE and TARGET per item";
    // The closing newline makes the match cover the whole value, so a title that was cut or ran on
    // would not be found.
    for (const std::string& text : texts)
        EXPECT_NE(esis.find("ATITLE CDATA " + esisText(text) + "\n"), std::string::npos)
            << shortDiff(esis, text);
    EXPECT_NE(esis.find("AOWNER CDATA alice\n"), std::string::npos);
}

// The values hold a bare ampersand and the other kind of quote, and must come back character for
// character. The book is written BOOK1 while the store has book1, so the load also depends on case
// being ignored there.
TEST_F(AnnotFile, OldUnescapedFilesReadAsBefore)
{
    std::string path = dir.write(
        "old.ann",
        "<ANNOTLIST name=\"old\" owner=\"bob\" book=\"BOOK1\" rev=\"3\">\n"
        "<LINK type=\"note\" access=\"1\" time=\"77\" title=\"R&D 'plans'\" comment=\"\">\n"
        "\t<SOURCE value=\"12\" type=\"eid\" handler=\"jqr\">\n"
        "\t<TARGET value='http://x/?a=1&b=\"2\"' type='url' handler=\"jqr\">\n"
        "</LINK>\n</ANNOTLIST>\n");
    std::vector<Item> back = reload(path);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].element, 12);
    EXPECT_EQ(back[0].title, "R&D 'plans'");
    EXPECT_EQ(back[0].owner, "bob");
    EXPECT_EQ(back[0].access, 1);
    EXPECT_EQ(back[0].targetValue, "http://x/?a=1&b=\"2\"");
    EXPECT_EQ(back[0].targetType, "url");
}

// Runs a save with the file size limited, as on a full disk; the limit is lifted again.
int saveWithSizeLimit(_Annot* store, const std::string& path, rlim_t limit)
{
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered. The hard limit stays as it was, because a process without
    // privileges could not raise it again afterwards.
    struct rlimit small = {limit, old.rlim_max};
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the save can report. The handler is put back only after the
    // limit is lifted.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    int result = ANNOTsave(store, path.c_str(), ANNOT_MASK_ALL);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    return result;
}

TEST_F(AnnotFile, FailedSaveKeepsTheOldFileByteForByte)
{
    ANNOTaddItem(store, 5, "first", nullptr, 0, 1, "note", "", "");
    std::string path = dir / "keep.ann";
    ASSERT_EQ(ANNOTsave(store, path.c_str(), ANNOT_MASK_ALL), 0);
    std::string before = readFile(path);

    // The title alone is far larger than the 4096 bytes allowed below, so the save must fail
    // partway through writing.
    std::string big(100000, 'x');
    ANNOTaddItem(store, 6, big.c_str(), nullptr, 0, 2, "note", "", "");
    EXPECT_EQ(saveWithSizeLimit(store, path, 4096), 1) << "a full disk is a failed save";
    EXPECT_EQ(readFile(path), before);

    std::string tooLong(40000, '"');
    ANNOTaddItem(store, 7, tooLong.c_str(), nullptr, 0, 3, "note", "", "");
    EXPECT_EQ(ANNOTsave(store, path.c_str(), ANNOT_MASK_ALL), 1)
        << "a title the reader would cut is refused, not written short";
    EXPECT_EQ(readFile(path), before);
    // Both long items go, leaving only item 5. Otherwise the next save could fail because of a
    // title and prove nothing about the directory.
    ANNOTdeleteItem(store, 7, 1);
    ANNOTdeleteItem(store, 6, 1);

    {
        // What is left saves, but not into a read-only directory; which does not stop root: the
        // save is made as the user nobody.
        UnprivilegedFiles asNobody(dir.path());
        ASSERT_TRUE(asNobody.ok());
        // Without write permission on the directory no file can be created or renamed in it,
        // though an existing file could still be written in place. The expected failure thus
        // relies on the save going through a new file.
        chmod(dir.path().c_str(), 0555);
        EXPECT_EQ(ANNOTsave(store, path.c_str(), ANNOT_MASK_ALL), 1);
        // The permission comes back before the block ends, so that the directory is usable again
        // for the checks below and for its removal.
        chmod(dir.path().c_str(), 0755);
    }
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(ANNOTsave(store, (dir / "missing/dir/x.ann").c_str(), ANNOT_MASK_ALL), 1);
    std::vector<int> numbers = errors.numbers();
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), ENGINE_ERR_FILE_UNWRITABLE), numbers.end());
    std::vector<std::string> left;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        left.push_back(e.path().filename().string());
    // The whole directory is compared, so this also shows that the save to the missing path
    // created no directories. With one expected name, the order of the listing does not matter.
    EXPECT_EQ(left, std::vector<std::string> {"keep.ann"}) << "no temporary file stays behind";
}

TEST_F(AnnotFile, SavedFileKeepsTheOldFilesMode)
{
    // The file must exist beforehand, since its mode is what the save has to carry over. 0640
    // differs from the 0644 that a new file gets under the usual umask, so a mode that was not
    // carried over shows up.
    std::string path = dir.write("shared.ann", "");
    chmod(path.c_str(), 0640);
    ASSERT_EQ(ANNOTsave(store, path.c_str(), ANNOT_MASK_ALL), 0);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Both lists are minimums: the test looks up each listed number among the results, and further
// items or reports do not make it fail.
struct BrokenCase {
    const char* name;
    std::string bytes;
    std::vector<long> elements; // of the items that load
    std::vector<int> reported; // error numbers that must be among the reports
};

TEST_F(AnnotFile, BrokenFilesLoadWhatIsSound)
{
    const std::string head = "<ANNOTLIST name=\"n\" owner=\"bob\" book=\"book1\" rev=\"3\">\n";
    const std::string good =
        "<LINK type=\"a\" title=\"ok\"><SOURCE value=\"7\"><TARGET value=\"v\"></LINK>\n";
    // The array starts with a null byte, so the string below is built from a length; sizeof less
    // one drops just the terminator. A hex escape runs on as long as hex digits follow, so the
    // character after each one must not be such a digit.
    static const char junk[] = "\0\x01\xff\xfe<LINK \x80\x81=\x02>";
    std::string binary =
        head + good + std::string(junk, sizeof junk - 1) + "<SOURCE value=\"8\"></LINK>" + good;
    // In the missing attributes case the first LINK has no source value and so no element, while
    // the second loads as 9 even without a TARGET. In the broken markup case the open title runs
    // on to the quote before the 8, which swallows the SOURCE tag. The last number is too big for
    // a 64-bit long, and its item must not stop the good one after it.
    std::vector<BrokenCase> cases = {
        {"unknown element", head + "<WIDGET a=1>" + good + "</WIDGET></ANNOTLIST>", {7}, {4433}},
        {"missing attributes",
         head + "<LINK><SOURCE></LINK><LINK><SOURCE value=\"9\"></LINK>",
         {9},
         {}},
        {"broken markup", head + good + "<LINK title=\"unterminated><SOURCE value=\"8\">", {7}, {}},
        {"huge value",
         head + "<LINK title=\"" + std::string(3 << 20, 'h') + "\">" +
             "<SOURCE value=\"8\"></LINK>" + good,
         {7},
         {}},
        {"binary bytes", binary, {7}, {}},
        {"link before the list", good + head + good, {7, 7}, {}},
        {"number out of range",
         head + "<LINK><SOURCE value=\"99999999999999999999999\"></LINK>" + good,
         {7},
         {}},
    };
    for (const BrokenCase& c : cases) {
        // The error collector lives for the whole test, so reports from the previous case must go
        // before the next file is loaded.
        errors.reports.clear();
        std::string path = dir.write("broken.ann", c.bytes);
        std::vector<Item> back = reload(path);
        std::vector<long> elements;
        for (const Item& it : back)
            elements.push_back(it.element);
        for (long e : c.elements)
            EXPECT_NE(std::find(elements.begin(), elements.end(), e), elements.end()) << c.name;
        for (int n : c.reported) {
            std::vector<int> got = errors.numbers();
            EXPECT_NE(std::find(got.begin(), got.end(), n), got.end()) << c.name;
        }
        EXPECT_EQ(readFile(path), c.bytes) << c.name << ": loading writes nothing";
    }
}

TEST_F(AnnotFile, MissingFileFailsWithReport)
{
    EXPECT_EQ(ANNOTload(store, (dir / "none.ann").c_str()), 1);
    std::vector<int> got = errors.numbers();
    EXPECT_NE(std::find(got.begin(), got.end(), 6430), got.end());
}

} // namespace

TEST_F(AnnotFile, AreSavedThroughTheSaveDoor)
{
    ANNOTaddItem(store, 7, "a note", nullptr, 0, 1, "note", "", "");
    // ANNOTsave returns 0 for success, while the shared cases take a function that returns true
    // for it, so the result is compared here.
    expectSaveCases(
        [&](const std::string& name) { return ANNOTsave(store, name.c_str(), ANNOT_MASK_ALL) == 0; });
}
