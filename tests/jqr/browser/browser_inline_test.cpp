// Inline objects in the document view under Xvfb: a real picture that Debian ships drawn where
// its layout record says, text files, equations, vector pictures and the owner's windows, the
// cache of four, the reports for files that are missing, broken or refused, and paging through
// a picture taller than the window.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "browser_inline_fixture.h"
#include "jqr/BuildDataDir.h"
#include "jqr/cgm/Cgm.h"
#include "jqr/eqn/Eqn.h"
#include "engine/dvi/dvi_support.h"
#include "jqr/raster/Raster.h"

namespace {

namespace fs = std::filesystem;

// A GIF87a picture of the Tk toolkit (libtk8.6), one our GIF reader takes.
const char* kDebianGif = "/usr/share/tcltk/tk8.6/images/logoMed.gif";

const char* kDtd = "<!DOCTYPE doc [\n"
                   "<!ELEMENT doc - - (p|fig|pic|txt|eq|vec|cust|bad|odd)*>\n"
                   "<!ELEMENT p - - (#PCDATA)>\n"
                   "<!ELEMENT (fig|pic|txt|eq|vec|cust|bad|odd) - O EMPTY>\n"
                   "<!ATTLIST pic n CDATA #IMPLIED>\n"
                   "]>\n";

std::string sheetWith(const std::string& styles)
{
    return "<sheet>\n"
           "<style name=\"#DEFAULT\"><font-family>times</><font-size>12</><line-spacing>16</>"
           "</style>\n"
           "<style name=\"P\"><break-before>line</><break-after>line</></style>\n" +
           styles + "</sheet>\n";
}

std::string inlineStyle(const std::string& element, const std::string& field)
{
    return "<style name=\"" + element + "\"><inline>" + field +
           "</><break-before>line</><break-after>line</></style>\n";
}

// A binary PPM (as giftopnm writes it) read into rows of RGB.
struct Picture {
    int width = 0, height = 0;
    std::string rgb;
    unsigned long at(int x, int y) const
    {
        const unsigned char* p = (const unsigned char*)rgb.data() + 3 * ((size_t)y * width + x);
        return ((unsigned long)p[0] << 16) | (p[1] << 8) | p[2];
    }
};

Picture readPpm(const std::string& bytes)
{
    Picture pic;
    std::istringstream in(bytes);
    std::string magic;
    int maxval = 0;
    in >> magic >> pic.width >> pic.height >> maxval;
    in.get();
    if (magic != "P6" || maxval != 255)
        return {};
    pic.rgb = bytes.substr((size_t)in.tellg());
    if (pic.rgb.size() < (size_t)pic.width * pic.height * 3)
        return {};
    return pic;
}

unsigned long rgbOf(XImage* img, int x, int y)
{
    unsigned long p = XGetPixel(img, x, y);
    return (((p & img->red_mask) >> 16) << 16) | (((p & img->green_mask) >> 8) << 8) |
           (p & img->blue_mask);
}

// A real GIF from a Debian package, named by its absolute path under an allowed root, is drawn
// where its layout record says, pixel for pixel as netpbm decodes it; the text after it starts
// below it.
TEST_F(BrowserInlineTest, RealPictureDrawnInPlace)
{
    std::string reference;
    SpawnStreams streams;
    streams.output = &reference;
    streams.quietErrors = true;
    ASSERT_EQ(runProgramStatus({"giftopnm", kDebianGif}, streams), 0);
    Picture pic = readPpm(reference);
    ASSERT_EQ(pic.width, 120);
    ASSERT_EQ(pic.height, 181);

    ASSERT_TRUE(
        build(std::string(kDtd) + "<doc><p>above the logo</p><fig><p>below the logo</p></doc>",
              sheetWith(inlineStyle("FIG", std::string("raster filename='") + kDebianGif + "'"))));
    ASSERT_TRUE(showOwn(640, 480, "/usr/share/tcltk"));
    EXPECT_TRUE(texts(2000).empty());

    _BrowserGeomRec fig = inlineOf(firstOfType("fig"));
    EXPECT_EQ(fig.y2 - fig.y1, pic.height);
    EXPECT_EQ(fig.x2, view->contentWidth - 25) << "the pen moves to the box's right edge";
    for (const _BrowserGeomRec& r : textRecords()) {
        if (r.eid > firstOfType("fig"))
            EXPECT_GE(r.y1, fig.y2) << "text after the picture starts below it";
        else
            EXPECT_LE(r.y2, fig.y1) << "text before the picture stays above it";
    }

    XImage* img = grab();
    ASSERT_TRUE(img);
    long same = 0;
    for (int y = 0; y < pic.height; y++)
        for (int x = 0; x < pic.width; x++)
            same += rgbOf(img, fig.x1 + x, fig.y1 + y) == pic.at(x, y);
    XDestroyImage(img);
    EXPECT_EQ(same, (long)pic.width * pic.height);
    screenshot("inline-raster-logo");

    // An expose repaints the picture from its record, from the same cached object.
    void* object = cached(std::string("raster filename='") + kDebianGif + "'");
    ASSERT_TRUE(object);
    view->pdraw->clearWindow();
    view->_handleExpose(0, 0, view->layoutWidth, view->viewHeight, 0);
    pumpPending();
    img = grab();
    EXPECT_EQ(rgbOf(img, fig.x1 + 60, fig.y1 + 90), pic.at(60, 90));
    XDestroyImage(img);
    EXPECT_EQ(cached(std::string("raster filename='") + kDebianGif + "'"), object);
    EXPECT_EQ(cacheKeys().size(), 1u);
}

// Scrolled sideways, a picture moves with the text beside it: both are drawn at their content
// x less the offset.
TEST_F(BrowserInlineTest, PictureFollowsHorizontalScrolling)
{
    ASSERT_TRUE(build(std::string(kDtd) + "<doc><p>wide text</p><fig><p>after</p></doc>",
                      sheetWith(inlineStyle("FIG", "raster filename=grey.pgm") +
                                "<style name=\"DOC\"><width>1200</></style>\n")));
    figure("grey.pgm", pgm(40, 30, [](int y) { return y < 10 ? 0 : 160; }));
    ASSERT_TRUE(showOwn(400, 300, nullptr, BROWSER_HSCROLL));
    ASSERT_GT(view->contentWidth, view->layoutWidth);
    _BrowserGeomRec fig = inlineOf(firstOfType("fig"));
    EXPECT_EQ(view->hscroll(10), 10);
    ASSERT_TRUE(pump([&] { return view->flags & BROWSER_LAID_OUT; }));
    pumpPending();
    XImage* img = grab();
    unsigned long background = XGetPixel(img, 2, 2);
    EXPECT_EQ(rgbOf(img, fig.x1 - 10, fig.y1 + 5), 0ul);
    EXPECT_EQ(rgbOf(img, fig.x1 - 10 + 39, fig.y1 + 5), 0ul);
    EXPECT_EQ(XGetPixel(img, fig.x1 - 10 + 40, fig.y1 + 5), background);
    XDestroyImage(img);
}

// Five different pictures leave the four made last in the cache, the one made first evicted;
// a picture found again keeps its place. While the last entry is the active raster the cache
// holds five.
TEST_F(BrowserInlineTest, CacheKeepsTheFourMadeLast)
{
    ASSERT_TRUE(build(std::string(kDtd) + "<doc><p>pictures</p></doc>",
                      sheetWith(inlineStyle("FIG", "raster"))));
    for (char c = 'a'; c <= 'f'; c++)
        figure(std::string(1, c) + ".pgm", pgm(10, 10, [](int) { return 128; }));
    ASSERT_TRUE(showOwn());
    unsigned long eid = ETgetRoot(book);
    auto place = [&](char c) {
        int x = 25, y = 0, maxY = 0;
        int made = 0;
        std::string spec = std::string("filename=") + c + ".pgm";
        view->_renderInline("raster", spec.c_str(), eid, 100, &x, &y, &maxY, 0, 0, RENDER_MEASURE,
                            &made);
        EXPECT_EQ(made, 1) << c;
        EXPECT_EQ(y, 10) << "measured to the picture's height";
        return cached("raster " + spec);
    };
    void* a = place('a');
    place('b');
    place('c');
    place('d');
    EXPECT_EQ(place('a'), a) << "found again, not made again";
    EXPECT_EQ(cacheKeys(),
              (std::vector<std::string> {"raster filename=d.pgm", "raster filename=c.pgm",
                                         "raster filename=b.pgm", "raster filename=a.pgm"}));
    place('e');
    EXPECT_EQ(cacheKeys(),
              (std::vector<std::string> {"raster filename=e.pgm", "raster filename=d.pgm",
                                         "raster filename=c.pgm", "raster filename=b.pgm"}));
    // The oldest is the active raster: it stays, and the cache keeps five.
    view->activeRaster = (Raster*)cached("raster filename=b.pgm");
    place('f');
    EXPECT_EQ(cacheKeys().size(), 5u);
    EXPECT_EQ(cacheKeys().back(), "raster filename=b.pgm");
    view->activeRaster = nullptr;
}

// Elements naming the same picture share one object; each element with a custom object gets
// its own window from the owner, placed at its record, moved with the records and handed back
// when the object goes.
TEST_F(BrowserInlineTest, SharedPicturesAndOwnCustomWindows)
{
    ASSERT_TRUE(build(std::string(kDtd) +
                          "<doc><p>one</p><fig><p>two</p><fig><p>three</p><cust><p>four</p>"
                          "<cust><p>five</p></doc>",
                      sheetWith(inlineStyle("FIG", "raster filename=grey.pgm") +
                                inlineStyle("CUST", "custom kind=dial"))));
    figure("grey.pgm", pgm(30, 20, [](int) { return 90; }));
    procs = true;
    ASSERT_TRUE(showOwn());
    std::vector<_BrowserGeomRec> figs, custs;
    for (const _BrowserGeomRec& r : inlineRecords())
        (r.eid >= firstOfType("cust") ? custs : figs).push_back(r);
    ASSERT_EQ(figs.size(), 2u);
    ASSERT_EQ(custs.size(), 2u);
    EXPECT_EQ(figs[0].y2 - figs[0].y1, 20);
    EXPECT_EQ(figs[1].y2 - figs[1].y1, 20);
    ASSERT_EQ(created.size(), 2u) << "one custom object per element";
    EXPECT_EQ(created[0].spec, "kind=dial");
    EXPECT_EQ(cacheKeys(),
              (std::vector<std::string> {"custom kind=dial ceid=" + std::to_string(custs[1].eid),
                                         "custom kind=dial ceid=" + std::to_string(custs[0].eid),
                                         "raster filename=grey.pgm"}));
    for (size_t i = 0; i < 2; i++) {
        int x, y, w, h;
        created[i].window->getGeometry(&x, &y, &w, &h);
        EXPECT_EQ(x, custs[i].x1);
        EXPECT_EQ(y, custs[i].y1);
        EXPECT_EQ(custs[i].x2 - custs[i].x1, w);
        EXPECT_EQ(custs[i].y2 - custs[i].y1, h);
    }

    // A line down moves the records and the windows with them.
    scroll(4);
    ASSERT_FALSE(inlineRecords().empty());
    for (const _BrowserGeomRec& r : inlineRecords()) {
        if (r.eid < firstOfType("cust"))
            continue;
        WinObj* window = created[r.eid == custs[0].eid ? 0 : 1].window;
        int x, y, w, h;
        window->getGeometry(&x, &y, &w, &h);
        EXPECT_EQ(y, r.y1);
    }
    // A fresh layout asks the owner to reposition its cached objects.
    view->rebuild();
    pumpPending();
    view->redraw();
    pumpPending();
    EXPECT_GE(repositioned.size(), 2u);
    EXPECT_EQ(created.size(), 2u);

    // The objects go with their view; the owner is not told then.
    delete view;
    view = nullptr;
    EXPECT_TRUE(removed.empty());
}

// Figures whose files are missing, broken or refused report the file with 2000 and leave a line
// with its name; an object of an unknown kind draws nothing and leaves a record of no extent; the
// text after them is laid out as usual.
TEST_F(BrowserInlineTest, MissingBrokenAndRefusedFiles)
{
    ASSERT_TRUE(build(std::string(kDtd) +
                          "<doc><p>start</p><fig><pic n=1><txt><bad><vec><odd><p>end</p></doc>",
                      sheetWith(inlineStyle("FIG", "raster filename=missing.pgm") +
                                inlineStyle("PIC", "raster filename=broken.pgm") +
                                inlineStyle("TXT", "text filename='../own.src'") +
                                inlineStyle("BAD", "raster filename=/etc/hostname") +
                                inlineStyle("VEC", "vector filename=broken.pgm") +
                                inlineStyle("ODD", "sound filename=broken.pgm"))));
    // A picture header without a size.
    figure("broken.pgm", "P5\nbroken\n");
    ASSERT_TRUE(showOwn());
    std::vector<_BrowserGeomRec> objects = inlineRecords();
    ASSERT_EQ(objects.size(), 6u);
    for (const _BrowserGeomRec& r : objects)
        EXPECT_EQ(r.y2 > r.y1, r.eid != firstOfType("odd")) << "element " << r.eid;
    EXPECT_EQ(inlineOf(firstOfType("odd")).x2, inlineOf(firstOfType("odd")).x1);
    std::vector<std::string> reported = texts(2000);
    auto mentions = [&](const std::string& part) {
        return std::count_if(reported.begin(), reported.end(), [&](const std::string& t) {
            return t.find(part) != std::string::npos;
        });
    };
    EXPECT_EQ(mentions("figures/missing.pgm"), 1);
    EXPECT_EQ(mentions("figures/broken.pgm"), 2); // the raster and the vector picture
    EXPECT_EQ(mentions("../own.src"), 1);
    EXPECT_EQ(mentions("/etc/hostname"), 1);
    EXPECT_TRUE(cacheKeys().empty());
    bool endShown = false;
    for (const _BrowserGeomRec& r : textRecords())
        endShown = endShown || r.eid > firstOfType("odd");
    EXPECT_TRUE(endShown);
}

// A picture, text or vector picture whose file is no file the viewer can read is reported once
// with the file and the reason, under the figures' own name, and leaves a line of ink with its
// name where it would stand; the text after it is laid out below.
TEST_F(BrowserInlineTest, AFigureThatCannotBeReadIsReportedWithItsReasonAndLeavesItsName)
{
    ASSERT_TRUE(build(std::string(kDtd) + "<doc><p>start</p><fig><txt><vec><p>end</p></doc>",
                      sheetWith(inlineStyle("FIG", "raster filename=f.gif") +
                                inlineStyle("TXT", "text filename=f.txt") +
                                inlineStyle("VEC", "vector filename=f.cgm"))));
    const std::string figures = dir.path() + "/books/own/figures/";
    fs::create_directories(figures);
    const char* names[] = {"f.gif", "f.txt", "f.cgm"};
    struct Case {
        const char* what;
        std::function<void(const std::string&)> plant;
        const char* reason; // null: the reader's own, that it holds nothing of its kind
    } cases[] = {
        {"a named pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
         "is a named pipe"},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, "is a folder"},
        {"a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "is a device"},
        {"a sparse file of 8 GB",
         [](const std::string& p) {
             std::ofstream(p).close();
             ASSERT_EQ(truncate(p.c_str(), 8ll << 30), 0);
         },
         nullptr},
        {"NULs", [](const std::string& p) { std::ofstream(p) << std::string(4096, '\0'); },
         nullptr},
        {"missing", [](const std::string&) {}, "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        delete view;
        view = nullptr;
        reports.clear();
        packages.clear();
        for (const char* name : names) {
            fs::remove_all(figures + name);
            c.plant(figures + name);
        }
        ASSERT_TRUE(showOwn());
        std::vector<std::string> reported = texts(2000);
        EXPECT_EQ(reported.size(), 3u);
        XImage* img = grab();
        unsigned long background = XGetPixel(img, 2, 2);
        for (const char* type : {"fig", "txt", "vec"}) {
            _BrowserGeomRec r = inlineOf(firstOfType(type));
            EXPECT_GT(r.y2, r.y1) << type;
            EXPECT_GT(inked(img, 0, r.y1, view->layoutWidth, r.y2, background), 50) << type;
        }
        XDestroyImage(img);
        for (const char* name : names) {
            std::string path = figures + name;
            int found = 0;
            for (const std::string& text : reported)
                if (text.find(path + ": ") != std::string::npos) {
                    ++found;
                    if (c.reason)
                        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
                    else
                        EXPECT_TRUE(text.find("holds no") != std::string::npos ||
                                    text.find("larger than") != std::string::npos)
                            << text;
                }
            EXPECT_EQ(found, 1) << path;
        }
        for (size_t i = 0; i < reports.size(); i++)
            if (reports[i].first == 2000)
                EXPECT_EQ(packages[i], "Figure") << reports[i].second;
    }
    for (const char* name : names)
        fs::remove_all(figures + name);
}

class TextFileTest : public BrowserInlineTest {
protected:
    // A file of 80 words between two paragraphs, shown.
    void SetUp() override
    {
        BrowserInlineTest::SetUp();
        ASSERT_TRUE(build(std::string(kDtd) + "<doc><p>before</p><txt><p>after</p></doc>",
                          sheetWith(inlineStyle("TXT", "text filename=notes.txt"))));
        std::string words;
        for (int i = 0; i < 80; i++)
            words += "noteword ";
        figure("notes.txt", words + "\n");
        ASSERT_TRUE(showOwn());
    }
};

// A text file is laid out in the element's style as if it were its text: ink where its record
// stands, no text records of its own, and the text after it below.
TEST_F(TextFileTest, LaidOutInPlace)
{
    _BrowserGeomRec txt = inlineOf(firstOfType("txt"));
    EXPECT_GE(txt.y2 - txt.y1, 3 * 16) << "the file's words fill several lines";
    for (const _BrowserGeomRec& r : textRecords())
        EXPECT_NE(r.eid, firstOfType("txt"));
    XImage* img = grab();
    unsigned long background = XGetPixel(img, 2, 2);
    EXPECT_GT(inked(img, 25, txt.y1, view->layoutWidth - 25, txt.y2, background), 500);
    XDestroyImage(img);
    int after = 0;
    for (const _BrowserGeomRec& r : textRecords()) {
        if (r.eid > firstOfType("txt") && ++after) {
            EXPECT_GE(r.y1 + 2, txt.y2);
        }
    }
    EXPECT_EQ(after, 1);
}

// A line up from the text below a text file shows the file again, whole, and the next line up
// goes on above it.
TEST_F(TextFileTest, LineUpShowsItWhole)
{
    const unsigned long txt = firstOfType("txt");
    const std::pair<unsigned long, long> start = firstLine();
    view->moveToElement(txt + 1, 1, 1);
    pumpPending();
    ASSERT_GT(view->top.eid, txt);
    scroll(3);
    EXPECT_EQ(view->top.eid, txt);
    _BrowserGeomRec shown = inlineOf(txt);
    EXPECT_EQ(shown.y1, 0);
    EXPECT_GE(shown.y2, 3 * 16);
    for (int i = 0; i < 3 && firstLine() != start; i++)
        scroll(3);
    EXPECT_EQ(firstLine(), start);
}

// An equation typeset by TeX is drawn at the pen: a black square of 40 points.
TEST_F(BrowserInlineTest, EquationDrawn)
{
    TempDir tex;
    std::string dvi = typeset(tex, "eq",
                              "\\setbox0=\\hbox{\\vrule width 40pt height 40pt depth 0pt}"
                              "\\shipout\\box0");
    ASSERT_FALSE(dvi.empty());
    ASSERT_TRUE(build(std::string(kDtd) + "<doc><p>before</p><eq><p>after</p></doc>",
                      sheetWith(inlineStyle("EQ", "equation filename=eq.dvi"))));
    figure("eq.dvi", readFile(dvi));
    ASSERT_TRUE(showOwn());
    EXPECT_TRUE(texts(2000).empty());
    _BrowserGeomRec eq = inlineOf(firstOfType("eq"));
    int side = eq.y2 - eq.y1;
    EXPECT_GE(side, 30);
    EXPECT_GE(eq.x2 - eq.x1, 30);
    XImage* img = grab();
    unsigned long background = XGetPixel(img, 2, 2);
    EXPECT_GT(inked(img, eq.x1, eq.y1, eq.x2, eq.y2, background), (side - 4) * (side - 4) * 8 / 10);
    XDestroyImage(img);
    screenshot("inline-equation");
    EXPECT_TRUE(cached("equation filename=eq.dvi"));
}

// An equation without a file or a target is the element's own data: the DVI that the book
// compiler had TeX make of its markup.
TEST_F(BrowserInlineTest, EquationFromTheElementsOwnData)
{
    // The compiler runs the build's jqrtex.
    std::string path = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", (std::string(VORDIX_BINARY_DIR) + ":" + path).c_str(), 1);
    bool built =
        build("<!DOCTYPE doc [ <!ELEMENT doc - - (p|f)+> <!ELEMENT p - - (#PCDATA)>"
              " <!ELEMENT f - - (#PCDATA|sup)*> <!ELEMENT sup - - (#PCDATA)> ]>\n"
              "<doc><p>before</p><f>E=mc<sup>2</sup></f><p>after</p></doc>\n",
              sheetWith(inlineStyle("F", "equation size=display") +
                        "<style name=\"SUP\"><hide>all</></style>\n"),
              {"-k", dir.write("control", "<control tag=f converter=jqr-eqn options=iso>")});
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(built);
    const unsigned long f = firstOfType("f");
    ASSERT_TRUE(ETgetAllNData(book, f, nullptr, nullptr, nullptr));
    ASSERT_TRUE(showOwn());
    EXPECT_TRUE(texts(2000).empty());
    _BrowserGeomRec eq = inlineOf(f);
    EXPECT_GT(eq.y2 - eq.y1, 5);
    EXPECT_GT(eq.x2 - eq.x1, 20);
    XImage* img = grab();
    unsigned long background = XGetPixel(img, 2, 2);
    EXPECT_GT(inked(img, eq.x1, eq.y1, eq.x2, eq.y2, background), 20);
    XDestroyImage(img);
    screenshot("inline-equation-own-data");
    EXPECT_TRUE(cached("equation size=display ceid=" + std::to_string(f)));
}

// A style whose inline field names the kind alone ("equation") draws the element's own
// equation, in a line of text and as a display alike; each element keeps its own equation, and
// each is drawn as wide as the equation made of its data measures.
TEST_F(BrowserInlineTest, EquationNamedAloneDrawnInlineAndDisplayed)
{
    std::string path = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", (std::string(VORDIX_BINARY_DIR) + ":" + path).c_str(), 1);
    bool built =
        build("<!DOCTYPE doc [ <!ELEMENT doc - - (p|d)+> <!ELEMENT p - - (#PCDATA|f)*>"
              " <!ELEMENT (f|d) - - (#PCDATA|sup)*> <!ELEMENT sup - - (#PCDATA)> ]>\n"
              "<doc><p>Inline before <f>a+b</f> and after</p><d>E=mc<sup>2</sup></d>"
              "<p>below</p></doc>\n",
              sheetWith("<style name=\"F\"><inline>equation</></style>\n"
                        "<style name=\"D\"><inline>equation</><break-before>line</>"
                        "<break-after>line</></style>\n"
                        "<style name=\"SUP\"><hide>all</></style>\n"),
              {"-k", dir.write("control", "<control tag=f converter=jqr-eqn options=iso>\n"
                                          "<control tag=d converter=jqr-eqn options=iso>\n")});
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(built);
    ASSERT_TRUE(showOwn());
    EXPECT_TRUE(texts(2000).empty());
    XImage* img = grab();
    unsigned long background = XGetPixel(img, 2, 2);
    std::vector<int> widths;
    for (const char* type : {"f", "d"}) {
        SCOPED_TRACE(type);
        const unsigned long eid = firstOfType(type);
        _Bio* data = nullptr;
        long start = 0;
        int length = 0;
        ASSERT_TRUE(ETgetAllNData(book, eid, &data, &start, &length));
        Eqn own(pg, fonts, colors);
        ASSERT_EQ(own.loadRegion(data, start, length), 0);
        int w = 0, h = 0;
        own.render(nullptr, 12, 0, 0, 600, &w, &h);
        _BrowserGeomRec eq = inlineOf(eid);
        EXPECT_GT(w, 5);
        EXPECT_EQ(eq.x2 - eq.x1, w);
        EXPECT_GT(eq.y2, eq.y1);
        EXPECT_GT(inked(img, eq.x1, eq.y1, eq.x2, eq.y2, background), 10);
        EXPECT_TRUE(cached("equation  ceid=" + std::to_string(eid)));
        widths.push_back(w);
    }
    XDestroyImage(img);
    screenshot("inline-equation-named-alone");
    EXPECT_NE(widths[0], widths[1]);
}

// A vector picture that measures 60 pixels and paints its rectangle, standing in for a loaded
// CGM picture.
class SquarePicture : public Cgm {
public:
    SquarePicture() : Cgm(nullptr, nullptr, nullptr) { }
    int render(Pdraw* target, int x, int y, int width, int, int clipX, int clipY, int clipWidth,
               int clipHeight) override
    {
        calls.push_back({target != nullptr, x, y, width, clipX, clipY, clipWidth, clipHeight});
        if (target)
            target->fillRect(x, y, x + 60, y + 60);
        return 60;
    }
    struct Call {
        bool drawn;
        int x, y, width, clipX, clipY, clipWidth, clipHeight;
    };
    std::vector<Call> calls;
};

// A vector picture is drawn at the pen across the box and the pen moves below it; a repaint
// after an expose draws it only inside the exposed area.
TEST_F(BrowserInlineTest, VectorPictureDrawnThroughTheView)
{
    ASSERT_TRUE(build(std::string(kDtd) + "<doc><p>before</p><vec><p>after</p></doc>",
                      sheetWith(inlineStyle("VEC", "vector filename=pic.cgm"))));
    // The stand-in reads no file: a loaded picture is put where the view looks for it.
    XtVaSetValues(shell, XmNwidth, 640, XmNheight, 480, nullptr);
    view = new Browser(pg, fonts, colors, (char*)"view", top, 0);
    XtManageChild(view->widget);
    SquarePicture* picture = new SquarePicture; // the view's cache owns it
    view->_cacheInline("vector filename=pic.cgm", picture);
    ASSERT_TRUE(
        view->init(book, ETgetRoot(book), sheet, this, onTop, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(show(view->drawArea->widget) && settle());
    _BrowserGeomRec vec = inlineOf(firstOfType("vec"));
    EXPECT_EQ(vec.y2 - vec.y1, 60);
    ASSERT_FALSE(picture->calls.empty());
    const SquarePicture::Call& drawn = picture->calls.back();
    EXPECT_TRUE(drawn.drawn);
    EXPECT_EQ(drawn.x, vec.x1);
    EXPECT_EQ(drawn.y, vec.y1);
    EXPECT_EQ(drawn.width, vec.x2 - vec.x1);
    XImage* img = grab();
    unsigned long background = XGetPixel(img, 2, 2);
    EXPECT_EQ(inked(img, vec.x1, vec.y1, vec.x1 + 60, vec.y1 + 60, background), 60 * 60);
    XDestroyImage(img);
    screenshot("inline-vector");
    int after = 0;
    for (const _BrowserGeomRec& r : textRecords()) {
        if (r.eid > firstOfType("vec") && ++after) {
            EXPECT_GE(r.y1 + 2, vec.y2);
        }
    }
    EXPECT_EQ(after, 1);

    view->_handleExpose(10, vec.y1 + 5, 100, 20, 0);
    pumpPending();
    const SquarePicture::Call& exposed = picture->calls.back();
    EXPECT_EQ(exposed.clipX, 10);
    EXPECT_EQ(exposed.clipY, vec.y1 + 5);
    EXPECT_EQ(exposed.clipWidth, 100);
    EXPECT_EQ(exposed.clipHeight, 20);
}

// A CGM figure that plotutils wrote is drawn in place by the CGM view: its box keeps the
// picture's aspect at the inline's width, and its lines are ink inside it.
TEST_F(BrowserInlineTest, CgmFigureDrawnInPlace)
{
    if (access("/usr/bin/graph", X_OK) != 0)
        GTEST_SKIP() << "plotutils is not installed";
    ASSERT_TRUE(build(std::string(kDtd) + "<doc><p>before</p><vec><p>after</p></doc>",
                      sheetWith(inlineStyle("VEC", "vector filename=plot.cgm"))));
    std::string data = figure("d.txt", "0 0\n1 1\n2 4\n3 9\n4 16\n");
    setenv("CGM_ENCODING", "binary", 1);
    setenv("CGM_MAX_VERSION", "1", 1);
    SpawnStreams streams;
    streams.inputFile = "/dev/null";
    streams.outputFile = figure("plot.cgm", "");
    streams.quietErrors = true;
    ASSERT_EQ(runProgramStatus({"graph", "-T", "cgm", "-C", data}, streams), 0);
    ASSERT_TRUE(showOwn());
    EXPECT_TRUE(texts(2000).empty());
    _BrowserGeomRec vec = inlineOf(firstOfType("vec"));
    int width = vec.x2 - vec.x1, height = vec.y2 - vec.y1;
    ASSERT_GT(width, 100);
    // plotutils pages are square.
    EXPECT_NEAR(height, width, 1);
    // The picture's background is white; its lines are neither white nor the page's grey.
    XImage* img = grab();
    unsigned long page = rgbOf(img, 2, 2);
    int ink = 0, white = 0;
    for (int y = vec.y1; y < std::min(vec.y2, img->height); y++)
        for (int x = vec.x1; x < std::min(vec.x2, img->width); x++) {
            unsigned long rgb = rgbOf(img, x, y);
            white += rgb == 0xffffff;
            ink += rgb != 0xffffff && rgb != page;
        }
    EXPECT_GT(white, width * 100);
    EXPECT_GT(ink, 500);
    EXPECT_LT(ink, width * height / 8);
    XDestroyImage(img);
    screenshot("inline-cgm");
    EXPECT_NE(cached("vector filename=plot.cgm"), nullptr);
}

} // namespace

namespace {

// Paging down over a picture three windows tall shows it in steps of seven eighths of the
// window, each step showing the rows the top position's offset names; paging up walks back
// through it to the same top.
class TallPictureTest : public BrowserInlineTest {
protected:
    // A picture three windows tall between two paragraphs, row y in the grey y % 256.
    void SetUp() override
    {
        BrowserInlineTest::SetUp();
        ASSERT_TRUE(
            build(std::string(kDtd) + "<doc><p>intro</p><fig><p>after the picture</p></doc>",
                  sheetWith(inlineStyle("FIG", "raster filename=tall.pgm"))));
        figure("tall.pgm", pgm(100, height, [](int y) { return y % 256; }));
        ASSERT_TRUE(showOwn(640, 480));
    }
    // The grey of the picture's column at a window row.
    int greyAt(int row)
    {
        XImage* img = grab();
        unsigned long grey = rgbOf(img, inlineOf(firstOfType("fig")).x1 + 50, row) & 0xff;
        XDestroyImage(img);
        return (int)grey;
    }
    const int height = 1500;
};

TEST_F(TallPictureTest, PagedDownAndUp)
{
    const int vh = view->viewHeight, page = vh - vh / 8;
    const unsigned long fig = firstOfType("fig");
    const std::pair<unsigned long, long> start = firstLine();
    const _BrowserGeomRec startTop = view->top;
    const int figTop = inlineOf(fig).y1;
    ASSERT_GT(figTop, 0);

    std::vector<long> down;
    for (int step = 0; step < 6 && (down.empty() || view->top.kind == RENDER_INLINE); step++) {
        scroll(2);
        if (view->top.kind != RENDER_INLINE)
            break;
        ASSERT_EQ(view->top.eid, fig);
        down.push_back(view->top.offset);
        EXPECT_EQ(greyAt(0), (int)(view->top.offset % 256)) << "offset " << view->top.offset;
        EXPECT_EQ(greyAt(100), (int)((view->top.offset + 100) % 256));
    }
    ASSERT_EQ(down.size(), 3u);
    EXPECT_EQ(down[0], vh - figTop - vh / 8);
    EXPECT_EQ(down[1], down[0] + page);
    EXPECT_EQ(down[2], down[1] + page);
    EXPECT_GT(view->top.eid, fig) << "the fourth page shows the text after the picture";
    screenshot("inline-tall-after");

    // Back up: the picture's end with an eighth of the page repeated, then a page at a time,
    // then the top the view started from.
    std::vector<long> up;
    for (int step = 0; step < 6 && firstLine() != start; step++) {
        scroll(1);
        if (view->top.kind == RENDER_INLINE) {
            up.push_back(view->top.offset);
            EXPECT_EQ(greyAt(0), (int)(view->top.offset % 256));
        }
    }
    ASSERT_EQ(up.size(), 3u);
    EXPECT_EQ(up[0], height + 1 + vh / 8 - vh);
    EXPECT_EQ(up[1], up[0] - page);
    EXPECT_EQ(up[2], up[1] - page);
    EXPECT_EQ(firstLine(), start);
    EXPECT_EQ(view->top.eid, startTop.eid);
    EXPECT_EQ(view->top.offset, startTop.offset);
}

// A line down into the picture scrolls it by 24 pixels a step, a line up back; a line up from
// the text below it shows its last 24 pixels.
TEST_F(TallPictureTest, LinesMoveThroughIt)
{
    const unsigned long fig = firstOfType("fig");
    const std::pair<unsigned long, long> start = firstLine();
    scroll(4);
    ASSERT_EQ(view->top.kind, RENDER_INLINE);
    ASSERT_EQ(view->top.offset, 0);
    for (long offset = 24; offset <= 72; offset += 24) {
        scroll(4);
        EXPECT_EQ(view->top.eid, fig);
        EXPECT_EQ(view->top.offset, offset);
        EXPECT_EQ(greyAt(0), (int)offset);
    }
    for (long offset = 48; offset >= 0; offset -= 24) {
        scroll(3);
        EXPECT_EQ(view->top.offset, offset);
        EXPECT_EQ(greyAt(0), (int)offset);
    }
    scroll(3);
    EXPECT_EQ(firstLine(), start);

    for (int i = 0; i < 4 && view->top.eid <= fig; i++)
        scroll(2);
    ASSERT_GT(view->top.eid, fig);
    scroll(3);
    EXPECT_EQ(view->top.eid, fig);
    EXPECT_EQ(view->top.offset, height - 24);
    EXPECT_EQ(greyAt(0), (height - 24) % 256);
    EXPECT_EQ(greyAt(23), (height - 1) % 256);
}

// Of two 8-bit pictures on the screen the upper one is active; when a line down drops the
// upper one's record, the state passes to the one below. (The shared test screen is 24 bits
// deep, so the pictures are marked 8-bit once made.)
TEST_F(BrowserInlineTest, ActiveRasterPassesToTheNextBelow)
{
    std::string body = "<doc><p>one</p><fig><p>two</p><pic><p>three</p>";
    for (int i = 0; i < 60; i++)
        body += "<p>filler line " + std::to_string(i) + "</p>";
    ASSERT_TRUE(build(std::string(kDtd) + body + "</doc>",
                      sheetWith(inlineStyle("FIG", "raster filename=a.pgm") +
                                inlineStyle("PIC", "raster filename=b.pgm"))));
    figure("a.pgm", pgm(30, 20, [](int) { return 60; }));
    figure("b.pgm", pgm(30, 20, [](int) { return 200; }));
    ASSERT_TRUE(showOwn());
    Raster* upper = (Raster*)cached("raster filename=a.pgm");
    Raster* lower = (Raster*)cached("raster filename=b.pgm");
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(view->activeRaster, nullptr) << "no 8-bit picture on a 24-bit screen";
    upper->depth = lower->depth = 8;
    view->rebuild();
    view->redraw();
    pumpPending();
    EXPECT_EQ(view->activeRaster, upper);
    ASSERT_TRUE(view->activeRasterRec);
    EXPECT_EQ(view->activeRasterRec->eid, firstOfType("fig"));

    // Dropping the active record passes the state on, without a new layout.
    view->_deleteFromTree(view->activeRasterRec);
    EXPECT_EQ(view->activeRaster, lower);
    ASSERT_TRUE(view->activeRasterRec);
    EXPECT_EQ(view->activeRasterRec->eid, firstOfType("pic"));

    // So does a line down that scrolls the upper one away.
    view->rebuild();
    view->redraw();
    pumpPending();
    ASSERT_EQ(view->activeRaster, upper);
    for (int i = 0; i < 4 && view->activeRaster == upper; i++)
        scroll(4);
    EXPECT_EQ(view->activeRaster, lower);
    ASSERT_TRUE(view->activeRasterRec);
    EXPECT_EQ(view->activeRasterRec->eid, firstOfType("pic"));
    for (const _BrowserGeomRec& r : inlineRecords())
        EXPECT_NE(r.eid, firstOfType("fig")) << "the upper picture has left the window";
}

} // namespace
