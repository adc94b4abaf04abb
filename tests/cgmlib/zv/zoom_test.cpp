// The zoom view: coordinate maps, the zoom stack, scroll fractions, pictures, displays, child
// views and object lookup.
#include <gtest/gtest.h>

#include "cgmlib/meta/meta.h"
#include "cgmlib/meta/meta_bounds.h"
#include "cgmlib/zv/zv.h"
#include "cgmlib/zv/zv_parse.h"
#include "zv_fixture.h"

using namespace cgm;
using cgmtest::be16;
using cgmtest::Metafile;

namespace {

std::string polylineMetafile(const std::vector<int>& xy)
{
    std::string p;
    for (int v : xy)
        p += be16(v);
    return Metafile().el(4, 1, p).bytes;
}

// Three pictures over the default extent (0,0)-(32767,32767); picture 1 holds a diagonal.
std::string three_pictures()
{
    Metafile m;
    m.begin("views");
    m.picture("a").body().raw(polylineMetafile({0, 0, 32767, 32767})).end_picture();
    m.picture("b").body().end_picture();
    m.picture("c").body().end_picture();
    return m.end().bytes;
}

// A loaded model and a view on it with a recording display of 400 x 400, device y down.
class ZoomView : public ::testing::Test {
protected:
    void SetUp() override
    {
        zvtest::reset_calls();
        view = zvtest::recording_view(model.meta);
        ASSERT_EQ(zv_cgm_meta_parse(view, nullptr), 1);
        zv_set_disp_ext(view, 0, 0, 400, 400, 0);
    }
    void TearDown() override { zvtest::drop_view(view); }
    zvtest::Model model {three_pictures()};
    zv* view = nullptr;
};

TEST_F(ZoomView, DeviceAxisRunsAgainstTheVdcAxis)
{
    const zv_disp& d = view->disp[0];
    EXPECT_EQ(d.flip_x, 0);
    EXPECT_EQ(d.flip_y, 1);
    EXPECT_EQ(zv_scale(view, 0, 1), 400);
    EXPECT_EQ(zv_scale(view, 32767, 1), 0);
    EXPECT_EQ(zv_scale(view, 32767, 0), 400);
    EXPECT_NEAR(zv_scale2cgm(view, 400, 1), 0, 1e-9);
    EXPECT_NEAR(zv_scale2cgm(view, 0, 1), 32767, 1e-9);
    EXPECT_NEAR(zv_scale2cgm(view, 200, 0), 16383.5, 1e-9);
    double from, to;
    zv_get_visible_ext(view, &from, &to, 1);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 1);
    zv_get_visible_ext(view, &from, &to, 0);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 0);
}

TEST_F(ZoomView, ZoomPushesALevelAndUnzoomPopsIt)
{
    EXPECT_EQ(zv_zoom(view, 100, 100, 200, 200), 1);
    EXPECT_EQ(view->zoom_level, 1);
    EXPECT_EQ(view->zoomed, 1);
    cl_rect e;
    zv_get_ext_rect(view, &e);
    EXPECT_DOUBLE_EQ(e.x1, 8191.75);
    EXPECT_DOUBLE_EQ(e.x2, 24575.25);
    EXPECT_DOUBLE_EQ(e.y1, 8191.75);
    EXPECT_DOUBLE_EQ(e.y2, 24575.25);
    EXPECT_DOUBLE_EQ(zv_get_mag(view), 2.0);
    zv_unzoom(view);
    EXPECT_EQ(view->zoom_level, 0);
    EXPECT_EQ(view->zoomed, 0);
    zv_unzoom(view);
    EXPECT_EQ(view->zoom_level, 0);
    zv_get_ext_rect(view, &e);
    EXPECT_EQ(e.x2, 32767);
}

TEST_F(ZoomView, TheZoomStackIsBounded)
{
    for (int i = 1; i < ZV_ZOOM_LEVELS; i++)
        ASSERT_EQ(zv_zoom(view, 0, 0, 400, 400), 1) << i;
    EXPECT_EQ(view->zoom_level, ZV_ZOOM_LEVELS - 1);
    // A push beyond the last level is refused; the top level shows the rectangle instead.
    EXPECT_EQ(zv_zoom(view, 0, 0, 200, 200), 0);
    EXPECT_EQ(view->zoom_level, ZV_ZOOM_LEVELS - 1);
    EXPECT_DOUBLE_EQ(zv_get_mag(view), 2.0);
}

TEST_F(ZoomView, DisplaysAreBounded)
{
    // One display is installed; nineteen more fit and the twenty-first is refused.
    for (int i = 1; i < ZV_DISPLAYS; i++)
        ASSERT_EQ(zv_install_parse_driver(view, zvtest::recording_table()), i);
    EXPECT_EQ(zv_install_parse_driver(view, zvtest::recording_table()), -1);
    EXPECT_EQ(view->disp_count, ZV_DISPLAYS - 1);
}

TEST_F(ZoomView, PictureNavigation)
{
    EXPECT_EQ(zv_get_cur_pict_num(view), 1);
    zv_set_pict_num(view, 5);
    EXPECT_EQ(zv_get_cur_pict_num(view), 1);
    EXPECT_EQ(zv_prev_pict(view), 0);
    EXPECT_EQ(zv_next_pict(view), 1);
    EXPECT_EQ(zv_next_pict(view), 1);
    EXPECT_STREQ(zv_get_cur_pict_name(view), "c");
    EXPECT_EQ(zv_next_pict(view), 0);
    EXPECT_EQ(zv_get_cur_pict_num(view), 3);
    EXPECT_EQ(model.meta->cur_pict, view->pict);
    char name[8];
    zv_get_pict_name(view, 2, name, sizeof name);
    EXPECT_STREQ(name, "b");
    zv_get_pict_name(view, 9, name, sizeof name);
    EXPECT_STREQ(name, "");
    zv_set_pict_num(view, 1);
    EXPECT_STREQ(zv_get_cur_pict_name(view), "a");
}

TEST_F(ZoomView, PanPositionsTheExtentAndPercentZoomSetsOneAxis)
{
    zv_zoom(view, 0, 0, 200, 200); // the top-left quarter
    zv_pan(view, 100, 0);
    cl_rect e;
    zv_get_ext_rect(view, &e);
    EXPECT_NEAR(e.x1, 32767 / 4.0, 1e-6);
    EXPECT_NEAR(e.x2 - e.x1, 32767 / 2.0, 1e-6);
    // Vertically flipped: the position counts from the top of the picture.
    zv_pan(view, 0, 100);
    zv_get_ext_rect(view, &e);
    EXPECT_NEAR(e.y2, 32767 * 0.75, 1e-6);
    zv_percent_zoom(view, 0.25, 0.5, 1);
    zv_get_ext_rect(view, &e);
    EXPECT_NEAR(e.x1, 32767 * 0.25, 1e-6);
    EXPECT_NEAR(e.x2, 32767 * 0.5, 1e-6);
    double from, to;
    zv_get_visible_ext(view, &from, &to, 1);
    EXPECT_NEAR(from, 0.25, 1e-9);
    EXPECT_NEAR(to, 0.5, 1e-9);
}

TEST_F(ZoomView, ResizeKeepsTheExtentOnThePicture)
{
    struct Case {
        const char* name;
        int pan_x; // scroll position before the resize
        int new_width;
        double want_x1, want_x2;
        int moved;
    } cases[] = {
        // Right half shown; the display doubles: the extent would reach past the far edge.
        {"smaller extent past the far edge", 200, 800, 0, 32767, 1},
        // The display halves: the extent shrinks from its kept edge and stays.
        {"shrink", 200, 200, 32767 / 2.0, 32767 * 0.75, 0},
        // Scrolled before the picture's start, then wider than the picture: its kept edge
        // lands exactly on the picture's edge.
        {"kept edge outside the picture", -100, 1600, 0, 32767 * 2.0, 1},
    };
    for (const Case& c : cases) {
        while (view->zoom_level > 0)
            zv_unzoom(view);
        zv_set_disp_ext(view, 0, 0, 400, 400, 0);
        zv_reset_ext(view);
        zv_zoom(view, 0, 0, 200, 400);
        zv_pan(view, c.pan_x, 0);
        int moved = zv_set_disp_ext_nozoom(view, 0, 0, 400, c.new_width, 0);
        cl_rect e;
        zv_get_ext_rect(view, &e);
        EXPECT_NEAR(e.x1, c.want_x1, 1e-6) << c.name;
        EXPECT_NEAR(e.x2, c.want_x2, 1e-6) << c.name;
        EXPECT_EQ(moved, c.moved) << c.name;
    }
}

TEST_F(ZoomView, FitShowsTheWholePicture)
{
    zv_set_disp_ext(view, 0, 0, 200, 400, 0); // wider than high
    zv_reset_disp_ext(view, 0);
    cl_rect e;
    zv_get_ext_rect(view, &e);
    EXPECT_NEAR(e.x1, 0, 1e-9);
    EXPECT_NEAR(e.y1, 0, 1e-9);
    EXPECT_NEAR(e.y2, 32767, 1e-6);
    EXPECT_NEAR(e.x2, 2 * 32767, 1e-6);
    EXPECT_NEAR(zv_scale(view, 32767, 0), 200, 1e-6);
}

TEST_F(ZoomView, ChildViewsShowAPartOfTheirParent)
{
    zv* child = zv_create_child(view, 0, 0, 100, 50);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->disp[0].width, 400);
    EXPECT_EQ(child->disp[0].height, 200);
    cl_rect e;
    zv_get_ext_rect(child, &e);
    EXPECT_NEAR(e.x1, 0, 1e-9);
    EXPECT_NEAR(e.x2, 32767 / 4.0, 1e-6);
    EXPECT_NEAR(e.y2, 32767, 1e-6);
    EXPECT_NEAR(e.y1, 32767 * 7.0 / 8.0, 1e-6);
    int x1, y1, x2, y2;
    ASSERT_EQ(zv_get_child_rect(child, &x1, &y1, &x2, &y2), 1);
    EXPECT_EQ(x2 - x1, 100);
    EXPECT_EQ(y2 - y1, 50);
    EXPECT_EQ(zv_child_at_pt(view, 50, 25), child);
    EXPECT_EQ(zv_child_at_pt(view, 150, 25), nullptr);
    EXPECT_EQ(zv_get_parent(child), view);
    EXPECT_EQ(zv_get_child_rect(view, &x1, &y1, &x2, &y2), 0);

    // A child showing another picture is not found by its frame.
    child->pict = get_pict(model.meta, 2);
    EXPECT_EQ(zv_child_at_pt(view, 50, 25), nullptr);
    EXPECT_EQ(zv_next_cur_child(view, nullptr), nullptr);
    EXPECT_EQ(zv_next_child(view, nullptr), child);
}

TEST_F(ZoomView, DestroyingAViewDestroysItsChildren)
{
    zv* a = zv_create_child(view, 0, 0, 100, 100);
    zv* b = zv_create_child(view, 100, 100, 200, 200);
    zv* grandchild = zv_create_child(a, 0, 0, 50, 50);
    ASSERT_TRUE(a && b && grandchild);
    // A destroyed child hands its own children to its parent.
    zv_destroy(a);
    EXPECT_EQ(zv_get_parent(grandchild), view);
    EXPECT_EQ(zv_next_child(view, nullptr), grandchild);
    zv_create_child(view, 0, 0, 10, 10);
    // The three remaining go with the view (ASan reports any left behind).
}

TEST_F(ZoomView, ObjectLookupUsesAPixelTolerance)
{
    // 141 VDC units from the diagonal: 1.7 pixels unzoomed, 13.8 pixels at x8.
    cl_point near = {16000, 16200};
    EXPECT_EQ(pt_in_obj(&near, static_cast<cgm_obj*>(view->pict->objects->first->data)), 0);
    cgm_obj* hit = zv_obj_at_pt(view, &near, nullptr);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->obj_type, CGM_POLYLINE);
    EXPECT_EQ(zv_obj_at_pt(view, &near, hit), nullptr);
    zv_zoom(view, 150, 150, 50, 50);
    EXPECT_EQ(zv_obj_at_pt(view, &near, nullptr), nullptr);
}

TEST_F(ZoomView, TitlesAndNames)
{
    char buf[16];
    zv_get_title(view, buf, sizeof buf);
    EXPECT_STREQ(buf, "");
    zv_set_title(view, "a long title here");
    zv_get_title(view, buf, sizeof buf);
    EXPECT_STREQ(buf, "a long title he"); // cut to the buffer
    EXPECT_STREQ(zv_get_cgm_meta_name(view), "views");
    cgm_extent x;
    ASSERT_EQ(zv_get_cgm_ext(view, &x), view->pict);
    double w = 0, h = 0;
    zv_get_full_dim(view, &w, &h);
    EXPECT_EQ(w, 32767);
    EXPECT_EQ(h, 32767);
}

} // namespace
