// Texts of every horizontal and vertical alignment in one picture per orientation and text
// path, each in a square of its own, and how much of the ink in a square lies in its text's
// box as the model bounds it.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cgmlib/cgmi/cgm_fixture.h"
#include "cgmlib/meta/meta_types.h"

namespace texttest {

constexpr int kColumns = 6, kRows = 4, kCell = 1000, kSide = kColumns * kCell;
constexpr int kHeight = 100;

struct Orientation {
    const char* name;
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

const int kPaths = 4; // right, left, up, down

// Text k stands in the middle of square (k % kColumns, k / kColumns) with horizontal
// alignment k / kColumns (normal, left, centre, right) and vertical alignment k % kColumns
// (normal, top, cap, half, base, bottom).
inline void middle(int k, int* x, int* y)
{
    *x = (k % kColumns) * kCell + kCell / 2;
    *y = (k / kColumns) * kCell + kCell / 2;
}

inline std::string metafile(const Orientation& o, int path)
{
    using cgmtest::be16;
    cgmtest::Metafile m;
    m.begin("text").picture("p");
    m.el(2, 6, be16(0) + be16(0) + be16(kSide) + be16(kRows * kCell));
    m.body();
    m.el(5, 15, be16(kHeight));
    m.el(5, 16, be16(o.up[0]) + be16(o.up[1]) + be16(o.base[0]) + be16(o.base[1]));
    m.el(5, 17, be16(path));
    const std::string zero_real(4, '\0');
    for (int k = 0; k < kColumns * kRows; k++) {
        int x, y;
        middle(k, &x, &y);
        m.el(5, 18, be16(k / kColumns) + be16(k % kColumns) + zero_real + zero_real);
        m.el(4, 4, be16(x) + be16(y) + be16(1) + cgmtest::str("HEH"));
    }
    return m.end_picture().end().bytes;
}

// For each text, the share of the inked pixels of its square (ink(x, y) in page pixels, y
// up, `scale` pixels per VDC) that lie within `margin` pixels of its box; -1 without ink.
inline std::vector<double> shares_in_boxes(const std::vector<cgm::cl_rect>& boxes, double scale,
                                           double margin,
                                           const std::function<bool(int, int)>& ink)
{
    std::vector<double> out;
    for (size_t k = 0; k < boxes.size(); k++) {
        int cx, cy;
        middle(int(k), &cx, &cy);
        const cgm::cl_rect& b = boxes[k];
        long inked = 0, in = 0;
        for (int y = int((cy - kCell / 2) * scale); y < int((cy + kCell / 2) * scale); y++)
            for (int x = int((cx - kCell / 2) * scale); x < int((cx + kCell / 2) * scale); x++) {
                if (!ink(x, y))
                    continue;
                inked++;
                double vx = (x + 0.5) / scale, vy = (y + 0.5) / scale, d = margin / scale;
                in += vx >= b.x1 - d && vx <= b.x2 + d && vy >= b.y1 - d && vy <= b.y2 + d;
            }
        out.push_back(inked ? double(in) / double(inked) : -1);
    }
    return out;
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
