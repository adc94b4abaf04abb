// Pictures in a job: 1- and 8-bit images decoded by the image library, placed, justified,
// moved to the next page or shrunk, and drawn where the page says.
#include <stdio.h>

#include <gtest/gtest.h>

#include "engine/image/img.h"
#include "engine/print/prt.h"
#include "print_support.h"
#include "support/ChildPeak.h"

namespace {

_Image* decode(const std::string& bytes)
{
    FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    _Image* image = f ? IMAGEnew(f, 2) : nullptr;
    if (f)
        fclose(f);
    return image;
}

// A black w x h PBM picture.
std::string blackPbm(int w, int h)
{
    return "P4\n" + std::to_string(w) + " " + std::to_string(h) + "\n" +
           std::string((size_t)((w + 7) / 8) * h, '\xff');
}

// A PGM picture: left half black, right half white.
std::string halfPgm(int w, int h)
{
    std::string rows;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            rows += x < w / 2 ? '\0' : '\xff';
    return "P5\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n" + rows;
}

struct Placed {
    int next;
    std::string ps;
};

// Places the picture on a fresh job; with somethingAbove, on a page already begun.
Placed place(const std::string& file, int x, int y, int available, char justification,
             bool somethingAbove = false)
{
    Placed out {};
    out.ps = writeJob([&](_Print* job) {
        if (somethingAbove)
            PRINTsetFont(job, "times", nullptr, 'm', 'r', 12);
        _Image* image = decode(file);
        ASSERT_NE(image, nullptr);
        out.next = PRINTwriteImage(job, "", x, y, available, image, IMAGEinqWidth(image),
                                   IMAGEinqHeight(image), justification);
        IMAGEdestroy(image);
    });
    return out;
}

TEST(PrintImages, AOneBitImageIsDrawnBlackBelowThePosition)
{
    Placed p = place(blackPbm(50, 40), 100, 200, 0, 'l');
    EXPECT_EQ(p.next, 200 + 40 + 36);
    ASSERT_TRUE(rendersCleanly(p.ps));
    GrayPage page = renderGray(p.ps);
    ASSERT_EQ(page.width, 612);
    // Its top 18 points below y.
    EXPECT_EQ(page.dark(101, 219, 149, 257), 48 * 38);
    EXPECT_EQ(page.dark(0, 0, 612, 217), 0);
    EXPECT_EQ(page.dark(0, 259, 612, 792), 0);
}

TEST(PrintImages, JustificationWithinTheAvailableWidth)
{
    struct Case {
        char justification;
        int left;
    };
    // Available width 300 from x 100: the right limit is 400.
    for (const Case& c :
         {Case {'l', 100}, Case {'c', 100 + (300 - 60) / 2}, Case {'r', 400 - 60}}) {
        SCOPED_TRACE(c.justification);
        GrayPage page = renderGray(place(blackPbm(60, 20), 100, 300, 300, c.justification).ps);
        ASSERT_EQ(page.width, 612);
        EXPECT_EQ(page.dark(c.left + 1, 320, c.left + 59, 338), 58 * 18);
        EXPECT_EQ(page.dark(0, 318, c.left - 1, 340) + page.dark(c.left + 61, 318, 612, 340), 0);
    }
}

TEST(PrintImages, EightBitGrayKeepsItsLevels)
{
    Placed p = place(halfPgm(80, 30), 100, 100, 0, 'l');
    GrayPage page = renderGray(p.ps);
    ASSERT_EQ(page.width, 612);
    EXPECT_EQ(page.dark(101, 120, 139, 146), 38 * 26);
    EXPECT_EQ(page.dark(141, 120, 179, 146), 0);
    EXPECT_EQ(countLines(p.ps, "80 30 4"), 1);
}

TEST(PrintImages, ATallImageLowOnThePageGoesToTheNextOneShrunkWhenItMustBe)
{
    // Starts in the lower half and does not fit: a new page, at the top margin.
    Placed moved = place(blackPbm(40, 300), 100, 500, 0, 'l', true);
    EXPECT_EQ(countLines(moved.ps, "%%Page: 2 2"), 1);
    EXPECT_EQ(moved.next, 72 + 300 + 36);
    // One that would end within the page but below the bottom margin stays, shrunk.
    Placed kept = place(blackPbm(40, 200), 100, 500, 0, 'l', true);
    EXPECT_EQ(countLines(kept.ps, "%%Page: 2 2"), 0);
    EXPECT_EQ(kept.next, 500 + (720 - 500 - 37) + 36);
    // Taller than a page: shrunk to the space above the bottom margin, width in proportion.
    Placed shrunk = place(blackPbm(100, 1000), 100, 100, 0, 'l');
    int drawn = 720 - 100 - 37;
    EXPECT_EQ(shrunk.next, 100 + drawn + 36);
    EXPECT_EQ(countLines(shrunk.ps, std::to_string(100 * drawn / 1000) + " " +
                                        std::to_string(drawn) + " scale"),
              1);
    // Too wide: scaled to the available width less one point.
    Placed narrow = place(blackPbm(400, 100), 100, 100, 201, 'l');
    EXPECT_EQ(countLines(narrow.ps, "200 50 scale"), 1);
    // Just above the bottom margin, where not even a sliver fits: the next page at full
    // size, never a picture of negative height.
    Placed sliver = place(blackPbm(40, 10), 100, 700, 0, 'l', true);
    EXPECT_EQ(countLines(sliver.ps, "%%Page: 2 2"), 1);
    EXPECT_EQ(countLines(sliver.ps, "40 10 scale"), 1);
    // Above the top margin: nothing, and the top margin comes back.
    Placed above = place(blackPbm(40, 10), 100, 50, 0, 'l');
    EXPECT_EQ(above.next, 72);
    EXPECT_EQ(above.ps.find("image"), std::string::npos);
}

TEST(PrintImages, BitsAreScaledToTheirDrawnSizeWithTheBottomEdgeAtY)
{
    // 16 x 2 bits: the left 8 columns set.
    unsigned char bits[] = {0xff, 0x00, 0xff, 0x00};
    int next = 0;
    std::string ps =
        writeJob([&](_Print* job) { next = PRINTwriteBits(job, 100, 300, 16, 2, 160, 20, bits); });
    EXPECT_EQ(next, 320);
    GrayPage page = renderGray(ps);
    ASSERT_EQ(page.width, 612);
    EXPECT_EQ(page.dark(101, 281, 179, 299), 78 * 18);
    EXPECT_EQ(page.dark(181, 281, 259, 299), 0);
}

// The clear bits are no white paint: a line drawn before under the bitmap still shows there
// (an equation's bitmap reaches past its box, over the text around it).
TEST(PrintImages, BitsLeaveThePageUnderTheirClearBits)
{
    unsigned char bits[] = {0xff, 0x00, 0xff, 0x00};
    std::string ps = writeJob([&](_Print* job) {
        PRINTdrawLine(job, 60, 290, 300, 290);
        PRINTwriteBits(job, 100, 300, 16, 2, 160, 20, bits);
    });
    GrayPage page = renderGray(ps);
    ASSERT_EQ(page.width, 612);
    EXPECT_EQ(page.dark(101, 281, 179, 299), 78 * 18);
    GrayPage::Box line = page.inkBox(281, 299);
    EXPECT_LE(line.left, 61);
    EXPECT_GE(line.right, 299);
    EXPECT_GT(page.dark(181, 281, 259, 299), 0) << "the line under the clear half";
    EXPECT_EQ(page.dark(181, 281, 259, 287), 0);
}

} // namespace

namespace {

// Pictures finer than the printer are thinned to 300 pixels an inch of the page: the job stays
// small whatever size the file declares, and the ink lands where the full picture's would.
TEST(PrintImages, PicturesFinerThanThePrinterAreThinnedToIt)
{
    // 1-bit and 8-bit pictures 20 times finer than a 72-point square at 300 dpi allows.
    for (const std::string& file : {blackPbm(6000, 6000), halfPgm(6000, 600)}) {
        Placed p = place(file, 100, 100, 72, 'l');
        EXPECT_LT(p.ps.size(), 200u * 1000);
        ASSERT_TRUE(rendersCleanly(p.ps));
    }
    Placed half = place(halfPgm(6000, 600), 100, 100, 72, 'l');
    GrayPage page = renderGray(half.ps);
    // 71 x 7 points: the left half dark, the right half white.
    EXPECT_GT(page.dark(101, 119, 134, 125), 30 * 5);
    EXPECT_EQ(page.dark(138, 119, 170, 125), 0);
}

// A small GIF declaring 8240 x 28780 pixels once wrote a job of 237 MB when printed.
TEST(PrintImages, ASmallFileDeclaringAHugePictureMakesASmallJob)
{
    std::string gif = readFile(VORDIX_SOURCE_DIR "/tests/fixtures/print/huge-declared.gif");
    ASSERT_FALSE(gif.empty());
    bool decoded = false;
    std::string ps = writeJob([&](_Print* job) {
        _Image* image = decode(gif);
        if (!(decoded = image != nullptr))
            return;
        PRINTwriteImage(job, "", 72, 72, 0, image, IMAGEinqWidth(image), IMAGEinqHeight(image),
                        'l');
        IMAGEdestroy(image);
    });
    ASSERT_TRUE(decoded);
    EXPECT_LT(ps.size(), 4u << 20);
    EXPECT_EQ(countLines(ps, "{currentfile imagestr readhexstring pop} image"), 1);
}

// A 44-byte Sun raster declaring 16000 x 16000 pixels, its data less than a row, is printed as
// the row it holds: in a child process, so that the growth of its peak size is the job's own.
TEST(PrintImages, ATinyFileDeclaringAHugePictureCostsWhatItHolds)
{
    auto word = [](uint32_t v) {
        return std::string {(char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v};
    };
    std::string sun = word(0x59a66a95u) + word(16000) + word(16000) + word(1) + word(0) + word(2) +
                      word(0) + word(0) + "\x80\xff\x11\x80\xff\x22\x80\xff\x33\x80\xff\x44";
    long growth = inChildProcess([&]() -> long {
        long mark = peakResidentKb();
        int rows = 0;
        std::string ps = writeJob([&](_Print* job) {
            _Image* image = decode(sun);
            if (!image)
                return;
            rows = IMAGEinqHeight(image);
            PRINTwriteImage(job, "", 72, 72, 0, image, IMAGEinqWidth(image), rows, 'l');
            IMAGEdestroy(image);
        });
        return rows == 1 && ps.size() < (1u << 20) ? peakResidentKb() - mark : -1;
    });
    ASSERT_GE(growth, 0) << "not printed as the one row the file holds";
    EXPECT_LT(growth, 32 * 1024);
}

} // namespace
