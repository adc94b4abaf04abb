// Shelf lists: what one side joins, every other side splits back whole.
#include "engine/base/shlf.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

typedef std::vector<std::pair<std::string, std::string>> Entries; // "-" for no name

Entries split(const char* list, int named)
{
    Entries out;
    SHLFsplit(
        list, named,
        [](const char* path, const char* name, void* data) {
            static_cast<Entries*>(data)->emplace_back(path, name ? name : "-");
            return 0;
        },
        &out);
    return out;
}

TEST(ShelfList, EveryPathAndNameComesBackWhole)
{
    const Entries cases[] = {
        {{"/tmp/x;y/brevia", "-"}},
        {{"/tmp/eq=x/brevia", "guides"}, {"/a b/c:d", "-"}},
        {{"/p|q\tr\\s", "n;a=m:e |"}, {"/plain", "plain"}},
        {{"/trailing\\", "-"}},
    };
    for (const Entries& entries : cases) {
        std::string list;
        for (const auto& e : entries)
            SHLFappend(list, e.first.c_str(), e.second == "-" ? nullptr : e.second.c_str());
        EXPECT_EQ(split(list.c_str(), 1), entries) << list;
    }
}

// Lists written by hand: blanks, colons and runs of them separate; in a list without names an
// '=' belongs to the path.
TEST(ShelfList, HandWrittenLists)
{
    const struct {
        const char* list;
        int named;
        Entries entries;
    } cases[] = {
        {"/a:/b  /c;;/d", 0, {{"/a", "-"}, {"/b", "-"}, {"/c", "-"}, {"/d", "-"}}},
        {"/a=b;/c", 0, {{"/a=b", "-"}, {"/c", "-"}}},
        {"/a=b;/c", 1, {{"/a", "b"}, {"/c", "-"}}},
        {"/a=b=c", 1, {{"/a", "b=c"}}},
        {";/a", 1, {}},
        {"", 1, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(split(c.list, c.named), c.entries) << c.list;
}

} // namespace
