// Colour maps, pixmaps and matrices.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cgmlib/general/cgm_cmap.h"
#include "cgmlib/general/cgm_matrix.h"
#include "cgmlib/general/cgm_pixmap.h"

using namespace cgm;

namespace {

// Black and grey fill indices 0 and 1 of four. Each channel of {6, 6, 6} is 6 from black and 4
// from grey, so 1 wins; {5, 5, 5} is equally far from both, and a tie goes to the lower index.
TEST(CgmCmap, ClosestColourSearch)
{
    cl_cmap* map = create_cmap(4);
    cl_rgb black = {0, 0, 0}, grey = {10, 10, 10};
    EXPECT_EQ(add_color(map, &black), 0);
    EXPECT_EQ(add_color(map, &grey), 1);
    struct {
        cl_rgb in;
        int want;
    } cases[] = {{{6, 6, 6}, 1}, {{5, 5, 5}, 0}, {{255, 255, 255}, 1}, {{1, 1, 1}, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(find_closest_color(map, &c.in), c.want) << c.in.red;
    // The range may reach past the two added colours: cells 2 and 3 are searched and the first
    // wins. The end is exclusive, so 3 to 3 is empty and gives 0, which is also a valid index.
    EXPECT_EQ(find_closest_color_range(map, &cases[0].in, 2, 4), 2);
    EXPECT_EQ(find_closest_color_range(map, &cases[0].in, 3, 3), 0);
    cl_rgb far = {200, 200, 200};
    // Grey is nearest to {200, 200, 200} but 190 away in each channel, over the limit of 10, so
    // the answer falls back to 0 instead of -1.
    EXPECT_EQ(find_closest_color_max(map, &far, 10), 0);
    EXPECT_EQ(find_closest_color_max(map, &grey, 10), 1);
    free_cmap(map);
}

TEST(CgmCmap, AddingAndInserting)
{
    cl_cmap* map = create_cmap(2);
    cl_rgb c[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    // Three colours meet two cells: the third is dropped, which the next add shows by failing with
    // -1. After growth by two it lands at index 2.
    EXPECT_EQ(add_colors(map, c, 3), 0);
    EXPECT_EQ(add_color(map, &c[2]), -1);
    EXPECT_EQ(cl_find_color(map, &c[2]), -1);
    EXPECT_EQ(add_color_cells(map, 2), 1);
    EXPECT_EQ(map->capacity, 4);
    EXPECT_EQ(map->colors[3].red, 0);
    EXPECT_EQ(add_color(map, &c[2]), 2);
    free_cmap(map);

    map = create_cmap(8);
    // Inserting at 5 in an empty map raises the count to 6, so the cells below it count as used
    // although nothing was put there.
    EXPECT_EQ(insert_color(map, &c[1], 5), 1);
    EXPECT_EQ(map->count, 6);
    EXPECT_EQ(cl_find_the_color(map, &c[1]), 5);
    EXPECT_EQ(insert_color(map, &c[1], 8), 1); // outside: nothing stored
    EXPECT_EQ(map->count, 6);
    EXPECT_EQ(insert_colors(map, c, 3, 6), 1);
    // Of the three colours inserted from 6, two fit, in 6 and 7. The search end of 100 lies past
    // the capacity of 8 and does no harm.
    EXPECT_EQ(find_color(map, &c[1], 6, 100), 7);
    EXPECT_EQ(find_color(map, &c[2], 0, 8), -1); // the third did not fit
    cl_rgb* got = get_color_from_index(map, 7);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->green, 5);
    // The colour comes back as an allocated copy that the caller must free.
    std::free(got);
    EXPECT_EQ(get_color_from_index(map, 8), nullptr);
    free_cmap(map);
}

TEST(CgmPixmap, FillOverlayAndTile)
{
    cl_pixmap* pm = cpm_create_pm(7, 5, 1, nullptr);
    ASSERT_NE(pm, nullptr);
    // The last two numbers are an exclusive corner, not a size: columns -3 to 2 are clipped to 0
    // and 1.
    EXPECT_EQ(cpm_fill_pm_rect(pm, 9, -3, 0, 2, 1), 1);
    EXPECT_EQ(cpm_get_pix(pm, 0, 0), 9);
    EXPECT_EQ(cpm_get_pix(pm, 1, 0), 9);
    EXPECT_EQ(cpm_get_pix(pm, 2, 0), 0);
    EXPECT_EQ(cpm_fill_pm_rect(pm, 9, 0, 3, 7, 3), 3);
    EXPECT_EQ(cpm_get_pix(pm, -1, 0), 0);
    cpm_set_pix(pm, 7, 0, 5); // outside: ignored

    cl_pixmap* tile = cpm_create_pm(3, 2, 1, nullptr);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++)
            cpm_set_pix(tile, x, y, 1 + x + 3 * y);
    // Tiles repeat from the corner and are cut at the edges: pixel (5, 3) takes tile pixel (2, 1),
    // which is 1 + 2 + 3 = 6.
    EXPECT_EQ(cpm_tile_pm(pm, tile), 1);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 7; x++)
            EXPECT_EQ(cpm_get_pix(pm, x, y), 1 + x % 3 + 3 * (y % 2)) << x << "," << y;

    cpm_fill_pm(pm, 0);
    cpm_set_pix(tile, 1, 0, 0);
    // Placed at (5, 4), only the first two pixels of the tile's top row fall inside the 7 x 5 map;
    // the rest is cut off.
    cpm_overlay_pm_trans(pm, tile, 5, 4);
    EXPECT_EQ(cpm_get_pix(pm, 5, 4), 1);
    EXPECT_EQ(cpm_get_pix(pm, 6, 4), 0);

    cl_pixmap* mask = cpm_create_pm(3, 2, 1, nullptr);
    cpm_set_pix(mask, 2, 0, 1);
    cpm_fill_pm(pm, 0);
    // The mask picks the pixels to copy: it is set at (2, 0) alone, so the tile's 3 arrives there
    // and its 1 at (0, 0) does not.
    cpm_overlay_pm_trans_mask(pm, tile, mask, 0, 0);
    EXPECT_EQ(cpm_get_pix(pm, 0, 0), 0);
    EXPECT_EQ(cpm_get_pix(pm, 2, 0), 3);

    EXPECT_EQ(cpm_create_pm(0, 3, 1, nullptr), nullptr);
    cl_free_pm(mask);
    cl_free_pm(tile);
    cl_free_pm(pm);
}

TEST(CgmMatrix, TransformsAndPrint)
{
    cl_matrix* m = matrix_create();
    cl_point p = {3, 4};
    EXPECT_EQ(matrix_transform_point(m, &p), 1);
    EXPECT_EQ(p.x, 3);
    // Points are row vectors, so the bottom row holds the translation: x becomes 3 + 5 = 8, in
    // place.
    m->m[2][0] = 5;
    matrix_transform_point(m, &p);
    EXPECT_EQ(p.x, 8);
    m->m[2][0] = 0;
    // The corner element is a divisor: with 2, (8, 4) becomes (4, 2). With 0 the transform returns
    // 0 and leaves the point as it was.
    m->m[2][2] = 2;
    p = {8, 4};
    matrix_transform_point(m, &p);
    EXPECT_EQ(p.x, 4);
    EXPECT_EQ(p.y, 2);
    m->m[2][2] = 0;
    EXPECT_EQ(matrix_transform_point(m, &p), 0);
    EXPECT_EQ(p.x, 4);

    cl_matrix a = {{{1, 2, 0}, {3, 4, 0}, {0, 0, 1}}}, b = {{{0, 1, 0}, {1, 0, 0}, {5, 6, 1}}}, c,
              t;
    // The product is a times b in that order: c[0][0] = 1 * 0 + 2 * 1 = 2, where b times a would
    // give 3. For row vectors this applies a first.
    matrix_mul(&a, &b, &c);
    EXPECT_EQ(c.m[0][0], 2);
    EXPECT_EQ(c.m[1][1], 3);
    EXPECT_EQ(c.m[2][0], 5);
    matrix_transpose(&a, &t);
    EXPECT_EQ(t.m[0][1], 3);

    matrix_destroy(m);
    m = matrix_create();
    testing::internal::CaptureStderr();
    matrix_print(m);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "----\n1.00 0.00 0.00 \n0.00 1.00 0.00 \n0.00 0.00 1.00 \n----\n");
    matrix_destroy(m);
}

} // namespace
