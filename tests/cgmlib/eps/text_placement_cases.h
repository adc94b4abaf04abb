// Texts of every horizontal and vertical alignment in one picture per orientation and text
// path, each in a square of its own, and how much of the ink in a square lies in its text's
// box as the model bounds it; the picture's extent may run any of the four ways, and the
// orientation turn by quarter turns, mirrored or not.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cgmlib/cgmi/cgm_fixture.h"
#include "cgmlib/meta/meta_types.h"

namespace texttest {

constexpr int kColumns = 6, kRows = 4, kCell = 1000, kSide = kColumns * kCell;
constexpr int kHigh = kRows * kCell;
constexpr int kHeight = 100;

struct Orientation {
    std::string name;
    int up[2], base[2];
};

inline const std::vector<Orientation>& orientations()
{
    static const std::vector<Orientation> all = {
        {"upright", {0, 1}, {1, 0}},
        {"turned a quarter", {-1, 0}, {0, 1}},
    };
    return all;
}

// The base vector turned by 0, 1, 2 and 3 quarter turns, the up vector a quarter turn
// further counter-clockwise or, mirrored, clockwise.
inline const std::vector<Orientation>& turned_orientations()
{
    static const std::vector<Orientation> all = [] {
        const int quarter[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        std::vector<Orientation> out;
        for (int mirrored = 0; mirrored < 2; mirrored++)
            for (int r = 0; r < 4; r++) {
                const int* up = quarter[(r + (mirrored ? 3 : 1)) % 4];
                out.push_back({std::to_string(90 * r) + (mirrored ? " mirrored" : ""),
                               {up[0], up[1]},
                               {quarter[r][0], quarter[r][1]}});
            }
        return out;
    }();
    return all;
}

// The four ways a picture's extent may run: its first corner is the picture's lower left.
struct Extent {
    const char* name;
    bool down, leftward;
};

inline const std::vector<Extent>& extents()
{
    static const std::vector<Extent> all = {{"up", false, false},
                                            {"down", true, false},
                                            {"right to left", false, true},
                                            {"down, right to left", true, true}};
    return all;
}

// A page coordinate (x right, y up, `scale` pixels per VDC unit) as a VDC one, and back.
inline double vdc_x(const Extent& e, double page, double scale)
{
    return e.leftward ? kSide - page / scale : page / scale;
}
inline double vdc_y(const Extent& e, double page, double scale)
{
    return e.down ? kHigh - page / scale : page / scale;
}

const int kPaths = 4; // right, left, up, down

// Text k stands in the middle of square (k % kColumns, k / kColumns) with horizontal
// alignment k / kColumns (normal, left, centre, right) and vertical alignment k % kColumns
// (normal, top, cap, half, base, bottom).
inline void middle(int k, int* x, int* y)
{
    *x = (k % kColumns) * kCell + kCell / 2;
    *y = (k / kColumns) * kCell + kCell / 2;
}

inline std::string metafile(const Orientation& o, int path, const Extent& e = extents()[0],
                            const std::string& text = "HEH", int height = kHeight)
{
    using cgmtest::be16;
    cgmtest::Metafile m;
    m.begin("text").picture("p");
    m.el(2, 6,
         be16(e.leftward ? kSide : 0) + be16(e.down ? kHigh : 0) + be16(e.leftward ? 0 : kSide) +
             be16(e.down ? 0 : kHigh));
    m.body();
    m.el(5, 15, be16(height));
    m.el(5, 16, be16(o.up[0]) + be16(o.up[1]) + be16(o.base[0]) + be16(o.base[1]));
    m.el(5, 17, be16(path));
    const std::string zero_real(4, '\0');
    for (int k = 0; k < kColumns * kRows; k++) {
        int x, y;
        middle(k, &x, &y);
        m.el(5, 18, be16(k / kColumns) + be16(k % kColumns) + zero_real + zero_real);
        m.el(4, 4, be16(x) + be16(y) + be16(1) + cgmtest::str(text));
    }
    return m.end_picture().end().bytes;
}

// The ink of one text's square: the share of it within a margin of the text's box (-1
// without ink), and where its centre of mass lies from the middle of its bounds, along the
// base and the up vector (VDC units).
struct TextInk {
    double share = -1;
    double along_base = 0, along_up = 0;
};

// For each text, its ink (ink(x, y) in page pixels, y up, `scale` pixels per VDC unit) and
// the part of it within `margin` pixels of its box.
inline std::vector<TextInk> text_inks(const std::vector<cgm::cl_rect>& boxes, const Extent& e,
                                      const Orientation& o, double scale, double margin,
                                      const std::function<bool(int, int)>& ink)
{
    std::vector<TextInk> out;
    for (size_t k = 0; k < boxes.size(); k++) {
        int cx, cy;
        middle(int(k), &cx, &cy);
        // The square's pixels: the page mirrors the VDC square as the extent runs.
        double px1 = (e.leftward ? kSide - cx - kCell / 2 : cx - kCell / 2) * scale;
        double py1 = (e.down ? kHigh - cy - kCell / 2 : cy - kCell / 2) * scale;
        const cgm::cl_rect& b = boxes[k];
        long inked = 0, in = 0;
        double sx = 0, sy = 0, lx = 1e9, ly = 1e9, hx = -1e9, hy = -1e9;
        for (int y = int(py1); y < int(py1 + kCell * scale); y++)
            for (int x = int(px1); x < int(px1 + kCell * scale); x++) {
                if (!ink(x, y))
                    continue;
                inked++;
                double vx = vdc_x(e, x + 0.5, scale), vy = vdc_y(e, y + 0.5, scale);
                double d = margin / scale;
                in += vx >= b.x1 - d && vx <= b.x2 + d && vy >= b.y1 - d && vy <= b.y2 + d;
                sx += vx, sy += vy;
                lx = std::fmin(lx, vx), ly = std::fmin(ly, vy);
                hx = std::fmax(hx, vx), hy = std::fmax(hy, vy);
            }
        TextInk t;
        if (inked) {
            t.share = double(in) / double(inked);
            double dx = sx / double(inked) - (lx + hx) / 2, dy = sy / double(inked) - (ly + hy) / 2;
            t.along_base = dx * o.base[0] + dy * o.base[1];
            t.along_up = dx * o.up[0] + dy * o.up[1];
        }
        out.push_back(t);
    }
    return out;
}

// For each text on an upward extent, the share of the inked pixels of its square that lie
// within `margin` pixels of its box; -1 without ink.
inline std::vector<double> shares_in_boxes(const std::vector<cgm::cl_rect>& boxes, double scale,
                                           double margin,
                                           const std::function<bool(int, int)>& ink)
{
    std::vector<double> out;
    for (const TextInk& t : text_inks(boxes, extents()[0], orientations()[0], scale, margin, ink))
        out.push_back(t.share);
    return out;
}

// What a text of the letter "L" on an extent in an orientation shows: ink in its box, the
// stem along the up vector on the side the base vector starts from and the foot along the
// base at the bottom: the ink's centre of mass lies behind and below the middle of its bounds.
// Failures are counted in *wrong as "extent, orientation, alignment: why".
inline void expect_l_placed(const std::vector<TextInk>& inks, const Extent& e,
                            const Orientation& o, const std::string& medium, int* wrong)
{
    for (size_t k = 0; k < inks.size(); k++) {
        const TextInk& t = inks[k];
        std::string what = medium + ", extent " + e.name + ", " + o.name + ", alignment " +
                           std::to_string(k / kColumns) + "/" + std::to_string(k % kColumns);
        bool placed = t.share >= 0.9, turned = t.along_base < 0 && t.along_up < 0;
        EXPECT_TRUE(placed) << what << ": " << t.share << " of the ink in the box";
        EXPECT_TRUE(turned) << what << ": the glyph's mass lies " << t.along_base
                            << " along the base and " << t.along_up << " along the up vector";
        *wrong += !placed || !turned;
    }
}

// The model's boxes of the picture's primitives, in order.
inline std::vector<cgm::cl_rect> primitive_boxes(const cgm::cgm_pict* pict)
{
    std::vector<cgm::cl_rect> out;
    for (cgm::cl_item* it = pict ? pict->objects->first : nullptr; it; it = it->next) {
        auto* obj = static_cast<cgm::cgm_obj*>(it->data);
        if (obj->obj_class == cgm::CGM_OBJ_PRIMITIVE)
            out.push_back(obj->brect);
    }
    return out;
}

} // namespace texttest
