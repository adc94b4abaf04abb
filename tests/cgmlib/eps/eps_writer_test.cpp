// The EPS writer's documents, operators, primitives, arcs, text and preview, as text.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cgmlib/general/cgm_tmp.h"
#include "eps_fixture.h"

using namespace cgm;
using namespace epstest;

namespace {

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A whole document of one polyline, with or without preview and page comments.
std::string document(int preview, int pages, const char* pict_title = "PICT")
{
    Sink out;
    eps_writer* w = eps_create(out.file, preview, pages);
    EXPECT_NE(w, nullptr);
    // The calls follow the order of the document: prolog, extent, clip and background come before
    // the first primitive. The text is read only after eps_end and eps_destroy, when the preview
    // and the body have reached the sink.
    eps_begin(w);
    eps_write_pro(w, "TITLE", "DESC", pict_title);
    eps_write_ext(w, 550, 275);
    cl_point a = {0, 0}, b = {550, 275};
    eps_clip_rect(w, &a, &b);
    eps_write_bg(w, 1, 1, 1);
    cl_point line[2] = {{0, 0}, {550, 275}};
    eps_polyline(w, line, 2);
    eps_end(w);
    eps_destroy(w);
    return out.text();
}

TEST(EpsDocument, PreviewDocumentLayout)
{
    std::string doc = document(1, 0);
    std::vector<std::string> l = lines(doc);
    // This has to stop the test when it fails, because the fixed indices below reach up to 559.
    ASSERT_GT(l.size(), 560u);
    EXPECT_EQ(l[0], "%!PS-Adobe-2.0 EPSF-1.2");
    // The box is the full 550 square although the picture's extent is only 275 high.
    EXPECT_EQ(l[1], "%%BoundingBox: 0 0 550 550");
    EXPECT_EQ(l[2], "%%Creator: ");
    EXPECT_EQ(l[3], "%%EndComments");
    // The fifth header line has no break of its own: the first preview line brings one.
    EXPECT_EQ(l[4], "%%BeginPreview: 551 551 1 551");
    // A row of 551 one-bit pixels fills 69 bytes, the last one padded by a bit, hence 138 hex
    // digits after the "% " that keeps the row a PostScript comment.
    for (int i = 5; i < 5 + 551; i++) {
        ASSERT_EQ(l[size_t(i)].size(), 2u + 138u) << i;
        ASSERT_EQ(l[size_t(i)].substr(0, 2), "% ") << i;
    }
    EXPECT_EQ(l[556], "%%EndPreview");
    EXPECT_EQ(l[557], "%% Metafile Title: TITLE");
    EXPECT_EQ(l[558], "%% Metafile Descriptor: DESC");
    EXPECT_EQ(l[559], "%% Picture Title: PICT");
    EXPECT_EQ(l.back(), "%%% END OF FILE");
    EXPECT_TRUE(has(doc, "gsave\n\nnp\n0.00 0.00 moveto\n"));
    // These operators would measure the page at print time. A document with a fixed bounding box
    // must not contain them.
    EXPECT_FALSE(has(doc, "clippath\npathbbox"));
    // The diagonal line is in the preview: bottom-left cell of the last row.
    EXPECT_EQ(l[555].substr(2, 2), "80");
}

TEST(EpsDocument, PlainDocumentFitsItselfToThePage)
{
    std::string doc = document(0, 0, nullptr);
    std::vector<std::string> l = lines(doc);
    EXPECT_EQ(l[0], "%!PS-Adobe-2.0");
    EXPECT_EQ(l[1], "%%Creator: ");
    EXPECT_FALSE(has(doc, "BoundingBox"));
    EXPECT_TRUE(has(doc, "%% Picture Title: None\n"));
    // The divisors are the 550 by 275 extent enlarged by a twentieth: 550 * 1.05 = 577.5 and 275 *
    // 1.05 = 288.75.
    EXPECT_TRUE(has(doc, "extx 577.500000 div\n/ratio_x exch def\nexty 288.750000 div\n"));
    EXPECT_EQ(l.back(), "%%% END OF FILE");
}

TEST(EpsDocument, PageComments)
{
    std::string doc = document(0, 1);
    EXPECT_TRUE(has(doc, "%%EndComments\n%%BeginSetup\n"));
    EXPECT_TRUE(has(doc, "%%EndSetup\n\n%%Page: \"0\" 0\n"));
    EXPECT_TRUE(has(doc, "\n%%EndPage: \"1\" 1\n"));
}

// A line break ends a PostScript comment, so whatever followed one in a title would run as code,
// here a stray showpage. Both carriage returns and line feeds are dropped, not replaced, which
// joins "two" and "lines" into one word.
TEST(EpsDocument, TitlesCannotBreakOutOfTheirComments)
{
    Body b;
    eps_write_pro(b.w, "two\nlines", "cr\r\nlf", "%!injected\nshowpage");
    std::string t = b.text();
    EXPECT_TRUE(has(t, "%% Metafile Title: twolines\n"));
    EXPECT_TRUE(has(t, "%% Metafile Descriptor: crlf\n"));
    EXPECT_TRUE(has(t, "%% Picture Title: %!injectedshowpage\n"));
}

// Both documents come from one process, so anything the first writer left behind, such as bitmap
// cells still set, would show up as a difference in the second.
TEST(EpsDocument, TwoDocumentsHaveTheSamePreview)
{
    std::string a = document(1, 0), b = document(1, 0);
    EXPECT_EQ(a, b);
}

TEST(EpsDocument, CreationFailsWithoutATemporaryFile)
{
    // Every slot of the temporary-file registry taken: a preview document has nowhere to
    // keep its body.
    std::vector<int> taken;
    // get_tmpfile hands out slots until it returns a negative number; every slot taken is
    // remembered so that it can be given back.
    for (int slot; (slot = get_tmpfile()) >= 0;)
        taken.push_back(slot);
    Sink out;
    EXPECT_EQ(eps_create(out.file, 1, 0), nullptr);
    // The slots must go back, or later tests that need a temporary file would fail. The same
    // creation then succeeds, which shows that the full registry was what made it fail.
    for (int slot : taken)
        remove_tmpfile(slot);
    eps_writer* w = eps_create(out.file, 1, 0);
    ASSERT_NE(w, nullptr);
    eps_destroy(w);
    // A writer that is created and destroyed without eps_begin leaves its target untouched.
    EXPECT_EQ(out.text(), "");
}

TEST(EpsDocument, TheWriterStartsFromTheCgmDefaults)
{
    Body b;
    EXPECT_EQ(b.w->text_font, 1);
    EXPECT_EQ(b.w->marker_type, 3);
    EXPECT_EQ(b.w->line_type, 1);
    // One component from each of the three colours, a cheap check that they all start black.
    EXPECT_EQ(b.w->line_color[0] + b.w->fill_color[1] + b.w->text_color[2], 0);
    EXPECT_EQ(b.w->char_expansion, 1);
    EXPECT_EQ(b.w->char_base[0], 1);
    cl_point p = {1, 2};
    eps_polymarker(b.w, &p, 1);
    // Marker type 3 selects mk_star; the marker is drawn without any attribute having been set
    // first.
    EXPECT_EQ(b.text(), "np\n1.00 2.00 5 0.00 0.00 0.00 mk_star \n\n");
}

struct PtsCase {
    int n;
    const char* text;
};

// The first point becomes the moveto and the rest are written four to a line. Five points fill one
// line exactly and must not bring a second, empty break; the sixth point starts a new line.
TEST(EpsOperators, PointLists)
{
    PtsCase cases[] = {
        {1, "np\n0.00 0.00 moveto\n"},
        {5, "np\n0.00 0.00 moveto\n1.00 0.00 li 2.00 0.00 li 3.00 0.00 li 4.00 0.00 li \n"},
        {6, "np\n0.00 0.00 moveto\n1.00 0.00 li 2.00 0.00 li 3.00 0.00 li 4.00 0.00 li \n"
            "5.00 0.00 li \n"},
    };
    for (const PtsCase& c : cases) {
        Sink s;
        std::vector<cl_point> pts;
        for (int i = 0; i < c.n; i++)
            pts.push_back({double(i), 0});
        eps_out_pts(s.file, pts.data(), c.n);
        EXPECT_EQ(s.text(), c.text) << c.n;
    }
}

// Indices outside the known range fall back to a default for line styles, hatches and fonts: style
// 9 gives ln_1, fonts 0 and 9 give font_1. A marker type out of range writes nothing instead.
TEST(EpsOperators, StylesHatchesAndMarkersByIndex)
{
    struct Case {
        void (*fn)(FILE*, int);
        int value;
        const char* text;
    } cases[] = {
        {eps_out_line_style, 3, "ln_3 "},
        {eps_out_line_style, 9, "ln_1 "},
        {eps_out_hatch, 6, "eoclip pslp nslp\n"},
        {eps_out_hatch, 0, "eoclip horz\n"},
        {eps_out_pattern, 5, "eoclip horz vert\n"},
        {eps_out_marker_type, 4, "mk_circle \n"},
        {eps_out_marker_type, 6, ""},
        {eps_out_font, 0, "font_1 "},
        {eps_out_font, 9, "font_1 "},
        {eps_out_font, 8, "font_8 "},
    };
    for (const Case& c : cases) {
        Sink s;
        c.fn(s.file, c.value);
        EXPECT_EQ(s.text(), c.text) << c.value;
    }
}

// The path is the same for each interior and only the painting after it changes. A hatch clips to
// the polygon with eoclip, and only grestore can undo a clip, so that case alone is wrapped in
// gsave and grestore. With an empty interior and a visible edge the path appears twice, once for
// the unpainted interior and once for the stroke.
TEST(EpsPrimitives, PolygonInteriorsAndEdges)
{
    cl_point tri[3] = {{0, 0}, {10, 0}, {0, 10}};
    const char* path = "np\n0.00 0.00 moveto\n10.00 0.00 li 0.00 10.00 li \nclosepath\n";
    {
        Body b;
        eps_set_fill_attrs(b.w, 1, 1, 1, 1, 0, 0);
        eps_polygon(b.w, tri, 3);
        EXPECT_EQ(b.text(), std::string(path) + "1.00 0.00 0.00 srgb\nfill\n");
    }
    {
        Body b;
        eps_set_fill_attrs(b.w, 3, 1, 4, 0, 0, 1);
        eps_polygon(b.w, tri, 3);
        EXPECT_EQ(b.text(),
                  "gsave\n" + std::string(path) + "0.00 0.00 1.00 srgb\neoclip nslp\ngrestore\n");
    }
    {
        // Hollow: stroked solid in the fill colour at the edge width, whatever the line type.
        Body b;
        eps_set_line_attrs(b.w, 2, 7, 0, 0, 0);
        eps_set_edge_attrs(b.w, 2, 3, 0, 0, 0, 0);
        eps_set_fill_attrs(b.w, 0, 1, 1, 0, 1, 0);
        eps_polygon(b.w, tri, 3);
        EXPECT_EQ(b.text(), std::string(path) + "0.00 1.00 0.00 srgb\n3.00 slw\nln_1 stroke\n");
    }
    {
        Body b;
        eps_set_fill_attrs(b.w, 4, 1, 1, 0, 0, 0);
        eps_set_edge_attrs(b.w, 2, 2, 1, 1, 1, 1);
        eps_polygon(b.w, tri, 3);
        EXPECT_EQ(b.text(),
                  std::string(path) + path + "ln_2 1.00 1.00 1.00 srgb\n2.00 slw\nstroke\n");
    }
}

// A flag of 3 closes a polygon with a visible edge, 1 continues it and 0 hides the edge that
// starts at that point. The fill path holds the 6 points and one return to the start of each
// polygon: 6 + 2 = 8 for two triangles, 6 + 1 = 7 when nothing closes the first. Hiding the first
// edge shortens a run of edges but does not remove it, so the last case still strokes twice.
TEST(EpsPrimitives, PolygonSets)
{
    cl_point pts[6] = {{0, 0}, {10, 0}, {0, 10}, {20, 20}, {30, 20}, {20, 30}};
    struct Case {
        std::vector<int> flags;
        int path_points, edge_runs;
    } cases[] = {
        {{1, 1, 3, 1, 1, 3}, 8, 2},
        {{1, 1, 1, 1, 1, 1}, 7, 1},
        {{0, 1, 3, 1, 1, 3}, 8, 2},
    };
    for (const Case& c : cases) {
        Body b;
        eps_set_fill_attrs(b.w, 1, 1, 1, 0, 0, 0);
        eps_set_edge_attrs(b.w, 1, 1, 1, 0, 0, 0);
        eps_polygon_set(b.w, pts, c.flags.data(), 6);
        std::string t = b.text();
        size_t fill = t.find("eofill\n");
        ASSERT_NE(fill, std::string::npos);
        // The edges write line segments of their own after the fill, so only the text before
        // eofill is counted.
        std::string body = t.substr(0, fill);
        int li = 0;
        for (size_t at = 0; (at = body.find(" li ", at)) != std::string::npos; at++)
            li++;
        // The moveto that opens the path is a point too, hence the added one.
        EXPECT_EQ(li + 1, c.path_points) << c.flags[0];
        int strokes = 0;
        for (size_t at = fill; (at = t.find("stroke\n", at)) != std::string::npos; at++)
            strokes++;
        EXPECT_EQ(strokes, c.edge_runs) << c.flags[0];
    }
}

// Points are taken two at a time. The third has no partner, so it is left out and no segment joins
// the second point to it.
TEST(EpsPrimitives, DisjointPolylineDrawsOnlyPairs)
{
    Body b;
    cl_point pts[3] = {{0, 0}, {1, 1}, {2, 2}};
    eps_disj_polyline(b.w, pts, 3);
    EXPECT_EQ(b.text(),
              "np\n0.00 0.00 moveto 1.00 1.00 li ln_1 0.00 0.00 0.00 srgb\n1.00 slw\nstroke\n");
}

TEST(EpsPrimitives, UnknownMarkerTypesWriteNothing)
{
    Body b;
    eps_set_marker_attrs(b.w, 7, 4, 0, 0, 0);
    cl_point p = {1, 1};
    eps_polymarker(b.w, &p, 1);
    EXPECT_EQ(b.text(), "");
}

TEST(EpsPrimitives, CellArrayImage)
{
    cl_cmap* map = create_cmap(4);
    cl_rgb black = {0, 0, 0}, white = {255, 255, 255};
    add_color(map, &black);
    add_color(map, &white);
    cl_pixmap* pm = cpm_create_pm(2, 1, 1, map);
    // Cell 1 takes colour index 1, white, while cell 0 stays at index 0, black. That gives the
    // bytes 00 and ff in the image data.
    cpm_set_pix(pm, 1, 0, 1);
    cl_point p = {0, 0}, q = {100, 50}, r = {100, 0};
    {
        Body b;
        eps_cell_array(b.w, &p, &q, &r, 2, 1, pm);
        EXPECT_EQ(b.text(), "gsave\n0.000000 50.000000 translate\n100.000000 -50.000000 scale\n"
                            "2 1\n8\n[ 2.00 0.00 0.00 1.00 0.00 0.00 ]\n{ <00ff> }\nimage\n"
                            "grestore\n");
    }
    {
        Body b;
        // With colour images on, red, green and blue each get their own data string, which is what
        // "true 3 colorimage" asks for. Black and white have equal components, so the three
        // strings are the same.
        eps_set_color_images(b.w, 1);
        eps_cell_array(b.w, &p, &q, &r, 2, 1, pm);
        EXPECT_TRUE(has(b.text(), "{ <00ff> }\n{ <00ff> }\n{ <00ff> }\ntrue 3 colorimage\n"));
    }
    {
        // P and Q on one line give no scan direction: nothing is written.
        Body b;
        cl_point flat = {100, 0};
        eps_cell_array(b.w, &p, &flat, &r, 2, 1, pm);
        EXPECT_EQ(b.text(), "");
    }
    cl_free_pm(pm);
    free_cmap(map);
}

TEST(EpsArcs, EllipsesAndArcsAsProcedures)
{
    struct Case {
        const char* name;
        std::string (*write)();
        const char* part;
    } cases[] = {
        {"ellipse",
         [] {
             Body b;
             // The two points end the half axes: 150 - 100 = 50 across and 125 - 100 = 25 up are
             // the radii written.
             cl_point c = {100, 100}, d1 = {150, 100}, d2 = {100, 125};
             eps_set_fill_attrs(b.w, 1, 1, 1, 0, 0, 0);
             eps_ellipse(b.w, &c, &d1, &d2);
             return b.text();
         },
         "np\n0.00 0.00 \n100.00 100.00 50.00 25.00 0.00 360.00 ellipse3\n"},
        {"arc over the top",
         [] {
             Body b;
             // The circle through these points has centre (50, 0) and radius 50. The points run
             // clockwise over the top, but PostScript's arc runs counterclockwise, so the angles
             // are written from the end point, 0, to the start point, 180.
             cl_point p1 = {0, 0}, p2 = {50, 50}, p3 = {100, 0};
             eps_arc_3pt(b.w, &p1, &p2, &p3);
             return b.text();
         },
         "np\n50.00 0.00 50.00 0.000 180.000 cir_arc\n"},
        {"arc under",
         [] {
             Body b;
             // The lower half, again given clockwise: it starts at angle 0 and ends at 180, and is
             // written as 180 to 360 so that it passes through 270 and not over the top.
             cl_point p1 = {100, 0}, p2 = {50, -50}, p3 = {0, 0};
             eps_arc_3pt(b.w, &p1, &p2, &p3);
             return b.text();
         },
         "180.000 360.000 cir_arc\n"},
        {"collinear",
         [] {
             Body b;
             // No circle passes through three points of one line, so the arc becomes two straight
             // segments through the middle point.
             cl_point p1 = {0, 0}, p2 = {1, 1}, p3 = {2, 2};
             eps_arc_3pt(b.w, &p1, &p2, &p3);
             return b.text();
         },
         "np\n0.00 0.00 moveto 1.00 1.00 li 2.00 2.00 li\nln_1 "},
        {"centre arc",
         [] {
             Body b;
             cl_point c = {10, 10};
             // The vectors (1, 0) and (0, 1) give only directions, turned into the angles 0 and
             // 90; the radius of 5 is passed separately.
             eps_arc_center(b.w, &c, 1, 0, 0, 1, 5);
             return b.text();
         },
         "10.00 10.00 5.00 0.000 90.000 cir_arc\n"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(has(c.write(), c.part)) << c.name << ":\n" << c.write();

    // A closed arc of collinear points: only the straight stroke.
    Body b;
    cl_point p1 = {0, 0}, p2 = {1, 1}, p3 = {2, 2};
    eps_arc_3pt_close(b.w, &p1, &p2, &p3, 1);
    EXPECT_FALSE(has(b.text(), "closepath"));
    EXPECT_TRUE(has(b.text(), "stroke\n"));
}

TEST(EpsText, LiteralsAlignmentsRotationAndPaths)
{
    // Parentheses delimit a PostScript string and the backslash escapes, so each gets a backslash
    // in front. The caller owns the returned buffer and releases it with free.
    char* lit = epsi_string("a(b)c\\d");
    EXPECT_STREQ(lit, "(a\\(b\\)c\\\\d)");
    std::free(lit);
    {
        Body b;
        cl_vector up = {0, 1}, base = {1, 0};
        // With the up and base vectors along the axes no concat is written; only the translation
        // to the position precedes the font and height.
        eps_set_text_attrs(b.w, 4, 0, 0, 12, 1, 0, 0, &up, &base, 0, 0, 0);
        cl_point at = {10, 20};
        eps_text(b.w, &at, 1, "Hi");
        EXPECT_EQ(b.text(), "gsave\n10.00 20.00 tl\nfont_4 0.00 0.00 0.00 srgb\n"
                            "12.00 set_height\n(Hi) 0.00 0.00 0.00 row_text\ngrestore\n");
    }
    {
        Body b;
        cl_vector up = {-1, 0}, base = {0, 1};
        // The path argument is now 1, to the left. The letters are written in reverse order and
        // the row is placed by its right end, so the second number before row_text goes from 0 to
        // 1.
        eps_set_text_attrs(b.w, 1, 0, 0, 12, 1, 0, 1, &up, &base, 0, 0, 0);
        cl_point at = {10, 20};
        eps_text(b.w, &at, 1, "abc");
        std::string t = b.text();
        // Turned a quarter: x along the base vector, y along the up vector.
        EXPECT_TRUE(has(t, "10.00 20.00 tl\n[0.0000 1.0000 -1.0000 0.0000 0 0] concat\n")) << t;
        // A path to the left ends at the position.
        EXPECT_TRUE(has(t, "(cba) 0.00 1.00 0.00 row_text")) << t;
    }
    {
        Body b;
        cl_point at = {1, 1};
        // A piece that is not final writes nothing by itself, and a null string is accepted and
        // writes nothing either.
        eps_text(b.w, &at, 0, "not final");
        eps_text(b.w, &at, 1, nullptr);
        EXPECT_EQ(b.text(), "");
    }
}

// Both ends of a line are drawn, so the diagonal from 0 to 550 sets 551 cells. The steep line sets
// one cell for each of its 11 rows, not one for each of its 4 columns. Points off the bitmap must
// be dropped, since writing them would land outside the array.
TEST(EpsPreview, LinesCirclesAndArcs)
{
    struct Case {
        const char* name;
        void (*draw)(int16_t*);
        int cells;
    } cases[] = {
        {"diagonal",
         [](int16_t* c) {
             cl_point a = {0, 0}, b = {550, 550};
             bres_line(c, &a, &b);
         },
         551},
        {"point",
         [](int16_t* c) {
             cl_point a = {7, 7};
             bres_line(c, &a, &a);
         },
         1},
        {"steep",
         [](int16_t* c) {
             cl_point a = {10, 10}, b = {13, 20};
             bres_line(c, &a, &b);
         },
         11},
        {"circle of radius 0",
         [](int16_t* c) {
             cl_point a = {100, 100};
             cbm_circle(c, &a, 0);
         },
         0},
        {"off the bitmap",
         [](int16_t* c) {
             cl_point a = {-100, -5}, b = {-1, -5};
             bres_line(c, &a, &b);
         },
         0},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> cbm(CBM_SIZE * CBM_SIZE, 0);
        c.draw(cbm.data());
        EXPECT_EQ(set_cells(cbm.data()), c.cells) << c.name;
    }
    // An arc whose middle is its end is the straight line from end to start.
    std::vector<int16_t> arc(CBM_SIZE * CBM_SIZE, 0), line(CBM_SIZE * CBM_SIZE, 0);
    cl_point p1 = {10, 10}, p3 = {40, 30};
    cbm_arc_3pt(arc.data(), &p1, &p3, &p3);
    // The line is drawn from the end to the start as well, because the cells picked on the way can
    // depend on the direction.
    bres_line(line.data(), &p3, &p1);
    EXPECT_EQ(arc, line);
}

TEST(EpsPreview, HexLines)
{
    Sink out;
    // The writer is built by hand, without eps_create, as the preview needs only a target and a
    // cleared bitmap, which calloc provides. It is therefore released with free and not
    // eps_destroy.
    eps_writer* w = static_cast<eps_writer*>(std::calloc(1, sizeof(eps_writer)));
    w->target = out.file;
    // Rows are written from the top down and the leftmost pixel is the high bit. Cell (0, 550) is
    // thus the first bit of the first row, 80. Cell (550, 0) is in the last row: 550 = 68 * 8 + 6,
    // so it is bit 6 of the last byte, 80 shifted right by 6, which is 02.
    plot(w->cbm, 0, 550);
    plot(w->cbm, 550, 0);
    cbmtoepsiprev(w);
    std::free(w);
    std::vector<std::string> l = lines(out.text());
    ASSERT_EQ(l.size(), 552u); // the first break opens the first line
    EXPECT_EQ(l[1].substr(0, 4), "% 80");
    EXPECT_EQ(l[551].substr(l[551].size() - 2), "02");
    EXPECT_EQ(l[2], "% " + std::string(138, '0'));
}

} // namespace
