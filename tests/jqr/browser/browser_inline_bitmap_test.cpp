// One-bit pictures of every kind inline in a book page, on X servers of depth 24, 16 and 8:
// each is drawn with ink exactly where the reference decoder of the same file has black.
#include "browser_inline_fixture.h"
#include "engine/image/bitmap_files.h"
#include "jqr/InkCheck.h"

namespace {

class BrowserInlineBitmaps : public BrowserInlineTest, public ::testing::WithParamInterface<int> {
protected:
    int screenDepth() const override { return GetParam(); }
};

// A book of one figure element a picture, each element inline with its own file.
struct BitmapBook {
    std::string sgml, sheet;
};

BitmapBook bookOf(size_t pictures)
{
    std::string names, body, styles;
    for (size_t i = 0; i < pictures; i++) {
        std::string name = "f" + std::to_string(i);
        names += (i ? "|" : "") + name;
        body += "<" + name + ">";
        styles += "<style name=\"F" + std::to_string(i) + "\"><inline>raster filename=" + name +
                  "</><break-before>line</><break-after>line</></style>\n";
    }
    return {"<!DOCTYPE doc [\n<!ELEMENT doc - - (" + names + ")*>\n<!ELEMENT (" + names +
                ") - O EMPTY>\n]>\n<doc>" + body + "</doc>",
            "<sheet>\n<style name=\"#DEFAULT\"><font-family>times</><font-size>12</>"
            "<line-spacing>16</></style>\n" +
                styles + "</sheet>\n"};
}

TEST_P(BrowserInlineBitmaps, EachKindShowsInkWhereTheFileHasBlack)
{
    std::vector<BitmapFile> files = makeBitmapFiles(dir.path());
    ASSERT_FALSE(files.empty()) << "the Debian image tools could not make the pictures";
    BitmapBook book = bookOf(files.size());
    ASSERT_TRUE(build(book.sgml, book.sheet));
    for (size_t i = 0; i < files.size(); i++)
        figure("f" + std::to_string(i), readFile(files[i].path));
    ASSERT_TRUE(showOwn(640, 480));
    EXPECT_TRUE(texts(2000).empty());
    Window window = XtWindow(view->drawArea->widget);
    XWindowAttributes attrs;
    XGetWindowAttributes(pg->display, window, &attrs);
    for (size_t i = 0; i < files.size(); i++) {
        SCOPED_TRACE(files[i].kind);
        _BrowserGeomRec fig = inlineOf(firstOfType(("f" + std::to_string(i)).c_str()));
        ASSERT_EQ(fig.y2 - fig.y1, files[i].reference.height);
        ASSERT_LE(fig.y2, attrs.height) << "the page shows every picture";
        EXPECT_EQ(
            inkMismatch(pg->display, window, attrs.colormap, files[i].reference, fig.x1, fig.y1),
            "");
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, BrowserInlineBitmaps, ::testing::Values(24, 16, 8));

} // namespace
