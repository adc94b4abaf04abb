// Damaged books: each file cut short or changed is refused with its error number, or read
// without leaving the file's bounds and without walking in circles.
#include <fcntl.h>
#include <functional>
#include "engine/base/bio.h"
#include "engine/base/os.h"
#include "engine/book/et.h"
#include "book_fixture.h"
#include "book_sample.h"

namespace {

class BookDamage : public BookTest {
protected:
    void SetUp() override
    {
        BookTest::SetUp();
        ASSERT_NE(book("sample", sampleBook()), nullptr);
        for (const char* ext : {"edr", "dat", "tag"})
            original[ext] = readFile(bookFile("sample", ext));
    }

    // The sample with one file changed, opened afresh.
    _Et* damaged(const std::string& ext, std::function<void(std::string&)> change)
    {
        // Files rewritten in place: nothing of them may stay in the shared block pools.
        while (!opened.empty())
            close(opened.back());
        for (auto& [e, bytes] : original)
            write("books/sample/jqr/sample." + e, bytes);
        std::string bytes = original[ext];
        change(bytes);
        write("books/sample/jqr/sample." + ext, bytes);
        reports.clear();
        return open("sample");
    }

    static void put32(std::string& b, size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; i++)
            b[at + i] = (char)(v >> (24 - 8 * i));
    }
    static size_t record(EtElement el) { return 120 + 24 * (size_t)el; }

    std::map<std::string, std::string> original;
};

TEST_F(BookDamage, BrokenHeadsAreRefusedWithTheirNumbers)
{
    struct Case {
        const char* what;
        const char* ext;
        std::function<void(std::string&)> change;
        int error;
    } cases[] = {
        {"directory magic", "edr", [](std::string& b) { b[3] = 'X'; }, 6190},
        {"directory cut in its head", "edr", [](std::string& b) { b.resize(100); }, 6190},
        {"version 2.3", "edr", [](std::string& b) { put32(b, 32, 2 << 16 | 3); }, 6191},
        {"version 1.9", "edr", [](std::string& b) { put32(b, 32, 1 << 16 | 9); }, 6191},
        {"record size 20", "edr", [](std::string& b) { put32(b, 48, 20); }, 6191},
        {"one element", "edr", [](std::string& b) { put32(b, 44, 1); }, 6192},
        {"more elements than records", "edr", [](std::string& b) { put32(b, 44, 1000); }, 6192},
        {"directory cut in its records", "edr", [](std::string& b) { b.resize(record(10)); }, 6192},
        {"data magic", "dat", [](std::string& b) { b[0] = 'x'; }, 6190},
        {"empty data file", "dat", [](std::string& b) { b.clear(); }, 6190},
        {"tag magic", "tag", [](std::string& b) { b[5] = 'x'; }, 6190},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(damaged(c.ext, c.change), nullptr) << c.what;
        EXPECT_TRUE(reported(c.error)) << c.what;
    }
    while (!opened.empty())
        close(opened.back());
    std::remove(bookFile("sample", "tag").c_str());
    reports.clear();
    EXPECT_EQ(open("sample"), nullptr);
    EXPECT_TRUE(reported(2000));
}

TEST_F(BookDamage, RecordsPointingOutsideTheFilesReadNothingOutside)
{
    _Et* et = damaged("edr", [](std::string& b) {
        put32(b, record(12) + 4, 0x7FFFFFF0); // text far past the data file
        put32(b, record(11) + 8, (uint32_t)b[record(11) + 8] << 24 | 0xFFFFF0); // type past tags
    });
    ASSERT_NE(et, nullptr);
    EXPECT_EQ(ETgetText(et, 12), nullptr);
    // Reported as damage (once for the book), not as a file that cannot be read.
    EXPECT_EQ(reports, std::vector<int> {ET_ERR_DAMAGED});
    EXPECT_STREQ(ETgetType(et, 11), "");
    EXPECT_EQ(ETgetParent(et, 26), 0u);
    EXPECT_STREQ(ETgetType(et, 26), "");
    EXPECT_EQ(ETgetText(et, 4000), nullptr);
}

TEST_F(BookDamage, LinksAgainstDocumentOrderCannotMakeWalksCircle)
{
    _Et* et = damaged("edr", [](std::string& b) {
        put32(b, record(15), 5); // chapter 15's next points back at chapter 5
        b[record(15) + 8] = 0; // ... as a right sister
        put32(b, record(14), 9); // a last child whose next element lies behind it
        b[record(9) + 18] = 0x7F; // a parent delta past the start of the book
        b[record(9) + 8] |= 0x02; // has children
    });
    ASSERT_NE(et, nullptr);
    EXPECT_EQ(ETgetRSister(et, 15), 0u);
    EXPECT_EQ(reports, std::vector<int> {ET_ERR_DAMAGED});
    EXPECT_EQ(ETgetParent(et, 9), 0u);
    _EtGen* gen = ETnewSequence(et, 1, 1, 1, 1, 1);
    EtElement el;
    int state, steps = 0;
    while (gen && ETnextSequence(gen, &el, &state) && steps < 1000)
        steps++;
    ETdestroySequence(gen);
    EXPECT_LT(steps, 1000);
    char* text = ETdupAllText(et, 1, 1 << 20);
    OSfree(text);
}

} // namespace

namespace {

std::string manyParagraphs(const std::string& word, int count)
{
    std::string s = "<!DOCTYPE d [<!ELEMENT d - - (p+)><!ELEMENT p - - (#PCDATA)>]>\n<d>";
    for (int i = 0; i < count; i++)
        s += "<p>" + word + " " + std::to_string(i) + "</p>\n";
    return s + "</d>\n";
}

// A book compiled again while it is open: the compiler renames the new files into place, and
// the open book must never read the new files' bytes as if they were its own. Once its
// descriptors were taken for other books, reads fail and say so; whatever it reads is old.
TEST_F(BookDamage, ABookCompiledAgainWhileOpenIsNeverReadStale)
{
    const int count = 6000;
    _Et* et = book("big", manyParagraphs("old", count));
    ASSERT_NE(et, nullptr);
    EtElement last = ETgetLast(et, 1);
    ASSERT_STREQ(ETgetText(et, 4), "old 0");
    int32_t savedMax = BIO__MAX_FDS;
    BIO__MAX_FDS = 2;
    ASSERT_EQ(compileFile("big", write("big2.src", manyParagraphs("new", count))), 0);
    // Other files take every descriptor the block cache may hold.
    std::vector<_Bio*> others;
    for (int i = 0; i < 4; i++)
        others.push_back(
            BIOnew(nullptr, write("other" + std::to_string(i), "x").c_str(), O_RDONLY));
    reports.clear();
    int failed = 0;
    for (EtElement e = last; e > 2; e -= 2) {
        const char* text = ETgetText(et, e);
        if (!text) {
            failed++;
            continue;
        }
        ASSERT_EQ(std::string(text).compare(0, 4, "old "), 0) << e << ": " << text;
    }
    for (_Bio* other : others)
        BIOdestroy(other);
    BIO__MAX_FDS = savedMax;
    EXPECT_GT(failed, 0);
    EXPECT_TRUE(reported(2001));
    _Et* fresh = open("big");
    ASSERT_NE(fresh, nullptr);
    EXPECT_STREQ(ETgetText(fresh, last), ("new " + std::to_string(count - 1)).c_str());
}

} // namespace
