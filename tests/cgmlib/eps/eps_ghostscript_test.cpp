// CGM pictures of plotutils and gnuplot written as EPS by the zoom view's print driver and
// checked by Ghostscript (parse and bounding box, grey rendering against the model's object
// bounds, text extraction) and epstool (the EPSI preview against a 1-bit rendering).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "cgmlib/cgmi/cgm_fixture.h"
#include "cgmlib/eps/zv_print.h"
#include "cgmlib/meta/meta.h"
#include "cgmlib/zv/zv.h"
#include "support/NetpbmHeader.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

using namespace cgm;

namespace {

// Prints pictures of generated CGM files as EPS and lets Ghostscript and epstool judge the result.
// make_cgm() creates the files, print_all() opens each through meta and zv and writes one document
// per picture, and Printed carries the object rectangles along, scaled by to_document() to the
// 550-point page. Ghostscript's output comes back as a report, a text or a Raster, which the tests
// compare with those rectangles, with the preview bitmap or with the original strings. Rasters
// count rows from the top and documents count y from the bottom, so the comparison with the
// rectangles turns y over.
bool have(const char* program)
{
    return access((std::string("/usr/bin/") + program).c_str(), X_OK) == 0;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool make_cgm(const std::vector<std::string>& argv, const std::string& out, int version)
{
    // Set in the test process itself for the child to inherit; the values stay after the call, so
    // each call sets both anew.
    setenv("CGM_ENCODING", "binary", 1);
    setenv("CGM_MAX_VERSION", std::to_string(version).c_str(), 1);
    SpawnStreams s;
    s.inputFile = "/dev/null";
    s.outputFile = out;
    s.quietErrors = true;
    return runProgramStatus(argv, s) == 0;
}

// A grey raster, row 0 at the top.
struct Raster {
    int width = 0, height = 0;
    std::vector<uint8_t> grey; // 0 black .. 255 white
    bool ink(int x, int y) const
    {
        // A point off the raster has no ink, which lets callers search around the edges without
        // bounds checks of their own.
        return x >= 0 && y >= 0 && x < width && y < height && grey[size_t(y * width + x)] < 128;
    }
};

// A grey raster of Ghostscript's pgmraw device.
Raster read_pgm(const std::string& path)
{
    Raster r;
    std::ifstream in(path, std::ios::binary);
    NetpbmHeader head = readNetpbmHeader(in);
    const std::string& magic = head.magic;
    r.width = head.width;
    r.height = head.height;
    if (!in || magic != "P5" || r.width <= 0 || r.height <= 0)
        return Raster();
    r.grey.resize(size_t(r.width) * size_t(r.height));
    in.read(reinterpret_cast<char*>(r.grey.data()), std::streamsize(r.grey.size()));
    return r;
}

// Runs Ghostscript; what it reports on standard error goes to `report` when given.
int ghostscript(const std::vector<std::string>& args, std::string* report = nullptr)
{
    std::vector<std::string> argv = {"gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-q"};
    argv.insert(argv.end(), args.begin(), args.end());
    TempDir dir;
    SpawnStreams s;
    s.errorFile = dir.file("stderr");
    std::string out;
    s.output = &out;
    int status = runProgramStatus(argv, s);
    // Standard output comes first and standard error after it; the file is read here because it
    // lies in the directory of this call.
    if (report)
        *report = out + read_file(s.errorFile);
    return status;
}

// The picture of one view printed into a file.
struct Printed {
    std::string eps;
    cl_rect ext; // the view's visible extent
    std::vector<cl_rect> boxes; // primitives' bounding rectangles in document units
};

cl_rect to_document(const cl_rect& r, const cl_rect& ext)
{
    // The longer side of the extent becomes 550 points. With ext (100, 0)-(1200, 550) the factor
    // is 550 / 1100 = 0.5, and a rectangle (300, 50)-(500, 150) becomes (100, 25)-(200, 75).
    double s = 550 / std::fmax(ext.x2 - ext.x1, ext.y2 - ext.y1);
    return {(r.x1 - ext.x1) * s, (r.y1 - ext.y1) * s, (r.x2 - ext.x1) * s, (r.y2 - ext.y1) * s};
}

// Prints every picture of a CGM file to its own EPS.
std::vector<Printed> print_all(const std::string& cgm_file, const TempDir& dir, int preview)
{
    std::vector<Printed> out;
    FILE* f = std::fopen(cgm_file.c_str(), "rb");
    cgm_metafile* meta = meta_create(f);
    zv* view = zv_create(meta);
    // The first picture is the one the new view shows, so it is printed without being selected;
    // the count is asked from the second round on, and the break ends the loop.
    for (int n = 1;; n++) {
        if (n > 1) {
            if (n > meta_get_num_pict(meta, 0))
                break;
            zv_set_pict_num(view, n);
        }
        Printed p;
        // Names carry only the picture number, so callers that print several files give each its
        // own directory.
        p.eps = dir.file(std::to_string(n) + (preview ? ".eps" : ".ps"));
        FILE* o = std::fopen(p.eps.c_str(), "wb");
        // EXPECT and not ASSERT, since ASSERT needs a function that returns void.
        EXPECT_EQ(zv_print(view, o, preview, 0), 1);
        std::fclose(o);
        zv_get_ext_rect(view, &p.ext);
        for (cl_item* it = view->pict ? view->pict->objects->first : nullptr; it; it = it->next) {
            auto* obj = static_cast<cgm_obj*>(it->data);
            if (obj->obj_class == CGM_OBJ_PRIMITIVE && obj->brect_valid)
                p.boxes.push_back(to_document(obj->brect, p.ext));
        }
        out.push_back(p);
    }
    // Taken down in the reverse order of creation: the view was made from the metafile, and the
    // metafile from the open stream.
    zv_destroy(view);
    meta_destroy(meta);
    std::fclose(f);
    return out;
}

// The bitmap of an EPSI preview section ("%%BeginPreview: w h 1 lines", then lines of
// "% " and hex, 1 black, rows from the top).
Raster read_preview(const std::string& section)
{
    Raster r;
    int depth = 0, count = 0;
    if (std::sscanf(section.c_str(), "%%%%BeginPreview: %d %d %d %d", &r.width, &r.height, &depth,
                    &count) != 4 ||
        depth != 1)
        return Raster();
    // Starts white and only set bits are made black, so ink() reads preview and rendering alike.
    r.grey.assign(size_t(r.width) * size_t(r.height), 255);
    std::istringstream in(section);
    std::string line;
    std::getline(in, line);
    // Rows fill whole bytes: a width of 550 takes 69 bytes, that is 138 hex digits after the two
    // characters of the comment prefix.
    int bytes_per_row = (r.width + 7) / 8;
    for (int y = 0; y < r.height && std::getline(in, line); y++) {
        if (line.size() < 2 + 2 * size_t(bytes_per_row))
            return Raster();
        for (int x = 0; x < r.width; x++) {
            // The leftmost pixel is the high bit. For x = 10 the byte is number 1, its digits
            // start at position 4, and the bit tested is 7 - 2 = 5.
            int byte = std::stoi(line.substr(2 + size_t(x / 8) * 2, 2), nullptr, 16);
            if ((byte >> (7 - x % 8)) & 1)
                r.grey[size_t(y * r.width + x)] = 0;
        }
    }
    return r;
}

bool near_a_box(const std::vector<cl_rect>& boxes, double x, double y, double margin)
{
    for (const cl_rect& b : boxes)
        if (x >= b.x1 - margin && x <= b.x2 + margin && y >= b.y1 - margin && y <= b.y2 + margin)
            return true;
    return false;
}

class EpsOfRealCgm : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have("gs") || !have("graph") || !have("pic2plot"))
            GTEST_SKIP() << "Ghostscript or plotutils is not installed";
        std::string data = dir.write("data.txt", "0 0\n1 1\n2 4\n3 9\n4 16\n");
        std::string pic =
            dir.write("p.pic", ".PS\nbox \"one\"\n.PE\n.PS\ncircle \"two\"\narrow\n.PE\n");
        struct Source {
            std::string name;
            std::vector<std::string> argv;
            int version;
        } sources[] = {
            {"graph1", {"graph", "-T", "cgm", "-C", "-L", "Squares", data}, 1},
            {"graph3", {"graph", "-T", "cgm", "-C", "-S", "3", data}, 3},
            {"pic1", {"pic2plot", "-T", "cgm", pic}, 1},
            {"pic3", {"pic2plot", "-T", "cgm", pic}, 3},
        };
        for (const Source& s : sources) {
            std::string out = dir.file(s.name + ".cgm");
            ASSERT_TRUE(make_cgm(s.argv, out, s.version)) << s.name;
            files.push_back(out);
        }
        // gnuplot is optional: without it the tests run on the four plotutils files.
        if (have("gnuplot")) {
            std::string out = dir.file("gp.cgm");
            std::string script = dir.write(
                "p.gp", "set terminal cgm\nset output '" + out +
                            "'\nset xrange [0:4]\nplot x*x with lines, sin(x) with points\n");
            ASSERT_TRUE(make_cgm({"gnuplot", script}, dir.file("gp.out"), 1));
            files.push_back(out);
        }
    }
    TempDir dir;
    std::vector<std::string> files;
};

TEST_F(EpsOfRealCgm, GhostscriptParsesEveryDocumentInsideItsBoundingBox)
{
    int documents = 0;
    for (const std::string& file : files) {
        TempDir out;
        for (const Printed& p : print_all(file, out, 1)) {
            std::string report;
            ASSERT_EQ(ghostscript({"-sDEVICE=bbox", p.eps}, &report), 0) << file;
            EXPECT_EQ(report.find("Error"), std::string::npos) << file << report;
            double x1, y1, x2, y2;
            size_t at = report.find("%%HiResBoundingBox:");
            ASSERT_NE(at, std::string::npos) << report;
            ASSERT_EQ(std::sscanf(report.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &x1,
                                  &y1, &x2, &y2),
                      4);
            EXPECT_GE(x1, 0) << file;
            EXPECT_GE(y1, 0) << file;
            EXPECT_LE(x2, 550) << file;
            EXPECT_LE(y2, 550) << file;
            documents++;
        }
    }
    // Without gnuplot there are six: one picture from each graph file and two from each pic2plot
    // file.
    EXPECT_GE(documents, 6);
}

TEST_F(EpsOfRealCgm, InkLiesWhereTheObjectBoundsSay)
{
    for (const std::string& file : files) {
        TempDir out;
        for (const Printed& p : print_all(file, out, 1)) {
            std::string pgm = out.file("r.pgm");
            // At 72 dpi a pixel is one point, so the 550-point page becomes 550 pixels and boxes
            // can be compared with pixels directly.
            ASSERT_EQ(ghostscript({"-dEPSCrop", "-r72", "-sDEVICE=pgmraw", "-o", pgm, p.eps}), 0);
            Raster r = read_pgm(pgm);
            ASSERT_EQ(r.width, 550) << file;
            ASSERT_EQ(r.height, 550) << file;
            // Ink outside every object's rectangle (a few points for line widths and the
            // difference between the stroke-font boxes and the printer's fonts).
            long ink = 0, stray = 0;
            for (int y = 0; y < r.height; y++)
                for (int x = 0; x < r.width; x++)
                    if (r.ink(x, y)) {
                        ink++;
                        // Pixel centres are compared: row 0 from the top lies at y = 549.5, and
                        // the row y at 550 - (y + 0.5).
                        stray += !near_a_box(p.boxes, x + 0.5, 549.5 - y, 6);
                    }
            ASSERT_GT(ink, 50) << file;
            EXPECT_LT(double(stray) / double(ink), 0.03) << file << ": " << stray << " of " << ink;
            // And most objects show ink inside their rectangle.
            int shown = 0;
            for (const cl_rect& b : p.boxes) {
                bool any = false;
                // Rows run downwards, so y2, the upper edge, gives the first row. A box from y1 =
                // 100 to y2 = 200 is searched in rows 347 to 451, two pixels wider on each side.
                for (int y = int(549 - b.y2) - 2; !any && y <= int(549 - b.y1) + 2; y++)
                    for (int x = int(b.x1) - 2; !any && x <= int(b.x2) + 2; x++)
                        any = r.ink(x, y);
                shown += any;
            }
            // Nine tenths in whole numbers: of 20 objects at least 18 must show ink.
            EXPECT_GE(shown * 10, int(p.boxes.size()) * 9)
                << file << ": " << shown << " of " << p.boxes.size();
            std::printf("[ figures  ] %s: %ld inked pixels, %.2f%% outside the object bounds, "
                        "%d of %zu objects inked\n",
                        file.substr(file.rfind('/') + 1).c_str(), ink, 100.0 * stray / ink, shown,
                        p.boxes.size());
        }
    }
}

TEST_F(EpsOfRealCgm, EpstoolPreviewMatchesAnOutlineRendering)
{
    if (!have("epstool"))
        GTEST_SKIP() << "epstool is not installed";
    for (const std::string& file : files) {
        TempDir out;
        for (const Printed& p : print_all(file, out, 1)) {
            // epstool finds the document well-behaved and its preview where the DSC says.
            std::string test, dump;
            SpawnStreams s;
            s.output = &test;
            s.quietErrors = true;
            ASSERT_EQ(runProgramStatus({"epstool", "--test-eps", p.eps}, s), 0) << file;
            EXPECT_NE(test.find("PASS"), std::string::npos) << test;
            s.output = &dump;
            ASSERT_EQ(runProgramStatus({"epstool", "--dump", p.eps}, s), 0) << file;
            ASSERT_NE(dump.find("preview type Interchange"), std::string::npos) << dump;
            long begin = 0, end = 0;
            size_t at = dump.find("\npreview ");
            // Passes over lines where a word follows preview; the wanted one has a digit right
            // after the nine characters searched for.
            while (at != std::string::npos && !std::isdigit(dump[at + 9]))
                at = dump.find("\npreview ", at + 1);
            ASSERT_NE(at, std::string::npos) << dump;
            ASSERT_EQ(std::sscanf(dump.c_str() + at, "\npreview %ld %ld", &begin, &end), 2);
            Raster pv = read_preview(read_file(p.eps).substr(size_t(begin), size_t(end - begin)));
            // The outline rendered in black: areas stroked instead of filled, whatever their
            // colour; every pixel not left white is ink (a 1-bit device would dither coloured
            // lines away).
            std::string pgm = out.file("r.pgm");
            // The code after -c runs before the document, so the document picks up the changed
            // operators; -f ends it and lets the file name follow.
            ASSERT_EQ(ghostscript({"-dEPSCrop", "-r72", "-sDEVICE=pgmraw", "-o", pgm, "-c",
                                   "/setrgbcolor {pop pop pop 0 setgray} def /fill {stroke} def "
                                   "/eofill {stroke} def",
                                   "-f", p.eps}),
                      0);
            Raster r = read_pgm(pgm);
            // Only 0 and 255 remain, so the limit of 128 in ink() now also counts light greys: a
            // pixel of 200 becomes 0.
            for (uint8_t& g : r.grey)
                g = g < 250 ? 0 : 255;
            // Every outline pixel of the preview lies on the rendered picture (within the
            // rounding of its integer steps and the line widths).
            long set = 0, matched = 0;
            for (int y = 0; y < pv.height; y++)
                for (int x = 0; x < pv.width; x++) {
                    // The check goes one way: ink of the rendering that the preview lacks is not
                    // counted.
                    if (!pv.ink(x, y))
                        continue;
                    set++;
                    bool near = false;
                    // Searches five by five pixels around the row above, so preview row y is
                    // compared with rendered rows y - 3 to y + 1.
                    for (int dy = -2; !near && dy <= 2; dy++)
                        for (int dx = -2; !near && dx <= 2; dx++)
                            near = r.ink(x + dx, y - 1 + dy);
                    matched += near;
                }
            ASSERT_GT(set, 20) << file;
            EXPECT_GE(double(matched) / double(set), 0.95)
                << file << ": " << matched << " of " << set;
            std::printf("[ figures  ] %s: preview %ld pixels, %.1f%% on the rendering\n",
                        file.substr(file.rfind('/') + 1).c_str(), set, 100.0 * matched / set);
        }
    }
}

// A metafile of texts in Latin-1, one of them in two pieces.
std::string texts_cgm()
{
    using cgmtest::be16;
    using cgmtest::Metafile;
    using cgmtest::str;
    auto text = [](int y, const std::string& s, int final) {
        return Metafile().el(4, 4, be16(1000) + be16(y) + be16(final) + str(s)).bytes;
    };
    Metafile m;
    m.begin("texts").picture("t").body();
    m.el(5, 15, be16(900)); // character height
    // Parentheses and backslashes have a meaning inside PostScript strings; a backslash written
    // there unescaped would not come back in the extracted text.
    m.raw(text(28000, "f(x) = (a+b)", 1));
    m.raw(text(22000, "C:\\dir\\file", 1));
    // The literal is split because a hex escape takes in all hex digits that follow: \xfc and the
    // b of ber would run together.
    m.raw(text(16000,
               "Caf\xe9 \xfc"
               "ber Stra\xdf"
               "e \xbd",
               1));
    // The final flag of 0 leaves the text open, and the APPEND TEXT that follows closes it with 1;
    // the output must show the two pieces as one line.
    m.raw(text(10000, "first ", 0));
    m.el(4, 6, be16(1) + str("second"));
    return m.end_picture().end().bytes;
}

TEST(EpsText, TxtwriteGetsTheTextsBack)
{
    if (!have("gs"))
        GTEST_SKIP() << "Ghostscript is not installed";
    TempDir dir;
    std::string cgm_file = dir.write("texts.cgm", texts_cgm());
    std::vector<Printed> printed = print_all(cgm_file, dir, 0);
    ASSERT_EQ(printed.size(), 1u);
    std::string txt = dir.file("out.txt");
    ASSERT_EQ(ghostscript({"-sDEVICE=txtwrite", "-o", txt, printed[0].eps}), 0);
    std::string got = read_file(txt);
    // The metafile holds Latin-1 while txtwrite gives UTF-8, so the byte E9 is looked for as C3
    // A9.
    for (const char* want : {"f(x) = (a+b)", "C:\\dir\\file",
                             "Caf\xc3\xa9 \xc3\xbc"
                             "ber Stra\xc3\x9f"
                             "e \xc2\xbd",
                             "first second"})
        EXPECT_NE(got.find(want), std::string::npos) << want << " in:\n" << got;
}

} // namespace
