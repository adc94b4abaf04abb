// The element renderer laying out one whole large real book (the linuxdoc guide's and
// example's sections repeated to about 2 MB, compiled by the book compiler, with the linuxdoc
// full-text sheet) at a page width of 468 units, measuring text as a fixed-width font; beside
// it fmt (coreutils) filling the same book's plain text into lines of the same width in
// characters. Prints elements/s and lines/s of the layout and lines/s of fmt, without a ratio:
// fmt fills plain text in one font, the layout resolves each element's style and measures it.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/book/et.h"
#include "engine/styles/styles.h"
#include "engine/render/Render.h"
#include "support/FmtPeer.h"
#include "support/LargeLinuxdoc.h"
#include "support/RatioReporter.h"
#include "support/Usage.h"
#include "vordix_build_paths.h"

namespace {

const size_t kTargetSize = 2u << 20;
const int kPageWidth = 468; // 6.5 inches in points
const int kCharWidth = 6; // a 12-point fixed-width font

Tally elementRate, lineRate, fmtRate;

void quiet(void*, const char*, const char*, int)
{
}

// The compiled large book, compiled once; empty dir when it cannot be made.
const benchdoc::Document& book()
{
    static benchdoc::Document doc = [] {
        benchdoc::Document d = benchdoc::largeLinuxdoc(kTargetSize);
        if (d.size &&
            benchdoc::run({VORDIX_BOOKC, "compile", d.dir, "large", d.path}, "/dev/null") != 0)
            d.size = 0;
        return d;
    }();
    return doc;
}

struct Counts {
    long elements = 0, lines = 0;
    int lastBaseline = -1;
};

void extent(Render*, void*, _StyleStruct*, const char* text, int length, int* ascent, int* descent,
            int* width)
{
    *ascent = 9, *descent = 3;
    *width = (text ? length : 1) * kCharWidth;
}
void text(Render*, void* client, _StyleStruct*, const char*, int, int, int baseline, unsigned long,
          int, int, int)
{
    Counts* c = (Counts*)client;
    if (baseline != c->lastBaseline)
        c->lines++;
    c->lastBaseline = baseline;
}
void start(Render*, void* client, unsigned long, int, int*, int*, int*, int, int)
{
    ((Counts*)client)->elements++;
}

void BM_RenderBook(benchmark::State& state)
{
    const benchdoc::Document& doc = book();
    if (!doc.size)
        return state.SkipWithError("the linuxdoc documents are not installed");
    ERRrouteErrors(nullptr, nullptr);
    ERRsetMessageCallback(nullptr, quiet, nullptr);
    OSvalidateLocale(VORDIX_SOURCE_DIR "/data/jqr/config/");
    _Et* et = ETnew(doc.dir.c_str(), "large");
    _Styles* sheet = STYLESnewFromFile(doc.dir.c_str(),
                                       VORDIX_SOURCE_DIR "/data/jqr/styles/linuxdoc/fulltext.v");
    if (!et || !sheet)
        return state.SkipWithError("the book or its sheet does not open");
    Counts counts;
    Render render(et, ETgetRoot(et), sheet, &counts);
    render.setCallback(RENDER_CB_TEXT_EXTENT, extent);
    render.setCallback(RENDER_CB_DRAW_TEXT, text);
    render.setCallback(RENDER_CB_ELEMENT_START, start);
    for (auto _ : state) {
        counts = Counts();
        STYLESreset(sheet);
        Tally::Pass pass = elementRate.start();
        int x = 0, y = 0, maxY = 0;
        render.drawElement(ETgetRoot(et), 0, 0, 0, 0, kPageWidth, RENDER_NO_BOTTOM, &x, &y, &maxY,
                           RENDER_ELEMENT);
        lineRate.add(pass, (double)counts.lines);
        elementRate.add(pass, (double)counts.elements);
    }
    state.counters["elements"] = (double)counts.elements;
    state.counters["lines"] = (double)counts.lines;
    STYLESdestroy(sheet);
    ETdestroy(et);
}
BENCHMARK(BM_RenderBook)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// fmt filling the book's plain text (paragraphs one to a line) at the same width in characters.
void BM_FmtPeer(benchmark::State& state)
{
    benchdoc::fmtPeer(state, book(), "large", kPageWidth / kCharWidth, fmtRate);
}
BENCHMARK(BM_FmtPeer)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    benchInitialize(&argc, argv, "Lays out one whole large real book beside fmt.");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (elementRate.seconds > 0)
        printf("input: %.1f MB of linuxdoc sections, page width %d\n", book().size / 1e6,
               kPageWidth);
    RatioReporter::printFigure("layout", elementRate.perSecond(), "elements/s");
    std::string fmt = "fmt -w " + std::to_string(kPageWidth / kCharWidth);
    RatioReporter::printApart("lines", "layout", lineRate.perSecond(), fmt.c_str(),
                              fmtRate.perSecond(), "lines/s",
                              "fmt fills plain text, the layout also resolves and applies each "
                              "element's style");
    if (book().size)
        OSrmdir(book().dir.c_str(), 1);
    return 0;
}
