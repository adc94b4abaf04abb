// Element icons and annotation marks: a sheet that puts an icon before every paragraph and
// shows annotation marks in the text, over an annotation store of the engine. Which bitmap each
// mark takes is seen from its record's size (the test's icons differ in size) and from the
// pixels drawn there.
#include "browser_fixture.h"

#include "engine/annot/ann.h"
#include "engine/base/err.h"
#include "jqr/ToolkitTestSupport.h"

namespace {

const char kMarksSource[] =
    "<!DOCTYPE book [\n"
    "<!ELEMENT book - - (title, p+)>\n"
    "<!ELEMENT (title|p) - - (#PCDATA)>\n"
    "]>\n<book><title>Marks</title>"
    "<p>One note of the type Memo.</p>"
    "<p>Three notes: the mark says annot whatever their types.</p>"
    "<p>A note of the type Note, private: the alternative bitmap notep.</p>"
    "<p>A note of the type Note, shared: no alternative, the default bitmap.</p>"
    "<p>A note whose type would leave the icons folder.</p>"
    "<p>No note at all.</p>"
    "</book>\n";

const char kMarksSheet[] =
    "<sheet>\n"
    "<style name=\"#DEFAULT\"><font-family>times</><font-size>12</><line-spacing>20</>"
    "<left-indent>30</></style>\n"
    "<style name=\"TITLE\"><break-before>line</><break-after>line</></style>\n"
    "<style name=\"P\"><space-before>6</><break-before>line</><break-after>line</>"
    "<icon-position>left</><icon-type>para</></style>\n"
    "<style name=\"#annot\"><icon-position>inline</></style>\n"
    "</sheet>\n";

// A bitmap file whose every bit is set.
std::string solidBitmap(int width, int height)
{
    std::string text = "#define i_width " + std::to_string(width) + "\n#define i_height " +
                       std::to_string(height) + "\nstatic unsigned char i_bits[] = {\n";
    for (int i = 0; i < (width + 7) / 8 * height; i++)
        text += i ? ",0xff" : "0xff";
    return text + "};\n";
}

} // namespace

class BrowserMarksTest : public BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        // The view's bitmaps come from a data directory of the test's own.
        std::string icons = VORDIX_SOURCE_DIR "/data/jqr/icons/";
        ASSERT_EQ(mkdir(dir.file("icons").c_str(), 0755), 0);
        for (const char* name : {"annot.bm", "default.bm", "nullicon.bm"})
            dir.write("icons/" + std::string(name), readAll(icons + name));
        dir.write("icons/para.bm", solidBitmap(10, 10));
        dir.write("icons/memo.bm", solidBitmap(16, 16));
        dir.write("icons/notep.bm", solidBitmap(14, 14));
        dir.write("memo.bm", solidBitmap(18, 18)); // outside the icons folder
        pg->setDataDir((char*)dir.path().c_str());

        ASSERT_TRUE(openOwn(dir, "marks", kMarksSource, kMarksSheet));

        annots = ANNOTnew("reader", "marks", 1);
        ASSERT_TRUE(annots);
        paragraphs.clear();
        for (unsigned long e = 1; e <= ETgetElementCount(book); e++)
            if (strcasecmp(ETgetShortType(book, e), "P") == 0)
                paragraphs.push_back(e);
        ASSERT_EQ(paragraphs.size(), 6u);
        note(0, "Memo", 0);
        note(1, "Memo", 0);
        note(1, "Link", 0);
        note(1, "Memo", 0);
        note(2, "Note", 0);
        note(3, "Note", 1);
        note(4, "../memo", 0);
    }
    void TearDown() override
    {
        BrowserTest::TearDown();
        ANNOTdestroy(annots);
    }
    void note(int paragraph, const char* type, int access)
    {
        ASSERT_EQ(ANNOTaddItem(annots, (long)paragraphs[paragraph], "title", nullptr, access, 0,
                               type, "text", "body"),
                  0);
    }
    static std::string readAll(const std::string& path)
    {
        std::string text;
        FILE* f = fopen(path.c_str(), "rb");
        if (!f)
            return text;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        fclose(f);
        return text;
    }
    // The records of one kind that an element has.
    std::vector<_BrowserGeomRec> of(unsigned long eid, RenderDrawObject kind)
    {
        std::vector<_BrowserGeomRec> out;
        for (const _BrowserGeomRec& r : records())
            if (r.eid == eid && r.kind == kind)
                out.push_back(r);
        return out;
    }

    // The book with its annotations in a view of 640 by 400, drawn.
    bool showBook()
    {
        XtVaSetValues(shell, XmNwidth, 640, XmNheight, 400, nullptr);
        view = new Browser(pg, fonts, colors, (char*)"view", top, 0);
        XtManageChild(view->widget);
        view->attachAnnots(annots, nullptr);
        return view->init(book, ETgetRoot(book), sheet, this, onTop, nullptr, nullptr, nullptr,
                          nullptr) &&
               show(view->drawArea->widget) && settle();
    }

    TempDir dir;
    _Annot* annots = nullptr;
    std::vector<unsigned long> paragraphs;
};

TEST_F(BrowserMarksTest, IconsAndMarksTakeTheirBitmapsAndAreDrawnWhereTheirRecordsSay)
{
    ASSERT_TRUE(showBook());
    screenshot("marks");

    XImage* img = grab();
    ASSERT_TRUE(img);
    unsigned long background = XGetPixel(img, img->width - 2, img->height - 2);
    auto solid = [&](const _BrowserGeomRec& r) {
        return inked(img, r.x1, r.y1, r.x2, r.y2, background) == (r.x2 - r.x1) * (r.y2 - r.y1);
    };
    // The paragraphs' own icons stand in the left margin, their right edge 6 pixels before the
    // text's left edge (left indent 30 and the margin of 25).
    for (unsigned long p : paragraphs) {
        std::vector<_BrowserGeomRec> icons = of(p, RENDER_ICON);
        ASSERT_EQ(icons.size(), 1u) << "paragraph " << p;
        EXPECT_EQ(icons[0].x2, 30 + 25 - 6);
        EXPECT_EQ(icons[0].x2 - icons[0].x1, 10);
        EXPECT_EQ(icons[0].y2 - icons[0].y1, 10);
        EXPECT_TRUE(solid(icons[0])) << "paragraph " << p;
    }
    // The mark's bitmap by the notes: the type's own, "annot" for several, the alternative
    // for a private note, the default otherwise and for a type that names another folder.
    struct Case {
        int paragraph;
        int size;
        bool solidBitmap;
    } cases[] = {{0, 16, true}, {1, 12, false}, {2, 14, true}, {3, 12, false}, {4, 12, false}};
    for (const Case& c : cases) {
        unsigned long p = paragraphs[c.paragraph];
        std::vector<_BrowserGeomRec> marks = of(p, RENDER_START);
        ASSERT_EQ(marks.size(), 1u) << "paragraph " << c.paragraph;
        const _BrowserGeomRec& m = marks[0];
        EXPECT_EQ(m.x2 - m.x1, c.size) << "paragraph " << c.paragraph;
        EXPECT_EQ(m.y2 - m.y1, c.size) << "paragraph " << c.paragraph;
        EXPECT_EQ(solid(m), c.solidBitmap) << "paragraph " << c.paragraph;
        EXPECT_GT(inked(img, m.x1, m.y1, m.x2, m.y2, background), 0);
        // A mark in the text stands 8 pixels after the pen, and the text follows it 16 pixels
        // after its right edge.
        EXPECT_EQ(m.x1, m.descent + 8);
        unsigned long text = ETgetFChild(book, p);
        std::vector<_BrowserGeomRec> pieces = of(text, RENDER_TEXT);
        ASSERT_FALSE(pieces.empty());
        EXPECT_EQ(pieces[0].x1, m.descent + c.size + 16) << "paragraph " << c.paragraph;
    }
    EXPECT_TRUE(of(paragraphs[5], RENDER_START).empty());
    XDestroyImage(img);

    // Line moves through the marks keep them where a fresh layout puts them.
    for (int step = 0; step < 4; step++)
        scroll(4);
    scroll(3);
    ASSERT_TRUE(settle());
    std::vector<std::string> kept = visiblePieces(view);
    XImage* scrolled = grab();
    ASSERT_TRUE(scrolled);
    view->_clear();
    view->redraw();
    pumpPending();
    EXPECT_EQ(kept, visiblePieces(view));
    XImage* fresh = grab();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(differingPixels(scrolled, fresh), 0);
    XDestroyImage(scrolled);
    XDestroyImage(fresh);
}

namespace {

// The bits set in a bitmap file's data: the pixels its picture inks.
int bitsSet(const std::string& xbm)
{
    int bits = 0;
    for (size_t at = xbm.find("0x"); at != std::string::npos; at = xbm.find("0x", at + 2))
        bits += __builtin_popcount((unsigned)strtoul(xbm.c_str() + at, nullptr, 16));
    return bits;
}

} // namespace

// The kinds of note a reader makes from the frame's menu (notes, bookmarks, links) show the
// marks the data directory ships for them, and nothing is reported missing however often the
// view is drawn.
TEST_F(BrowserMarksTest, TheNoteKindsOfTheMenuShowTheirShippedMarks)
{
    std::string shipped = VORDIX_SOURCE_DIR "/data/jqr/icons/";
    struct Case {
        const char* type;
        const char* icon;
    } cases[] = {{"note", "note.bm"}, {"bookmark", "bookmark.bm"}, {"hyperlink", "hyperlin.bm"}};
    ANNOTdestroy(annots);
    annots = ANNOTnew("reader", "kinds", 1);
    ASSERT_TRUE(annots);
    for (size_t i = 0; i < std::size(cases); i++) {
        std::string bits = readAll(shipped + cases[i].icon);
        ASSERT_FALSE(bits.empty()) << cases[i].icon << " is not shipped";
        dir.write(std::string("icons/") + cases[i].icon, bits);
        note((int)i, cases[i].type, 1);
    }
    ToolkitReports reports;
    ASSERT_TRUE(showBook());
    for (int again = 0; again < 2; again++) {
        view->_clear();
        view->redraw();
        pumpPending();
    }
    screenshot("note-kinds");
    XImage* img = grab();
    ASSERT_TRUE(img);
    unsigned long background = XGetPixel(img, img->width - 2, img->height - 2);
    int defaultBits = bitsSet(readAll(shipped + "default.bm"));
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(cases[i].type);
        std::vector<_BrowserGeomRec> marks = of(paragraphs[i], RENDER_START);
        ASSERT_EQ(marks.size(), 1u);
        const _BrowserGeomRec& m = marks[0];
        int bits = bitsSet(readAll(shipped + cases[i].icon));
        EXPECT_NE(bits, defaultBits);
        EXPECT_EQ(inked(img, m.x1, m.y1, m.x2, m.y2, background), bits);
    }
    XDestroyImage(img);
    EXPECT_EQ(reports.count(PG_ERR_BITMAP_UNREADABLE), 0);
}
