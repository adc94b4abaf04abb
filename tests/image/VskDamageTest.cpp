// Damaged image files made by netpbm's writer: each is refused at open with a reason, or opens
// and hands out every row that can still be read, unchanged, while each row that cannot be read
// fails with a code that names why. None is taken silently.

#include "image/vsk.h"
#include "support/ReadFile.h"
#include "support/Spawn.h"
#include "support/TempDir.h"
#include "VskFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every row of every channel, or an empty vector for a row that failed; failures' codes in
// `codes`.
std::vector<std::vector<unsigned short>> rowsOf(_vskImage* image, std::vector<int>* codes)
{
    std::vector<std::vector<unsigned short>> rows;
    for (unsigned z = 0; z < vskZsize(image); z++)
        for (unsigned y = 0; y < vskYsize(image); y++) {
            std::vector<unsigned short> row(vskXsize(image));
            VSKerrno = 0;
            if (vskReadRow(image, row.data(), y, z) < 0) {
                codes->push_back(VSKerrno);
                row.clear();
            }
            rows.push_back(row);
        }
    return rows;
}

struct Damage {
    const char* name;
    const char* storage; // the writer's option
    std::function<void(std::string&)> damage;
    bool refused; // at open; else some rows fail
};

TEST(VskDamage, RowsThatCanBeReadComeBackTheRestSayWhy)
{
    TempDir dir;
    ASSERT_TRUE(runProgramToFile({"ppmpat", "-madras", "40", "30"}, dir.file("p.ppm")));
    const size_t header = 512;
    const Damage cases[] = {
        {"run-length cut in its data", "-rle", [](std::string& b) { b.resize(b.size() * 3 / 4); },
         false},
        {"verbatim cut in its data", "-verbatim",
         [](std::string& b) { b.resize(b.size() * 3 / 4); }, false},
        {"run-length row whose runs overflow it", "-rle",
         [](std::string& b) {
             // The first row's data: a copy of 127 samples, more than the row holds.
             size_t first = be32(b, header);
             b.replace(first, 2, std::string("\x7f\x7f", 2));
         },
         false},
        {"run-length row table past the end", "-rle",
         [](std::string& b) { b.replace(header, 4, std::string("\x7f\xff\xff\xff", 4)); }, false},
        {"cut inside its header", "-rle", [](std::string& b) { b.resize(300); }, true},
        {"magic number changed", "-rle", [](std::string& b) { b[0] = 'x'; }, true},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file("made");
        ASSERT_TRUE(runProgramToFile({"pnmtosgi", c.storage, dir.file("p.ppm")}, path));
        _vskImage* whole = vskOpen(path.c_str(), "r");
        ASSERT_NE(whole, nullptr);
        std::vector<int> none;
        auto intact = rowsOf(whole, &none);
        vskClose(whole);
        ASSERT_TRUE(none.empty());

        std::string bytes = readFile(path);
        c.damage(bytes);
        spit(path, bytes);
        VSKerrno = 0;
        _vskImage* image = vskOpen(path.c_str(), "r");
        if (c.refused) {
            EXPECT_EQ(image, nullptr);
            EXPECT_NE(VSKerrno, 0);
            EXPECT_STRNE(vskErrorString(VSKerrno), "");
            if (image)
                vskClose(image);
            continue;
        }
        ASSERT_NE(image, nullptr) << vskErrorString(VSKerrno);
        std::vector<int> codes;
        auto rows = rowsOf(image, &codes);
        vskClose(image);
        EXPECT_FALSE(codes.empty()) << "the damage is not reported";
        for (int code : codes)
            EXPECT_TRUE(code == VSK_E_ROWDATA || code == VSK_E_SHORTREAD)
                << code << ": " << vskErrorString(code);
        ASSERT_EQ(rows.size(), intact.size());
        size_t read = 0;
        for (size_t i = 0; i < rows.size(); i++)
            if (!rows[i].empty()) {
                EXPECT_EQ(rows[i], intact[i]) << "row " << i;
                read++;
            }
        EXPECT_GT(read, 0u) << "no row could be read";
    }
}

} // namespace
