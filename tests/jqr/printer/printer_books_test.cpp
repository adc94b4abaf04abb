// Real compiled books of the sample library printed through the printer with their full-text
// sheets: Ghostscript renders every page, and the text of the first page lands exactly where a
// second layout of the same book, measured with the same PostScript fonts, put it.
#include <unistd.h>

#include "printer_fixture.h"

namespace {

struct Piece {
    std::string text;
    int x, baseline;
};

// A renderer that only records where the layout puts each piece of text, measuring with a
// job of its own on the same printer.
class LayoutRecorder {
public:
    LayoutRecorder(_Et* book, _Styles* sheet) : render(book, ETgetRoot(book), sheet, this)
    {
        out = open_memstream(&text, &size);
        job = PRINTnew(out, builtPsDir().c_str(), "lp");
        render.setCallback(RENDER_CB_TEXT_EXTENT, &LayoutRecorder::extent);
        render.setCallback(RENDER_CB_DRAW_TEXT, &LayoutRecorder::draw);
    }
    ~LayoutRecorder()
    {
        PRINTdestroy(job);
        fclose(out);
        free(text);
    }
    void layOut(unsigned long eid)
    {
        int x = PRINTinqLeft(job), y = PRINTinqTop(job), maxY = y;
        render.drawElement(eid, 0, PRINTinqTop(job), PRINTinqBottom(job), PRINTinqLeft(job),
                           PRINTinqRight(job), RENDER_NO_BOTTOM, &x, &y, &maxY, RENDER_ELEMENT);
    }

    static void font(_Print* job, _StyleStruct* style)
    {
        PRINTsetFont(job, STYLESinqStringItem(style, STYLE_FONT_FAMILY),
                     STYLESinqStringItem(style, STYLE_CHARACTER_SET),
                     STYLESinqCharItem(style, STYLE_FONT_WEIGHT),
                     STYLESinqCharItem(style, STYLE_FONT_SLANT),
                     STYLESinqIntegerItem(style, STYLE_FONT_SIZE));
    }
    static void extent(Render*, void* client, _StyleStruct* style, const char* t, int length,
                       int* ascent, int* descent, int* width)
    {
        _Print* job = ((LayoutRecorder*)client)->job;
        font(job, style);
        if (!t)
            t = "n", length = 1;
        PRINTtextExtent(job, t, length, ascent, descent, width);
    }
    static void draw(Render*, void* client, _StyleStruct*, const char* t, int length, int x,
                     int baseline, unsigned long, int, int, int)
    {
        ((LayoutRecorder*)client)->pieces.push_back({std::string(t, length), x, baseline});
    }

    Render render;
    FILE* out;
    char* text = nullptr;
    size_t size = 0;
    _Print* job;
    std::vector<Piece> pieces;
};

// ISOLatin1Encoding shows the hyphen-minus as a minus sign and the grave and apostrophe as
// quotes; Ghostscript names them so.
std::string asShown(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '-' ? "\u2212" : c == '\'' ? "\u2019" : c == '`' ? "\u2018" : std::string(1, c);
    return out;
}

class PrinterBooks : public PrinterTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(PrinterBooks, FirstPageTextLandsWhereTheLayoutPutIt)
{
    ASSERT_TRUE(startSample(GetParam())) << "sample book " << GetParam() << " not built";
    int top = printer->top, bottom = printer->bottom;
    LayoutRecorder layout(bk, sh);
    layout.layOut(ETgetRoot(bk));
    ASSERT_EQ(printer->printElement(ETgetRoot(bk)), 1);
    finish();
    EXPECT_GT(pages(), 1);
    ASSERT_TRUE(rendersCleanly(ps));

    // The pieces of the first page: those that began on it, before the layout first passed
    // the bottom (the writer drops what lies below it).
    std::vector<Piece> firstPage;
    for (const Piece& p : layout.pieces) {
        if (p.baseline > bottom)
            break;
        if (p.baseline >= top && !p.text.empty())
            firstPage.push_back(p);
    }
    ASSERT_GT(firstPage.size(), 10u);
    std::vector<PlacedText> placed = placedText(ps);
    ASSERT_GE(placed.size(), firstPage.size());
    int compared = 0;
    for (size_t i = 0; i < firstPage.size(); i++) {
        SCOPED_TRACE(firstPage[i].text);
        EXPECT_EQ(placed[i].x, firstPage[i].x);
        EXPECT_EQ(placed[i].y, firstPage[i].baseline);
        bool plain = firstPage[i].text.find_first_of(" ") == std::string::npos;
        for (char c : firstPage[i].text)
            plain = plain && (unsigned char)c < 128;
        if (plain) {
            EXPECT_EQ(placed[i].text, asShown(firstPage[i].text));
            compared++;
        }
    }
    EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(SampleLibrary, PrinterBooks,
                         ::testing::Values("guide", "manpage", "linuxdoc"));

} // namespace
