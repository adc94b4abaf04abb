// A picture written while its metafile loads is, byte for byte, the document written from the
// loaded picture, and the pictures loaded meanwhile keep none of their objects.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cgmlib/cgmi/cgm_fixture.h"
#include "cgmlib/eps/zv_print.h"
#include "cgmlib/meta/meta.h"
#include "cgmlib/zv/zv.h"
#include "cgmlib/zv/zv_parse.h"
#include "eps_fixture.h"

namespace {

using cgmtest::be16;
using cgmtest::str;

std::string points(std::initializer_list<int> xy)
{
    std::string out;
    for (int v : xy)
        out += be16(v);
    return out;
}

// Two pictures in direct colour: lines (one outside the extent), a long line, text in pieces
// and a filled polygon, with attributes changing between them.
std::string two_pictures()
{
    std::string wave;
    for (int i = 0; i < 40; i++)
        wave += be16(20 * i) + be16(i % 2 ? 300 : 700);
    cgmtest::Metafile m;
    m.begin("streamed");
    for (int n = 1; n <= 2; n++) {
        m.picture("p" + std::to_string(n));
        m.el(2, 2, be16(1)); // direct colour
        m.el(2, 6, points({0, 0, 1000, 1000 * n}));
        m.body();
        m.el(5, 4, std::string("\x80\x10\xff", 3)); // line colour
        m.el(4, 1, points({100, 100, 900, 900}));
        m.el(4, 1, points({3000, 3000, 4000, 3500})); // outside the extent
        m.el(4, 1, wave);
        m.el(4, 4, points({200, 500}) + be16(0) + str("in ")); // TEXT, not final
        m.el(4, 6, be16(1) + str("pieces")); // APPEND TEXT, final
        m.el(5, 22, be16(1)); // solid interior
        m.el(5, 23, std::string("\x10\x80\x10", 3)); // fill colour
        m.el(4, 7, points({100, 100, 500, 150, 300, 400 * n}));
        m.end_picture();
    }
    return m.end().bytes;
}

struct Model {
    explicit Model(const std::string& bytes) : data(bytes)
    {
        in = fmemopen(&data[0], data.size(), "rb");
        meta = cgm::meta_create(in);
        view = cgm::zv_create(meta);
    }
    ~Model()
    {
        cgm::zv_destroy(view);
        cgm::meta_destroy(meta);
        std::fclose(in);
    }
    std::string data;
    FILE* in;
    cgm::cgm_metafile* meta;
    cgm::zv* view;
};

std::string after_load(const std::string& bytes, int number, int preview)
{
    Model m(bytes);
    EXPECT_EQ(cgm::zv_cgm_meta_parse(m.view, nullptr), 1);
    cgm::zv_set_pict_num(m.view, number);
    epstest::Sink out;
    EXPECT_EQ(cgm::zv_print(m.view, out.file, preview, 1), 1);
    return out.text();
}

TEST(EpsStreamed, EveryPictureAsWrittenAfterTheLoadAndNoObjectKept)
{
    const std::string bytes = two_pictures();
    for (int number : {1, 2}) {
        for (int preview : {0, 1}) {
            SCOPED_TRACE("picture " + std::to_string(number) + " preview " +
                         std::to_string(preview));
            Model m(bytes);
            epstest::Sink out;
            int printed = 0;
            ASSERT_EQ(cgm::zv_print_loading(m.view, number, out.file, preview, 1, &printed), 1);
            EXPECT_EQ(printed, 1);
            std::string streamed = out.text();
            EXPECT_NE(streamed.find("showpage"), std::string::npos);
            EXPECT_EQ(streamed, after_load(bytes, number, preview));
            ASSERT_EQ(m.meta->npicts, 2);
            for (int k : {1, 2}) {
                cgm::cgm_pict* pict = cgm::get_pict(m.meta, k);
                ASSERT_NE(pict, nullptr);
                EXPECT_TRUE(pict->whole);
                EXPECT_EQ(pict->objects->first, nullptr) << "picture " << k;
            }
        }
    }
}

TEST(EpsStreamed, APictureTheFileDoesNotHoldIsNotPrinted)
{
    Model m(two_pictures());
    epstest::Sink out;
    int printed = 1;
    EXPECT_EQ(cgm::zv_print_loading(m.view, 3, out.file, 0, 1, &printed), 1);
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(out.text().find("showpage"), std::string::npos);
}

} // namespace
