// Real compiled books (the sample library made from documents Debian ships) printed as
// PostScript: every line of text, broken with the writer's own measurements, lands where it
// was put, and Ghostscript renders the pages without an error.
#include <string.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/base/os.h"
#include "engine/book/et.h"
#include "print_support.h"

namespace {

struct Line {
    int page, x, y;
    std::string text;
};

// Greedy lines between the margins, a paragraph per character-data element, in the writer's
// widths; a new page when the next line would pass the bottom margin.
std::vector<Line> layOut(_Print* job, _Et* book, int pages)
{
    std::vector<Line> lines;
    int page = 1, y = PRINTinqTop(job), left = PRINTinqLeft(job), right = PRINTinqRight(job);
    const int leading = 13;
    for (EtElement el = ETgetRoot(book); el && page <= pages; el = ETgetNext(book, el)) {
        if (!ETisCdata(book, el))
            continue;
        char* all = ETdupAllText(book, el, 4000);
        std::string text = all ? all : "";
        OSfree(all);
        std::vector<std::string> words;
        for (size_t at = text.find_first_not_of(' '); at != std::string::npos;) {
            size_t end = text.find(' ', at);
            words.push_back(text.substr(at, end == std::string::npos ? end : end - at));
            at = text.find_first_not_of(' ', end);
        }
        std::string line;
        for (size_t i = 0; i <= words.size() && page <= pages; i++) {
            std::string candidate =
                i < words.size() ? (line.empty() ? words[i] : line + " " + words[i]) : "";
            int width = 0;
            if (i < words.size())
                PRINTtextExtent(job, candidate.c_str(), (int)candidate.size(), nullptr, nullptr,
                                &width);
            if (i < words.size() && (line.empty() || left + width <= right)) {
                line = candidate;
                continue;
            }
            if (line.empty())
                break;
            if (y + leading > PRINTinqBottom(job)) {
                PRINTpageBreak(job);
                page++;
                y = PRINTinqTop(job);
                if (page > pages)
                    break;
            }
            y += leading;
            PRINTdrawText(job, line.c_str(), (int)line.size(), left, y);
            lines.push_back({page, left, y, line});
            line = i < words.size() ? words[i] : "";
        }
    }
    return lines;
}

// ISOLatin1Encoding shows the hyphen-minus as a minus sign and the grave and apostrophe as
// left and right quotes; Ghostscript names them so.
std::string asLatin1Shows(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '-' ? "\u2212" : c == '\'' ? "\u2019" : c == '`' ? "\u2018" : std::string(1, c);
    return out;
}

class PrintBooks : public ::testing::TestWithParam<const char*> { };

TEST_P(PrintBooks, EveryLineLandsWhereTheLayoutPutIt)
{
    std::string database = VORDIX_BINARY_DIR "/samples";
    ASSERT_EQ(access((database + "/books/" + GetParam()).c_str(), F_OK), 0)
        << "sample book " << GetParam() << " not built";
    _Et* book = ETnew(database.c_str(), GetParam());
    ASSERT_NE(book, nullptr);
    std::vector<Line> lines;
    std::string ps = writeJob([&](_Print* job) {
        ASSERT_EQ(PRINTsetFont(job, "times", "iso8859-1", 'm', 'r', 11), 0);
        lines = layOut(job, book, 3);
    });
    ETdestroy(book);
    ASSERT_GT(lines.size(), 20u);
    ASSERT_TRUE(rendersCleanly(ps));
    std::vector<PlacedText> placed = placedText(ps);
    // Ghostscript gives the runs page by page in the order they were drawn.
    ASSERT_EQ(placed.size(), lines.size());
    for (size_t i = 0; i < lines.size(); i++) {
        SCOPED_TRACE(lines[i].text);
        EXPECT_EQ(placed[i].x, lines[i].x);
        EXPECT_EQ(placed[i].y, lines[i].y);
        EXPECT_EQ(placed[i].font, "Times-Roman");
        // Latin-1 letters come back in UTF-8: compare the plain ones.
        bool plain = true;
        for (char c : lines[i].text)
            plain = plain && (unsigned char)c < 128;
        if (plain) {
            EXPECT_EQ(placed[i].text, asLatin1Shows(lines[i].text));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SampleLibrary, PrintBooks, ::testing::Values("guide", "manpage"));

} // namespace
