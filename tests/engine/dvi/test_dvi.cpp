// The DVI reader against Debian's TeX and dvitype: every character, rule and font of real
// documents at the place dvitype puts it; and the documents TeX never writes refused.
#include <fcntl.h>
#include <math.h>
#include <unistd.h>
#include <chrono>

#include <gtest/gtest.h>

#include "engine/base/bio.h"
#include "engine/image/error_log.h"
#include "engine/dvi/dvi.h"
#include "dvi_support.h"
#include "support/CheckedThenSwapped.h"
#include "support/FileKind.h"
#include "support/ReadFile.h"

namespace {

const double unitsPerPoint = 65536.0;

// Walks a document the way an equation does: characters advance the pen by the widths that
// dvitype took from the font metrics (the reader has none), pushes save the pen, pops give it
// back.
struct Walker {
    double h = 0, v = 0;
    std::vector<TypeEvent> seen; // positions in DVI units
    std::vector<int> fontSizes;

    static void push(_Dvi*, void* client, double* h, double* v)
    {
        Walker* w = static_cast<Walker*>(client);
        *h = w->h;
        *v = w->v;
    }

    void walk(_Dvi* dvi, const std::vector<TypeEvent>& reference)
    {
        size_t next = 0;
        DviCommand* c;
        DVIstartSeq(dvi);
        while (DVInextSeq(dvi, &c)) {
            TypeEvent e;
            e.h = lround(h * unitsPerPoint);
            e.v = lround(v * unitsPerPoint);
            switch (c->kind) {
            case DVI_SET_CHAR:
            case DVI_PUT_CHAR:
                e.set = c->kind == DVI_SET_CHAR;
                e.code = c->code;
                while (next < reference.size() && reference[next].kind != TypeEvent::Char)
                    next++;
                if (e.set && next < reference.size())
                    h += reference[next].advance / unitsPerPoint;
                next++;
                seen.push_back(e);
                break;
            case DVI_SET_RULE:
            case DVI_PUT_RULE:
                e.kind = TypeEvent::Rule;
                e.set = c->kind == DVI_SET_RULE;
                e.width = c->width;
                e.height = c->height;
                seen.push_back(e);
                break;
            case DVI_FONT:
                e.kind = TypeEvent::Font;
                e.name = c->name;
                fontSizes.push_back(c->size);
                seen.push_back(e);
                break;
            case DVI_MOVE:
                h += c->dx;
                v += c->dy;
                break;
            case DVI_POP:
                h = c->h;
                v = c->v;
                break;
            }
        }
    }
};

class DviReal : public ::testing::TestWithParam<const char*> {
protected:
    TempDir dir;
};

TEST_P(DviReal, WalksLikeDvitype)
{
    std::string dvi = typeset(dir, "eq", GetParam());
    ASSERT_FALSE(dvi.empty()) << "tex made no DVI file";
    TypeReport reference = dvitype(dvi);
    ASSERT_FALSE(reference.events.empty());

    Walker walker;
    _Dvi* reader = DVInew(&walker, Walker::push);
    ASSERT_EQ(DVIloadFile(reader, dvi.c_str()), 0);
    walker.walk(reader, reference.events);

    ASSERT_EQ(walker.seen.size(), reference.events.size());
    // The reader runs the pages on as one stream; dvitype starts each page at 0, 0.
    long pageH = 0, pageV = 0;
    for (size_t i = 0; i < reference.events.size(); i++) {
        const TypeEvent& want = reference.events[i];
        const TypeEvent& got = walker.seen[i];
        if (i == 0 || want.page != reference.events[i - 1].page) {
            pageH = got.h - want.h;
            pageV = got.v - want.v;
        }
        SCOPED_TRACE("event " + std::to_string(i));
        ASSERT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.set, want.set);
        if (want.kind == TypeEvent::Font) {
            EXPECT_EQ(got.name, want.name);
            continue;
        }
        EXPECT_NEAR(got.h - pageH, want.h, 1);
        EXPECT_NEAR(got.v - pageV, want.v, 1);
        if (want.kind == TypeEvent::Char)
            EXPECT_EQ(got.code, want.code);
        else {
            EXPECT_EQ(got.width, (long)ceil(want.width / unitsPerPoint));
            EXPECT_EQ(got.height, (long)ceil(want.height / unitsPerPoint));
        }
    }
    // Font sizes: one of the sizes dvitype loads that font at, in whole points.
    for (size_t i = 0, f = 0; i < walker.seen.size(); i++) {
        if (walker.seen[i].kind != TypeEvent::Font)
            continue;
        bool found = false;
        for (const auto& loaded : reference.fontSizes)
            found = found || (loaded.first == walker.seen[i].name &&
                              walker.fontSizes[f] == loaded.second / 65536);
        EXPECT_TRUE(found) << walker.seen[i].name << " at " << walker.fontSizes[f];
        f++;
    }
    DVIdestroy(reader);
}

INSTANTIATE_TEST_SUITE_P(
    PlainTeX, DviReal,
    ::testing::Values(
        // scripts, a fraction and a radical: pushes, downs, put rules, several fonts
        R"(\setbox0=\hbox{$x^2+\sqrt{y_1}\over 2$ A\vrule width 2pt height 3pt}\count0=\dp0 \shipout\box0)",
        // kerns and lowered boxes: the w, x, y and z registers and their reuse
        R"(\setbox0=\hbox{a\kern1pt b\kern1pt c\kern2pt d\kern2pt e\lower1pt\hbox{f}\lower1pt\hbox{g}\raise2pt\hbox{h}\raise2pt\hbox{i}}\shipout\box0)",
        // a magnified font and a display with big operators
        R"(\font\big=cmr10 scaled 2000 \setbox0=\hbox{\big Ab $\displaystyle\sum_{i=1}^n i^2=\int_0^1 f(x)\,dx$}\shipout\box0)",
        // several pages form one stream
        R"(\setbox0=\hbox{one}\shipout\box0 \setbox0=\hbox{two $\alpha$}\shipout\box0)"));

TEST(DviGeometry, ComesFromThePostambleAndTheFirstCounter)
{
    TempDir dir;
    std::string dvi = typeset(dir, "g",
                              R"(\setbox0=\hbox{\vrule width 30pt height 12pt depth 4pt})"
                              R"(\count0=\dp0 \shipout\box0)");
    ASSERT_FALSE(dvi.empty());
    _Dvi* reader = DVInew(nullptr, nullptr);
    ASSERT_EQ(DVIloadFile(reader, dvi.c_str()), 0);
    double w, h, d;
    DVIgetGeometry(reader, &w, &h, &d);
    EXPECT_NEAR(w, 30, 1e-3);
    EXPECT_NEAR(h, 16, 1e-3);
    EXPECT_NEAR(d, 4, 1e-3);
    DVIsetMag(reader, 2.5);
    DVIgetGeometry(reader, &w, &h, &d);
    EXPECT_NEAR(w, 75, 1e-3);
    EXPECT_NEAR(h, 40, 1e-3);
    DviCommand* c;
    DVIstartSeq(reader);
    while (DVInextSeq(reader, &c) && c->kind != DVI_SET_RULE) { }
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->width, 75);
    EXPECT_EQ(c->height, 40);
    DVIdestroy(reader);
}

// Loads bytes through the block cache as a region of a file with other bytes around it.
int loadBytes(_Dvi* reader, const std::string& bytes, const TempDir& dir)
{
    std::string path = dir.write("doc.bin", "PREFIX" + bytes + "SUFFIX");
    _Bio* data = BIOnew(nullptr, path.c_str(), O_RDONLY);
    int result = DVIload(reader, data, 6, (long)bytes.size() + 1);
    DVIdestroy(reader);
    BIOdestroy(data);
    return result;
}

DviBytes oneFont()
{
    DviBytes d;
    d.text(DviBytes::fontDef(3, "cmr10", 10)).byte(171 + 3).byte('A');
    d.postFonts = DviBytes::fontDef(3, "cmr10", 10);
    return d;
}

TEST(DviBuilt, ARegionOfAnotherFileLoadsAndWalks)
{
    TempDir dir;
    DviBytes d = oneFont();
    d.byte(143).num(255, 1); // right1 255: one unit to the left
    d.trailing = 7;
    std::string path = dir.write("doc.bin", "PREFIX" + d.build() + "SUFFIX");
    _Bio* data = BIOnew(nullptr, path.c_str(), O_RDONLY);
    _Dvi* reader = DVInew(nullptr, nullptr);
    ASSERT_EQ(DVIload(reader, data, 6, (long)d.build().size() + 1), 0);
    EXPECT_EQ(DVIgetFontSize(reader), 10);
    DviCommand* c;
    ASSERT_EQ(DVInextSeq(reader, &c), 1);
    EXPECT_EQ(c->kind, DVI_FONT);
    EXPECT_STREQ(c->name, "cmr10");
    EXPECT_EQ(c->size, 10);
    ASSERT_EQ(DVInextSeq(reader, &c), 1);
    EXPECT_EQ(c->kind, DVI_SET_CHAR);
    EXPECT_EQ(c->code, 'A');
    ASSERT_EQ(DVInextSeq(reader, &c), 1);
    EXPECT_EQ(c->kind, DVI_MOVE);
    EXPECT_DOUBLE_EQ(c->dx, -1 / unitsPerPoint);
    EXPECT_EQ(DVInextSeq(reader, &c), 0);
    EXPECT_EQ(c, nullptr);
    DVIdestroy(reader);
    BIOdestroy(data);
}

TEST(DviBuilt, NestedPushesReturnEachSavedPosition)
{
    TempDir dir;
    DviBytes d = oneFont();
    d.byte(141).byte(141).byte(142).byte(142);
    Walker walker;
    std::string path = dir.write("doc.dvi", d.build());
    _Dvi* reader = DVInew(&walker, [](_Dvi*, void* client, double* h, double* v) {
        Walker* w = static_cast<Walker*>(client);
        *h = w->h;
        *v = w->v;
        w->h += 1; // a different pen at each push
        w->v += 2;
    });
    ASSERT_EQ(DVIloadFile(reader, path.c_str()), 0);
    std::vector<std::pair<double, double>> pops;
    DviCommand* c;
    while (DVInextSeq(reader, &c))
        if (c->kind == DVI_POP)
            pops.push_back({c->h, c->v});
    ASSERT_EQ(pops.size(), 2u);
    EXPECT_EQ(pops[0], std::make_pair(1.0, 2.0));
    EXPECT_EQ(pops[1], std::make_pair(0.0, 0.0));
    DVIdestroy(reader);
}

struct Broken {
    const char* what;
    std::string bytes;
};

std::vector<Broken> brokenDocuments()
{
    std::vector<Broken> cases;
    DviBytes special = oneFont();
    special.byte(239).byte(1).byte('x');
    cases.push_back({"a special", special.build()});
    DviBytes deep = oneFont();
    deep.maxStack = 1;
    deep.byte(141).byte(141).byte(142).byte(142);
    cases.push_back({"a push deeper than the postamble allows", deep.build()});
    DviBytes underflow = oneFont();
    underflow.byte(142);
    cases.push_back({"a pop without a push", underflow.build()});
    DviBytes undefined = oneFont();
    undefined.byte(171 + 9);
    cases.push_back({"a font selected without a definition", undefined.build()});
    for (long DviBytes::*field :
         {&DviBytes::numerator, &DviBytes::denominator, &DviBytes::magnification}) {
        DviBytes zero = oneFont();
        zero.*field = 0;
        cases.push_back({"a zero numerator, denominator or magnification", zero.build()});
    }
    std::string pointer = oneFont().build();
    pointer[pointer.size() - 4 - 2] = 0x7f; // the postamble pointer's low byte far off
    pointer[pointer.size() - 4 - 5] = 0x7f;
    cases.push_back({"a postamble pointer past the end", pointer});
    std::string noId = oneFont().build();
    noId[noId.size() - 5] = 3;
    cases.push_back({"no identification byte", noId});
    std::string cut = oneFont().build();
    cases.push_back(
        {"a document cut in its program", cut.substr(0, 20) + cut.substr(cut.size() - 10)});
    cases.push_back({"nothing but trailer bytes", std::string(8, (char)223)});
    return cases;
}

TEST(DviBuilt, MalformedDocumentsFailTheLoadWithError4360)
{
    TempDir dir;
    for (const Broken& b : brokenDocuments()) {
        SCOPED_TRACE(b.what);
        ErrorLog log;
        EXPECT_EQ(loadBytes(DVInew(nullptr, nullptr), b.bytes, dir), -1);
        EXPECT_TRUE(log.has(4360));
    }
}

// What no equation is, refused with the bound it passes before the work it would cost: a 60 MB
// file (the whole of it, or a region of it) unread, a document of many pages or commands as
// soon as the parse meets the bound.
TEST(DviBuilt, DocumentsBeyondAnEquationsBoundsAreRefusedWithTheBound)
{
    TempDir dir;
    std::string big = dir.write("big.dvi", oneFont().build());
    ASSERT_EQ(truncate(big.c_str(), 60L << 20), 0);
    DviBytes pages = oneFont();
    for (int i = 0; i < 4; i++) {
        pages.byte(140).byte(139);
        for (int c = 0; c < 10; c++)
            pages.num(0, 4);
        pages.num(-1, 4);
    }
    DviBytes commands = oneFont();
    commands.text(std::string(100000, 'A'));
    auto loadFile = [&] {
        _Dvi* reader = DVInew(nullptr, nullptr);
        int loaded = DVIloadFile(reader, big.c_str());
        DVIdestroy(reader);
        return loaded;
    };
    auto loadRegion = [&] {
        _Bio* data = BIOnew(nullptr, big.c_str(), O_RDONLY);
        _Dvi* reader = DVInew(nullptr, nullptr);
        int loaded = DVIload(reader, data, 0, 60L << 20);
        DVIdestroy(reader);
        BIOdestroy(data);
        return loaded;
    };
    struct Case {
        const char* what;
        std::function<int()> load;
        const char* bound;
    } cases[] = {
        {"a 60 MB file", loadFile, "more than 1048576 bytes"},
        {"a 60 MB region", loadRegion, "more than 1048576 bytes"},
        {"five pages", [&] { return loadBytes(DVInew(nullptr, nullptr), pages.build(), dir); },
         "more than 4 pages"},
        {"100,001 commands",
         [&] { return loadBytes(DVInew(nullptr, nullptr), commands.build(), dir); },
         "more than 100000 commands"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ErrorLog log;
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(c.load(), -1);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                  1.0);
        ASSERT_EQ(log.numbers, std::vector<int> {4362});
        EXPECT_NE(log.texts[0].find(c.bound), std::string::npos) << log.texts[0];
    }
}

TEST(DviBuilt, TeXsSpecialsAreRefusedLikeBuiltOnes)
{
    TempDir dir;
    std::string dvi =
        typeset(dir, "s", R"(\setbox0=\hbox{x\special{ps: 1 0 0 setrgbcolor}y}\shipout\box0)");
    ASSERT_FALSE(dvi.empty());
    ErrorLog log;
    _Dvi* reader = DVInew(nullptr, nullptr);
    EXPECT_EQ(DVIloadFile(reader, dvi.c_str()), -1);
    EXPECT_TRUE(log.has(4360));
    DVIdestroy(reader);
}

// A file that cannot be opened, and a checked name whose folder was swapped for a link
// afterwards (the document it now leads to, outside, is not read): -2 and error 2000.
TEST(DviBuilt, AFileThatCannotBeOpenedIsError2000)
{
    TempDir dir;
    std::string dvi = typeset(dir, "eq", R"(\setbox0=\hbox{$x^2$}\shipout\box0)");
    ASSERT_FALSE(dvi.empty());
    std::string bytes = readFile(dvi);
    for (const std::string& path :
         {std::string("/nonexistent/eq.dvi"), checkedThenSwapped(dir, "eq.dvi", bytes, bytes)}) {
        SCOPED_TRACE(path);
        ASSERT_FALSE(path.empty());
        ErrorLog log;
        _Dvi* reader = DVInew(nullptr, nullptr);
        EXPECT_EQ(DVIloadFile(reader, path.c_str()), -2);
        EXPECT_TRUE(log.has(2000));
        DVIdestroy(reader);
    }
    // What is no file in the document's place is named with the reason, never waited on.
    for (FileKind kind : {FileKind::Fifo, FileKind::Folder, FileKind::Device}) {
        SCOPED_TRACE(fileKindName(kind));
        std::string path = dir.file("kind.dvi");
        makeFileKind(path, kind);
        ErrorLog log;
        _Dvi* reader = DVInew(nullptr, nullptr);
        EXPECT_EQ(DVIloadFile(reader, path.c_str()), -2);
        ASSERT_EQ(log.numbers, std::vector<int> {2000});
        EXPECT_NE(log.texts[0].find(path + ": " + fileKindRefusal(kind)), std::string::npos)
            << log.texts[0];
        DVIdestroy(reader);
    }
}

} // namespace
