// The metafile model and its object builder on small metafiles made here.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cgmlib/cgmi/cgmi_run.h"
#include "cgmlib/meta/meta_build.h"
#include "cgmlib/meta/meta_obj.h"
#include "meta_fixture.h"

using namespace cgm;
using namespace metatest;

namespace {

// The metafile is spelled out element by element because metafile() gives each picture a name of
// its own, and this test needs an empty one.
TEST(MetaModel, PicturesCountNamesAndLookup)
{
    std::string bytes = Metafile()
                            .begin("three")
                            .picture("one")
                            .body()
                            .end_picture()
                            .picture("")
                            .body()
                            .end_picture()
                            .picture("three")
                            .body()
                            .end_picture()
                            .end()
                            .bytes;
    Loaded l(bytes);
    ASSERT_EQ(l.ok, 1);
    EXPECT_EQ(l.model.meta->loaded, 1);
    EXPECT_STREQ(meta_get_meta_name(l.model.meta), "three");
    // The second argument chooses the answer. 0 and 4 name no picture here and give the count, 3;
    // 2 names one and gives that picture's address as an integer, so a caller must know which kind
    // of value it asked for.
    EXPECT_EQ(meta_get_num_pict(l.model.meta, 0), 3);
    EXPECT_EQ(meta_get_num_pict(l.model.meta, 4), 3);
    EXPECT_EQ(meta_get_num_pict(l.model.meta, 2), reinterpret_cast<intptr_t>(l.pict(2)));
    EXPECT_STREQ(l.pict(1)->name, "one");
    // An empty name in the file is replaced by a placeholder, so code that shows names has
    // something to print.
    EXPECT_STREQ(l.pict(2)->name, "<unnamed>");
    EXPECT_EQ(l.pict(3)->number, 3);
    // A load leaves the current picture at the last one read, not at the first.
    EXPECT_EQ(l.model.meta->cur_pict, l.pict(3));
    EXPECT_EQ(get_pict(l.model.meta, 4), nullptr);
    // The default extent and a white background until BACKGROUND COLOUR.
    EXPECT_EQ(l.pict(1)->extent.width, 32767);
    EXPECT_EQ(l.pict(1)->extent.aspect, 1.0);
    EXPECT_EQ(l.pict(1)->bg_color.kind, CL_COLOR_DIRECT);
    // With components of at most 255, the sum reaches 765 just when all three are full, so one
    // comparison covers the whole colour.
    EXPECT_EQ(l.pict(1)->bg_color.red + l.pict(1)->bg_color.green + l.pict(1)->bg_color.blue,
              3 * 255);
}

TEST(MetaModel, TextsKeepTheirStringsOrNone)
{
    // The final flags 0, 0, 1 keep the text open across the empty append and close it with "end".
    // Three elements must give three objects: appended strings stay in records of their own and
    // are not joined to the first text.
    Loaded l(metafile({text(1, 2, "", 0) + append_text("", 0) + append_text("end")}));
    ASSERT_EQ(l.ok, 1);
    cgm_pict* p = l.pict(1);
    ASSERT_EQ(count_of(p->objects), 3);
    auto* t = static_cast<cgm_text_rec*>(nth_obj(p, 0));
    EXPECT_EQ(t->obj_type, CGM_TEXT);
    EXPECT_STREQ(t->text, "");
    EXPECT_EQ(t->length, 0);
    EXPECT_EQ(t->final, 0);
    EXPECT_EQ(t->position.x, 1);
    auto* a = static_cast<cgm_append_text_rec*>(nth_obj(p, 1));
    // An empty APPEND TEXT holds a null pointer, while the empty TEXT above holds an empty string
    // with length 0. Code that reads both kinds has to test the appended one for null before using
    // it.
    EXPECT_EQ(a->text, nullptr);
    auto* b = static_cast<cgm_append_text_rec*>(nth_obj(p, 2));
    EXPECT_STREQ(b->text, "end");
    EXPECT_EQ(b->final, 1);
}

TEST(MetaModel, ValidityOfTheFirstElement)
{
    // An element header takes two bytes, so a single byte cannot hold one. The second case is made
    // of complete elements but opens with BEGIN PICTURE, which must be refused as well; the third
    // has no pictures and is still valid.
    struct Case {
        const char* name;
        std::string bytes;
        int valid;
    } cases[] = {
        {"one byte", std::string(1, '\0'), 0},
        {"begin picture first", Metafile().picture("p").body().end_picture().end().bytes, 0},
        {"begin metafile", metafile({}), 1},
    };
    for (const Case& c : cases) {
        zvtest::Model m(c.bytes);
        EXPECT_EQ(meta_valid_cgm(m.file()), c.valid) << c.name;
        // Whatever the check has read, the load must start again at the first byte, or it would
        // judge a different element.
        std::rewind(m.file());
        // The load has to agree with the check, both in its result and in the loaded flag.
        EXPECT_EQ(meta_load(m.meta), c.valid) << c.name;
        EXPECT_EQ(m.meta->loaded, c.valid) << c.name;
    }
}

TEST(MetaModel, ColourTablesInPicturesAndInTheDefaults)
{
    // Element 1,12 carries whole elements as its parameter, here a COLOUR TABLE of one entry. It
    // stands in the metafile descriptor, before the pictures, so its table lands in the metafile's
    // defaults list, while object 0 of the picture is the picture's own table.
    std::string mdr = Metafile().el(1, 12, colour_table(1, {10, 20, 30})).bytes;
    Loaded l(metafile({colour_table(4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})}, mdr));
    ASSERT_EQ(l.ok, 1);
    ASSERT_EQ(count_of(l.model.meta->defaults), 1);
    auto* d = static_cast<cgm_color_table_rec*>(l.model.meta->defaults->first->data);
    EXPECT_EQ(d->start_index, 1);
    // end_index is one past the last entry: one triple from index 1 gives 1 to 2, and the four
    // triples from index 4 below give 4 to 8.
    EXPECT_EQ(d->end_index, 2);
    EXPECT_EQ(d->colors[0].blue, 30);
    auto* t = static_cast<cgm_color_table_rec*>(nth_obj(l.pict(1), 0));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->obj_class, CGM_OBJ_COLOR_TABLE);
    EXPECT_EQ(t->start_index, 4);
    EXPECT_EQ(t->end_index, 8);
    // colors counts from start_index, so slot 3 is colour index 7, the fourth triple 10, 11, 12.
    EXPECT_EQ(t->colors[3].red, 10);
    EXPECT_EQ(t->extent_max.green, 255);
}

TEST(MetaModel, BackgroundOverTheColourValueExtent)
{
    struct Case {
        const char* name;
        std::string descriptor, background;
        // The expected values are on the 0..255 scale. Under the extent 1023, 128 * 255 / 1023 is
        // 31.9 and 64 * 255 / 1023 is 15.95, which give 31 and 15: fractions are dropped, not
        // rounded.
        int red, green, blue;
    } cases[] = {
        {"extent 255", "", bytes({128, 64, 0}), 128, 64, 0},
        {"extent 1023",
         Metafile().el(1, 7, be16(16)).el(1, 10, points({0, 0, 0, 1023, 1023, 1023})).bytes,
         points({128, 64, 0}), 31, 15, 0},
    };
    for (const Case& c : cases) {
        // The background belongs to the picture descriptor, the third argument. The single empty
        // body still makes one picture; an empty list would make none and leave nothing to look
        // up.
        Loaded l(metafile({""}, c.descriptor, Metafile().el(2, 7, c.background).bytes));
        ASSERT_EQ(l.ok, 1) << c.name;
        const cl_color_spec& bg = l.pict(1)->bg_color;
        EXPECT_EQ(bg.red, c.red) << c.name;
        EXPECT_EQ(bg.green, c.green) << c.name;
        EXPECT_EQ(bg.blue, c.blue) << c.name;
        // The model keeps the extent in the file's own units; it is the stored background that is
        // rescaled.
        EXPECT_EQ(l.model.meta->color_extent_max.red, c.descriptor.empty() ? 255 : 1023);
    }
}

// CELL ARRAY with corners (0,0) (10,10) (10,0), nx x ny, the given mode and cell bytes.
std::string cell_array(int nx, int ny, int mode, const std::string& cells, int prec = 0)
{
    // Precision 0 leaves the cells at the metafile's own colour precision. Mode 0 reads them as
    // runs of a count and a colour, mode 1 as a plain list by rows. Rows in mode 1 start on 16-bit
    // boundaries, and the caller has to put that padding into the cell bytes.
    return Metafile()
        .el(4, 9,
            pt(0, 0) + pt(10, 10) + pt(10, 0) + be16(nx) + be16(ny) + be16(prec) + be16(mode) +
                cells)
        .bytes;
}

cl_rgb pixel_rgb(const cl_pixmap* pm, int x, int y)
{
    // A pixel holds an index into the pixmap's own colour map, not a colour, so the lookup takes
    // two steps. The pixmap must exist, which is why the tests assert it first.
    return pm->cmap->colors[cpm_get_pix(pm, x, y)];
}

TEST(MetaModel, IndexedCellArrayBecomesAPixmapWithRowsBottomUp)
{
    std::string table = colour_table(1, {255, 0, 0, 0, 0, 255});
    Loaded l(metafile({table + cell_array(2, 2, 1, bytes({1, 2, 2, 1}))}));
    ASSERT_EQ(l.ok, 1);
    // The colour table is itself an object and takes place 0, so the cell array is object 1.
    auto* c = static_cast<cgm_cell_array_rec*>(nth_obj(l.pict(1), 1));
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->obj_type, CGM_CELL_ARRAY);
    ASSERT_NE(c->pixmap, nullptr);
    EXPECT_EQ(c->pixmap->cmap->count, 2);
    // Pixmap row 1 holds the first row of cells: red, blue.
    EXPECT_EQ(pixel_rgb(c->pixmap, 0, 1).red, 255);
    EXPECT_EQ(pixel_rgb(c->pixmap, 1, 1).blue, 255);
    // The second row of cells, blue then red, lands in pixmap row 0.
    EXPECT_EQ(pixel_rgb(c->pixmap, 0, 0).blue, 255);
    // The rectangle comes from the corner points (0,0), (10,10) and (10,0), not from the 2 x 2
    // cell count.
    EXPECT_EQ(c->brect.x2, 10);
    EXPECT_EQ(c->brect.y2, 10);
}

std::string direct()
{
    // COLOUR SELECTION MODE 1 makes colours direct RGB values instead of indexes. It is a picture
    // descriptor element, so it goes in as the third argument of metafile().
    return Metafile().el(2, 2, be16(1)).bytes;
}

TEST(MetaModel, DirectCellColours)
{
    // Precision 1: components 0/1 become 0/255; cells of 3 bits, rows padded to 16 bits.
    Loaded one(metafile({cell_array(2, 1, 1, bytes({0x88, 0x00}), 1)}, "", direct()));
    ASSERT_EQ(one.ok, 1);
    auto* c = static_cast<cgm_cell_array_rec*>(nth_obj(one.pict(1), 0));
    ASSERT_NE(c->pixmap, nullptr);
    // 0x88 is 100 010 00 in bits: the first cell is red alone, the second green alone, and the
    // rest of the two bytes is padding.
    cl_rgb a = pixel_rgb(c->pixmap, 0, 0), b = pixel_rgb(c->pixmap, 1, 0);
    EXPECT_EQ(a.red, 255);
    EXPECT_EQ(a.green, 0);
    EXPECT_EQ(b.green, 255);
    EXPECT_EQ(b.blue, 0);

    // A colour value extent of 0..1023 at 16 bits: 1023 is full intensity, not a value that
    // would overflow a byte.
    std::string wide =
        Metafile().el(1, 7, be16(16)).el(1, 10, points({0, 0, 0, 1023, 1023, 1023})).bytes;
    // With precision 0 the cells take the 16 bits set in the metafile descriptor, so each
    // component is one be16 value.
    Loaded w(metafile({cell_array(1, 1, 1, points({1023, 512, 0}))}, wide, direct()));
    ASSERT_EQ(w.ok, 1);
    auto* d = static_cast<cgm_cell_array_rec*>(nth_obj(w.pict(1), 0));
    ASSERT_NE(d->pixmap, nullptr);
    EXPECT_EQ(pixel_rgb(d->pixmap, 0, 0).red, 255);
    // 512 * 255 / 1023 is 127.6, and the fraction is dropped as for the background.
    EXPECT_EQ(pixel_rgb(d->pixmap, 0, 0).green, 127);
}

TEST(MetaModel, RunListsCoverTheirCountAndSkipIndexesPastTheTable)
{
    // Runs (3, index 1), (1, index 2): three red cells then a blue one.
    std::string table = colour_table(1, {255, 0, 0, 0, 0, 255});
    // Each run is a 16-bit count followed by an 8-bit index, and the counts 3 and 1 fill the row
    // of four cells exactly.
    Loaded l(metafile({table + cell_array(4, 1, 0, be16(3) + char(1) + be16(1) + char(2))}));
    ASSERT_EQ(l.ok, 1);
    auto* c = static_cast<cgm_cell_array_rec*>(nth_obj(l.pict(1), 1));
    ASSERT_NE(c->pixmap, nullptr);
    for (int x = 0; x < 3; x++)
        EXPECT_EQ(pixel_rgb(c->pixmap, x, 0).red, 255) << x;
    EXPECT_EQ(pixel_rgb(c->pixmap, 3, 0).blue, 255);

    // Colour indexes of 16 bits reach far past the 801 entries of the table.
    std::string wide_index = Metafile().el(1, 8, be16(16)).bytes;
    // Element 1,8 widens colour indexes to 16 bits, so both runs carry their index as a be16
    // value: one cell of index 60000, then one of index 1.
    Loaded far(
        metafile({cell_array(2, 1, 0, be16(1) + be16(60000) + be16(1) + be16(1))}, wide_index));
    ASSERT_EQ(far.ok, 1);
    // This file defines no colour table, so the cell array is object 0 and index 1 takes its
    // default colour.
    auto* f = static_cast<cgm_cell_array_rec*>(nth_obj(far.pict(1), 0));
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->pixmap, nullptr);
    EXPECT_EQ(f->pixmap->cmap->count, 1); // only the cell of index 1 was taken
}

TEST(MetaModel, AFullColourMapAnswersWithTheClosestColour)
{
    // 300 greys at 8 bits in one row: the map holds 256, the rest take their nearest.
    std::string cells;
    for (int i = 0; i < 300; i++) {
        // Integer division gives some neighbours the same g: cells 0 and 1 both get 0. The blue of
        // 0 or 1, by the parity of i, keeps them apart, so all 300 colours differ and the map must
        // overflow.
        int g = i * 255 / 299;
        cells += bytes({g, g, (i % 2) * 1});
    }
    // 300 cells of three bytes make 900, an even number, so the row needs no padding.
    Loaded l(metafile({cell_array(300, 1, 1, cells)}, "", direct()));
    ASSERT_EQ(l.ok, 1);
    auto* c = static_cast<cgm_cell_array_rec*>(nth_obj(l.pict(1), 0));
    ASSERT_NE(c->pixmap, nullptr);
    EXPECT_EQ(c->pixmap->cmap->count, 256);
    // The first 256 colours are exact; every later, lighter grey takes the lightest one.
    cl_rgb lightest = pixel_rgb(c->pixmap, 255, 0);
    for (int i = 0; i < 300; i++) {
        int g = i * 255 / 299;
        ASSERT_LT(cpm_get_pix(c->pixmap, i, 0), 256) << i;
        cl_rgb got = pixel_rgb(c->pixmap, i, 0);
        // Cell 255 has g 217, the highest among the mapped colours, and the cells after it run
        // from 218 to 255, so it is the nearest to each of them. Blue is not compared, because a
        // substituted colour may differ there by 1.
        EXPECT_EQ(got.red, i < 256 ? g : lightest.red) << i;
        EXPECT_EQ(got.green, i < 256 ? g : lightest.green) << i;
    }
}

TEST(MetaModel, OneBitMaskKeepsItsLastPartialByte)
{
    // This switch is static and shared by every load. At 0 the builder keeps the cells as a bit
    // mask in c->cells and makes no pixmap.
    meta_builder::meta_cell_array_pm = 0;
    std::string table = colour_table(1, {255, 0, 0});
    // Nine red cells in a 3 x 3 array: the ninth bit lives in the second byte.
    std::string row = bytes({1, 1, 1, 0});
    Loaded l(metafile({table + cell_array(3, 3, 1, row + row + bytes({1, 1, 1}))}));
    // The switch goes back before the first assertion, since a failing ASSERT leaves the test at
    // once and would carry the 0 into later tests.
    meta_builder::meta_cell_array_pm = 1;
    ASSERT_EQ(l.ok, 1);
    auto* c = static_cast<cgm_cell_array_rec*>(nth_obj(l.pict(1), 1));
    ASSERT_NE(c->cells, nullptr);
    EXPECT_EQ(c->pixmap, nullptr);
    // Bits are packed from the high end without a break between rows: eight cells fill 0xff and
    // the ninth is the top bit of the next byte, 0x80. Rows aligned to bytes would give 0xe0
    // first.
    auto* mask = static_cast<unsigned char*>(c->cells);
    EXPECT_EQ(mask[0], 0xff);
    EXPECT_EQ(mask[1], 0x80);
}

// What the hook has seen: the object types in the order of the calls, and how many pictures
// already had a positive extent width when they were announced.
struct Hooked {
    std::vector<int> types;
    int pictures_before_body = 0;
};

// The hook receives just the metafile and the object, so its results go into this global, which a
// test must reset before it loads.
Hooked hooked;

void hook(cgm_metafile*, cgm_obj* obj)
{
    hooked.types.push_back(obj->obj_type);
    if (obj->obj_type == CGM_PICT)
        hooked.pictures_before_body += static_cast<cgm_pict*>(obj)->extent.width > 0;
}

TEST(MetaModel, TheLoadHookSeesEveryObjectInFileOrder)
{
    hooked = Hooked();
    // The hook is process-wide. It must be in place before Loaded is built, whose constructor does
    // the load, and it is removed before the assertions so that no later test calls it.
    meta_install_load_func(hook);
    Loaded l(metafile({polyline({0, 0, 1, 1}), text(0, 0, "x")}));
    meta_install_load_func(nullptr);
    ASSERT_EQ(l.ok, 1);
    std::vector<int> want = {CGM_METAFILE, CGM_PICT, CGM_POLYLINE, CGM_END_PICT,
                             CGM_PICT,     CGM_TEXT, CGM_END_PICT, CGM_END_META};
    EXPECT_EQ(hooked.types, want);
    // Each picture was announced once, with its extent already set.
    EXPECT_EQ(hooked.pictures_before_body, 2);
}

TEST(MetaModel, InformationQueryReadsTheFirstPictureOnly)
{
    std::string desc = Metafile().el(1, 2, str("about")).bytes;
    std::string extent = Metafile().el(2, 6, points({-10, -20, 30, 40})).bytes;
    // The query works on the open file alone; the metafile is not loaded first. The VDC EXTENT
    // stands in the picture descriptor, so it is reached before any body element.
    zvtest::Model m(metafile({polyline({0, 0, 1, 1})}, desc, extent));
    char *name = nullptr, *description = nullptr;
    double x1, y1, x2, y2;
    EXPECT_EQ(meta_get_cgm_info(m.file(), &name, &description, &x1, &y1, &x2, &y2), 1);
    EXPECT_STREQ(name, "model");
    EXPECT_STREQ(description, "about");
    EXPECT_EQ(x1, -10);
    EXPECT_EQ(y2, 40);
    // The strings handed out belong to the caller, who releases them with free.
    std::free(name);
    std::free(description);
}

TEST(MetaModel, ObjectRecordsCarryTheAttributesInForce)
{
    std::string table = colour_table(2, {0, 128, 0});
    // LINE TYPE 2 and LINE COLOUR index 2. Attribute elements change the state and make no
    // objects, so the polyline follows the colour table directly as object 1.
    std::string attrs = Metafile().el(5, 2, be16(2)).el(5, 4, std::string(1, '\2')).bytes;
    Loaded l(metafile({table + attrs + polyline({0, 0, 10, 10})}));
    ASSERT_EQ(l.ok, 1);
    auto* p = static_cast<cgm_polyline_rec*>(nth_obj(l.pict(1), 1));
    ASSERT_EQ(p->obj_type, CGM_POLYLINE);
    EXPECT_EQ(p->line.line_type, 2);
    EXPECT_EQ(p->line.line_color.kind, CL_COLOR_INDEXED);
    EXPECT_EQ(p->line.line_color.index, 2);
    // An indexed colour keeps its index and also the RGB found in the table, so the record can be
    // drawn without a lookup.
    EXPECT_EQ(p->line.line_color.green, 128);
    EXPECT_EQ(p->line.width_mode, 1); // scaled, the default
    EXPECT_EQ(p->npoints, 2);
    EXPECT_EQ(p->brect_valid, 1);
}

TEST(MetaModel, DestroyWithoutLoadFreesTheDefaultsAndLeavesTheFileOpen)
{
    zvtest::Model m(metafile({}));
    cgm_color_table_rec* t = make_cgm_color_table(0, 2);
    ASSERT_NE(t, nullptr);
    // Once in the defaults list, the table belongs to the metafile and is released by
    // meta_destroy.
    add_elm2(t, m.meta->defaults);
    meta_destroy(m.meta);
    // The fixture would otherwise hold a pointer to the destroyed metafile.
    m.meta = nullptr;
    // BEGIN METAFILE has class 0 and element 1, so its header starts with a zero byte. Reading 0
    // rather than EOF shows that the file is open and still at its start.
    EXPECT_EQ(std::fgetc(m.file()), 0); // the file is still readable
}

} // namespace

namespace {

TEST(MetaModel, AppendedTextOfAnEarlierLoadIsNotReachedByALaterOne)
{
    // The first file leaves a text unfinished; its objects are gone when the second file
    // appends to a restricted text (which does not start an appended text of its own).
    {
        Loaded first(metafile({text(0, 0, "open", 0)}));
        ASSERT_EQ(first.ok, 1);
    }
    // The restricted text has the final flag 0, so an append may follow it. The four numbers are
    // its width and height, then its position.
    std::string rtext = Metafile().el(4, 5, points({100, 100, 0, 0}) + be16(0) + str("r")).bytes;
    Loaded second(metafile({rtext + append_text("end")}));
    ASSERT_EQ(second.ok, 1);
    EXPECT_EQ(count_of(second.pict(1)->objects), 2);
}

} // namespace

namespace {

// What a loaded record holds, one line per object: its type and what it says.
std::vector<std::string> holdings(cgm_metafile* meta)
{
    std::vector<std::string> out = {meta->name ? meta->name : "(unnamed)"};
    // get_pict gives null past the last picture, which ends the loop without a count.
    for (int n = 1; cgm_pict* p = get_pict(meta, n); n++) {
        out.push_back(std::string("picture ") + p->name + (p->whole ? "" : " (not whole)"));
        for (cl_item* it = p->objects->first; it; it = it->next) {
            auto* obj = static_cast<cgm_obj*>(it->data);
            const cl_rect& b = obj->brect;
            std::string line = std::to_string(obj->obj_type) + " in " + zvtest::num(b.x1) + "," +
                               zvtest::num(b.y1) + "," + zvtest::num(b.x2) + "," +
                               zvtest::num(b.y2);
            // Polylines and texts get their contents added; other objects, appended texts among
            // them, show by type and rectangle alone.
            if (obj->obj_type == CGM_POLYLINE) {
                auto* l = static_cast<cgm_polyline_rec*>(obj);
                line += " type " + std::to_string(l->line.line_type);
                for (int i = 0; i < l->npoints; i++)
                    line += zvtest::pts(&l->points[i], 1);
            } else if (obj->obj_type == CGM_TEXT) {
                // A TEXT record holds an empty string even for empty text, so it can be appended
                // without a null test.
                line += std::string(" ") + static_cast<cgm_text_rec*>(obj)->text;
            }
            out.push_back(line);
        }
    }
    out.push_back(meta->whole ? "whole" : "not whole");
    return out;
}

struct Nesting {
    cgm_metafile* outer = nullptr;
    cgm_metafile* inner = nullptr;
    // -1 means that the inner load has not been started; load_inside tests it so that it starts
    // that load once.
    int inner_ok = -1;
    std::vector<std::pair<cgm_metafile*, int>> seen;
    // The interpreter records each load worked on.
    cgm_run_state *outer_before = nullptr, *outer_after = nullptr, *inner_run = nullptr;
};

Nesting nesting;

// Loads the inner metafile at the outer one's first text, whose box is still open.
void load_inside(cgm_metafile* meta, cgm_obj* obj)
{
    // One hook serves both loads, so the inner load calls back in here while the outer call is
    // still waiting. The metafile pointer tells them apart.
    nesting.seen.push_back({meta, obj->obj_type});
    if (meta == nesting.inner)
        nesting.inner_run = cgm_run;
    if (meta == nesting.outer && obj->obj_type == CGM_TEXT && nesting.inner_ok == -1) {
        // The record is noted on both sides of the inner load; the same pointer afterwards shows
        // that the outer load got its own state back.
        nesting.outer_before = cgm_run;
        nesting.inner_ok = meta_load(nesting.inner);
        nesting.outer_after = cgm_run;
    }
}

TEST(MetaModel, AMetafileLoadedFromTheLoadHookOfAnotherLeavesBothAsLoadedAlone)
{
    // They differ in what the interpreter keeps between elements: precision, line type, the
    // text box in progress.
    std::string outer_bytes =
        metafile({Metafile().el(5, 2, be16(2)).bytes + polyline({0, 0, 10, 10}) +
                      text(5, 5, "out", 0) + append_text("er") + polyline({1, 2, 3, 4}),
                  polyline({7, 7, 8, 8})});
    // The inner file alone sets 32-bit integers. Its later elements hold indexes, coordinates,
    // flags and strings, which follow other precisions, so their 16-bit bytes still read
    // correctly.
    std::string inner_bytes = metafile(
        {Metafile().el(5, 2, be16(3)).bytes + text(1, 1, "inner", 0) + polyline({-1, -1, -2, -2})},
        Metafile().el(1, 4, be16(32)).bytes);
    std::vector<std::string> outer_alone, inner_alone;
    {
        // Each file is first loaded by itself as the reference. The results are kept as strings,
        // because both models are gone at the closing brace.
        Loaded a(outer_bytes), b(inner_bytes);
        ASSERT_EQ(a.ok, 1);
        ASSERT_EQ(b.ok, 1);
        outer_alone = holdings(a.model.meta);
        inner_alone = holdings(b.model.meta);
    }

    zvtest::Model outer(outer_bytes), inner(inner_bytes);
    nesting = Nesting();
    nesting.outer = outer.meta;
    nesting.inner = inner.meta;
    // The record in use outside any load, which must be current again once both loads have ended.
    cgm_run_state* process = cgm_run;
    meta_install_load_func(load_inside);
    int outer_ok = meta_load(outer.meta);
    meta_install_load_func(nullptr);
    EXPECT_EQ(outer_ok, 1);
    EXPECT_EQ(nesting.inner_ok, 1);
    // Each load worked on a record of its own, and the outer one on the same record throughout.
    EXPECT_NE(nesting.outer_before, process);
    EXPECT_EQ(nesting.outer_after, nesting.outer_before);
    EXPECT_NE(nesting.inner_run, nesting.outer_before);
    EXPECT_NE(nesting.inner_run, process);
    EXPECT_EQ(cgm_run, process);
    EXPECT_EQ(holdings(outer.meta), outer_alone);
    EXPECT_EQ(holdings(inner.meta), inner_alone);
    // The hook was told of each object with its own record, the inner load's in between.
    std::vector<cgm_metafile*> order;
    // Consecutive calls for the same metafile are folded into one entry, so outer, inner, outer
    // means that the inner load ran as a single unbroken stretch.
    for (const auto& [meta, type] : nesting.seen)
        if (order.empty() || order.back() != meta)
            order.push_back(meta);
    EXPECT_EQ(order, (std::vector<cgm_metafile*> {outer.meta, inner.meta, outer.meta}));
}

} // namespace
