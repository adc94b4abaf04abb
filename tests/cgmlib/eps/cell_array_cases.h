// Cell arrays with their first corner P at each corner of a rectangle, the first row running
// across or up and down, and one on a slanted parallelogram: six cells of six colours in a
// picture 800 x 500 VDC, and where each cell's middle lies.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cgmlib/cgmi/cgm_fixture.h"

namespace celltest {

constexpr int kWidth = 800, kHeight = 500, kColumns = 3, kRows = 2;

struct Rgb {
    int r, g, b;
};

// The colour of cell j of row i (rows counted from the one at P).
inline Rgb cell_colour(int j, int i)
{
    static const Rgb colours[] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                  {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
    return colours[i * kColumns + j];
}

struct Case {
    const char* name;
    int p[2], q[2], r[2];
    // The middle of cell j of row i, in VDC.
    void middle(int j, int i, double* x, double* y) const
    {
        double u = (j + 0.5) / kColumns, v = (i + 0.5) / kRows;
        *x = p[0] + u * (r[0] - p[0]) + v * (q[0] - r[0]);
        *y = p[1] + u * (r[1] - p[1]) + v * (q[1] - r[1]);
    }
};

inline const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {"P lower left, rows across", {100, 100}, {700, 400}, {700, 100}},
        {"P lower right, rows across", {700, 100}, {100, 400}, {100, 100}},
        {"P upper left, rows across", {100, 400}, {700, 100}, {700, 400}},
        {"P upper right, rows across", {700, 400}, {100, 100}, {100, 400}},
        {"P lower left, rows up", {100, 100}, {700, 400}, {100, 400}},
        {"P lower right, rows up", {700, 100}, {100, 400}, {700, 400}},
        {"P upper left, rows down", {100, 400}, {700, 100}, {100, 100}},
        {"P upper right, rows down", {700, 400}, {100, 100}, {700, 100}},
        {"slanted", {100, 100}, {700, 400}, {500, 100}},
    };
    return all;
}

// The metafile: direct colour, 8-bit components, one packed cell array.
inline std::string metafile(const Case& c)
{
    using cgmtest::be16;
    std::string points;
    for (const int* v : {c.p, c.q, c.r})
        points += be16(v[0]) + be16(v[1]);
    std::string cells;
    for (int i = 0; i < kRows; i++) {
        std::string row;
        for (int j = 0; j < kColumns; j++) {
            Rgb k = cell_colour(j, i);
            row += {char(k.r), char(k.g), char(k.b)};
        }
        if (row.size() % 2) // rows start on a 16-bit boundary
            row += '\0';
        cells += row;
    }
    cgmtest::Metafile m;
    m.begin("cells").picture("p");
    m.el(2, 2, be16(1)); // direct colour
    m.el(2, 6, be16(0) + be16(0) + be16(kWidth) + be16(kHeight));
    m.body();
    m.el(4, 9, points + be16(kColumns) + be16(kRows) + be16(0) + be16(1) + cells);
    return m.end_picture().end().bytes;
}

// How far a pixel's colour is from a cell's.
inline int distance(const Rgb& a, const Rgb& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

} // namespace celltest
