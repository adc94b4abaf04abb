// Test fixture of the renderer: a renderer bound to a book and its sheet, with every callback
// recording what it is handed. Texts are measured as a fixed-width font of half the style's
// font size per character, so that every width the tests check can be computed back.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../styles/styles_fixture.h"
#include "engine/render/Render.h"
#include "vordix_build_paths.h"

// Binds a renderer to a book and a sheet, lets it lay out elements, and keeps what its callbacks
// receive for the tests to inspect. A test opens a book, which ends in bind; layout then drives
// the renderer, and the static callbacks reach the fixture through the client pointer. Drawn texts
// and lines go into pieces and rules, and every callback but the measuring one also adds an event,
// so events holds the order across kinds. The pen and the records carry over from one layout to
// the next until the test resets them.
class RenderTest : public StylesTest {
protected:
    // The width is computed with charWidth, as in extent, so x + width is the right edge of the
    // text.
    struct Piece {
        unsigned long eid;
        std::string text;
        int offset, x, baseline, kind, flags, width;
    };
    struct Rule {
        unsigned long eid;
        int part, x1, y1, x2, y2;
    };
    // One callback with the pen as it was when the callback was made.
    struct Event {
        // For lines and breaks, offset holds the drawn part instead of a text offset; phase is
        // nonzero only where the info hook passes one.
        int slot;
        unsigned long eid;
        int offset, phase;
        int x, y, maxY;
        std::string line; // everything the callback was handed, printed
    };

    void TearDown() override
    {
        // The renderer was built on the book and sheet pointers, so it goes before the sample
        // books and before the base fixture's cleanup.
        render.reset();
        for (_Et* et : samplesOpened)
            ETdestroy(et);
        StylesTest::TearDown();
    }

    // A sample book of the build and its full-text sheet; false when it was not compiled here.
    bool openSample(const std::string& name)
    {
        std::string samples = VORDIX_BINARY_DIR "/samples";
        _Et* et = ETnew(samples.c_str(), name.c_str());
        if (!et)
            return false;
        // Listed before the sheet is tried, so TearDown destroys the book even when the sheet
        // fails to load.
        samplesOpened.push_back(et);
        std::string path = samples + "/books/" + name + "/styles/fulltext.v";
        _Styles* sheet = keep(STYLESnewFromFile(samples.c_str(), path.c_str()));
        if (!sheet)
            return false;
        bind(et, sheet);
        return true;
    }

    // A book of the test's own with its sheet.
    void openOwn(const std::string& sgml, const std::string& sheetText)
    {
        _Et* et = book("own", sgml);
        // A failed ASSERT returns from this function only; the caller goes on, with bk, sh and
        // render as they were before.
        ASSERT_TRUE(et);
        _Styles* s = sheet(sheetText);
        ASSERT_TRUE(s);
        bind(et, s);
    }

    void bind(_Et* et, _Styles* sheet)
    {
        bk = et;
        sh = sheet;
        // Passing this as the client is what lets self find the fixture. Callbacks are set after
        // construction, so nothing is recorded while the renderer is being built.
        render.reset(new Render(et, ETgetRoot(et), sheet, this));
        render->setCallback(RENDER_CB_TEXT_EXTENT, &RenderTest::extent);
        render->setCallback(RENDER_CB_DRAW_TEXT, &RenderTest::text);
        render->setCallback(RENDER_CB_DRAW_LINE, &RenderTest::line);
        render->setCallback(RENDER_CB_DRAW_ICON, &RenderTest::icon);
        render->setCallback(RENDER_CB_INFO_HOOK, &RenderTest::info);
        render->setCallback(RENDER_CB_PAGE_BREAK, &RenderTest::page);
        render->setCallback(RENDER_CB_ELEMENT_START, &RenderTest::start);
        render->setCallback(RENDER_CB_INLINE_OBJECT, &RenderTest::object);
        render->setCallback(RENDER_CB_BREAK_BEFORE, &RenderTest::brk);
    }

    // Leaves the pen and measured alone; a test that wants to lay out from the top again also
    // calls pen(0, 0, 0).
    void clear()
    {
        events.clear();
        pieces.clear();
        rules.clear();
    }

    // Lays out an element from the pen (px, py, pmaxY) in a pass from left to right.
    unsigned long layout(unsigned long eid, int width, int flags = RENDER_NO_BOTTOM,
                         RenderDrawObject at = RENDER_ELEMENT, int offset = 0,
                         int bottomY = 1 << 30, int topY = 0)
    {
        // The pen is passed by address, so a second layout starts where the first left it. The
        // right edge is passLeft + width, not width alone.
        return render->drawElement(eid, offset, topY, bottomY, passLeft, passLeft + width, flags,
                                   &px, &py, &pmaxY, at);
    }
    void pen(int x, int y, int maxY) { px = x, py = y, pmaxY = maxY; }

    static int charWidth(_StyleStruct* style)
    {
        // Integer halving: size 12 gives 6, size 13 also 6, and size 1 would give 0 but is raised
        // to 1, so no character has zero width.
        int size = style ? STYLESinqIntegerItem(style, STYLE_FONT_SIZE) : 12;
        return size / 2 > 0 ? size / 2 : 1;
    }
    _StyleStruct* styleOf(unsigned long eid, const char* pseudo = nullptr)
    {
        return STYLESqueryStyle(sh, pseudo, bk, eid);
    }
    int integer(unsigned long eid, int field) { return STYLESinqIntegerItem(styleOf(eid), field); }
    // The first element of that short type (the nth), 0 when there is none.
    unsigned long first(const char* type, int nth = 1)
    {
        // Ids run from 1 to the count inclusive, which leaves 0 free to mean not found. nth is
        // decremented only on a matching type, because && stops earlier otherwise: with nth 2 the
        // first match leaves 1 and the second reaches 0.
        for (unsigned long e = 1; e <= ETgetElementCount(bk); e++)
            if (strcmp(ETgetShortType(bk, e), type) == 0 && --nth == 0)
                return e;
        return 0;
    }
    std::vector<Piece> piecesOf(unsigned long eid) const
    {
        // Matches the id exactly and keeps drawing order. Text drawn under a child's id is not
        // included, so ask with the id of the text itself. The copies outlive clear().
        std::vector<Piece> out;
        for (const Piece& p : pieces)
            if (p.eid == eid)
                out.push_back(p);
        return out;
    }
    std::vector<std::string> lines(size_t from = 0, size_t to = ~(size_t)0) const
    {
        std::vector<std::string> out;
        // The range is half open and cut at the end of events; a from beyond the end gives an
        // empty list.
        for (size_t i = from; i < events.size() && i < to; i++)
            out.push_back(events[i].line);
        return out;
    }

    void record(int slot, unsigned long eid, int offset, int phase, const std::string& line)
    {
        // Takes the pen from the fixture's own members, not from the pointers a callback receives;
        // those values appear in the printed line.
        events.push_back({slot, eid, offset, phase, px, py, pmaxY, line});
    }

    // The cast is valid for derived test classes too, because bind hands over this as a RenderTest
    // pointer.
    static RenderTest* self(void* client) { return (RenderTest*)client; }
    static std::string fmt(const char* format, ...) __attribute__((format(printf, 1, 2)))
    {
        // Longer lines are cut to 511 characters; the full drawn text is still in its Piece.
        char buf[512];
        va_list args;
        va_start(args, format);
        vsnprintf(buf, sizeof buf, format, args);
        va_end(args);
        return buf;
    }

    static void extent(Render*, void* client, _StyleStruct* style, const char* text, int length,
                       int* ascent, int* descent, int* width)
    {
        // Counts measuring calls, which leave no event. Height is fixed at 9 + 3 whatever the font
        // size, and a null text measures as one character: 6 at size 12.
        self(client)->measured++;
        *ascent = 9;
        *descent = 3;
        *width = (text ? length : 1) * charWidth(style);
    }
    static void text(Render*, void* client, _StyleStruct* style, const char* t, int length, int x,
                     int baseline, unsigned long eid, int offset, int kind, int flags)
    {
        // The length decides where the text ends, not a terminator.
        std::string s(t, length);
        self(client)->pieces.push_back(
            {eid, s, offset, x, baseline, kind, flags, length * charWidth(style)});
        self(client)->record(RENDER_CB_DRAW_TEXT, eid, offset, 0,
                             fmt("text %lu @%d '%s' x=%d b=%d k=%d f=%x", eid, offset, s.c_str(), x,
                                 baseline, kind, flags));
    }
    static void line(Render*, void* client, _StyleStruct*, unsigned long eid, int, int x1, int y1,
                     int x2, int y2, int flags, RenderDrawObject part)
    {
        // The initializers follow the field order of Rule, so reordering its fields would silently
        // mix up the coordinates.
        self(client)->rules.push_back({eid, part, x1, y1, x2, y2});
        self(client)->record(
            RENDER_CB_DRAW_LINE, eid, part, 0,
            fmt("line %lu part=%d %d,%d-%d,%d f=%x", eid, part, x1, y1, x2, y2, flags));
    }
    static int icon(Render*, void* client, _StyleStruct*, unsigned long eid, int x, int baseline,
                    const char* name, int flags)
    {
        self(client)->record(RENDER_CB_DRAW_ICON, eid, 0, 0,
                             fmt("icon %lu %s x=%d b=%d f=%x", eid, name, x, baseline, flags));
        // The same value for every icon, so positions after one can be computed.
        return 16;
    }
    static void info(Render*, void* client, unsigned long eid, int offset, int sx, int sy, int* x,
                     int* y, int* maxY, int phase, int flags)
    {
        self(client)->record(RENDER_CB_INFO_HOOK, eid, offset, phase,
                             fmt("info %lu @%d start=%d,%d pen=%d,%d,%d phase=%d f=%x", eid, offset,
                                 sx, sy, *x, *y, *maxY, phase, flags));
    }
    static void page(Render*, void* client, unsigned long eid, int* y, int* maxY, int section,
                     int flags)
    {
        self(client)->record(
            RENDER_CB_PAGE_BREAK, eid, 0, 0,
            fmt("page %lu y=%d maxY=%d s=%d f=%x", eid, *y, *maxY, section, flags));
    }
    static void start(Render*, void* client, unsigned long eid, int offset, int* x, int* y,
                      int* maxY, int spacing, int flags)
    {
        self(client)->record(RENDER_CB_ELEMENT_START, eid, offset, 0,
                             fmt("start %lu @%d pen=%d,%d,%d ls=%d f=%x", eid, offset, *x, *y,
                                 *maxY, spacing, flags));
    }
    static void object(Render*, void* client, const char* name, const char* rest, unsigned long eid,
                       int width, int* x, int* y, int* maxY, int offset, int flags)
    {
        // Recorded before the pen moves, so the line shows the position the object was given.
        self(client)->record(RENDER_CB_INLINE_OBJECT, eid, offset, 0,
                             fmt("inline %lu %s '%s' w=%d pen=%d,%d,%d @%d f=%x", eid, name, rest,
                                 width, *x, *y, *maxY, offset, flags));
        *x += 40; // an object 40 wide and 30 high
        // maxY only grows: with y 15, a maxY of 20 becomes 45, while 60 stays. y itself is not
        // changed.
        if (*maxY < *y + 30)
            *maxY = *y + 30;
    }
    static void brk(Render*, void* client, unsigned long eid, int x, int y0, int y1,
                    RenderDrawObject part, char derived, int flags)
    {
        self(client)->record(RENDER_CB_BREAK_BEFORE, eid, part, 0,
                             fmt("break %lu x=%d %d-%d part=%d derived=%d f=%x", eid, x, y0, y1,
                                 part, derived, flags));
    }

    _Et* bk = nullptr;
    _Styles* sh = nullptr;
    std::unique_ptr<Render> render;
    std::vector<_Et*> samplesOpened;
    std::vector<Event> events;
    std::vector<Piece> pieces;
    std::vector<Rule> rules;
    int px = 0, py = 0, pmaxY = 0;
    // Left edge of the pass; a test can change it to shift the box without changing its width.
    int passLeft = 0;
    long measured = 0;
};
