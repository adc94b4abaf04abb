// The document view on its own X server: a large real book (the linuxdoc guide's and example's
// sections repeated to about 1 MB, compiled by the book compiler, with the linuxdoc full-text
// sheet) opened in a 640 x 480 view and paged through from top to bottom. Prints the time to
// the first drawn window and pages/s with their lines/s; beside it fmt (coreutils) filling the
// same book's plain text into lines of the view's width in characters, without a ratio: fmt
// neither styles nor draws.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <unistd.h>

#include <X11/Shell.h>
#include <Xm/Xm.h>

#include <string>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/tree.h"
#include "engine/book/et.h"
#include "jqr/browser/Browser.h"
#include "engine/styles/styles.h"
#include "jqr/pcolors/Pcolors.h"
#include "jqr/pfonts/Pfonts.h"
#include "jqr/pg/Pg.h"
#include "jqr/win/WinObj.h"
#include "support/FmtPeer.h"
#include "support/LargeLinuxdoc.h"
#include "support/RatioReporter.h"
#include "support/XvfbServer.h"
#include "support/Usage.h"
#include "vordix_build_paths.h"

namespace {

const size_t kTargetSize = 1u << 20;
const int kWidth = 640, kHeight = 480;

Tally pageRate, lineRate, fmtRate, pageUpRate;
Tally firstDraw; // of the last view made

void quiet(void*, const char*, const char*, int)
{
}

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

// Handles every queued event; the view lays out and draws in its expose handler.
void pumpUntilLaidOut(Pg* pg, Browser* view)
{
    for (int round = 0; round < 100000; round++) {
        XSync(pg->display, False);
        while (XtAppPending(pg->appContext))
            XtAppProcessEvent(pg->appContext, XtIMAll);
        if ((view->flags & BROWSER_LAID_OUT) && view->viewHeight > 0)
            return;
        usleep(200);
    }
}

// Text lines of the window: distinct baselines of the text records.
int linesShown(Browser* view)
{
    int lines = 0, last = -(1 << 30);
    TREEstartSeq(view->geomTree, nullptr);
    void* item;
    while (TREEnextSeq(view->geomTree, &item)) {
        _BrowserGeomRec* r = (_BrowserGeomRec*)item;
        if (r->kind == RENDER_TEXT && r->y2 != last && r->y1 >= 0 && r->y2 <= view->viewHeight)
            lines++, last = r->y2;
    }
    return lines;
}

// Pages the view (2 down, 1 up, as the scroll bar's page steps) until its top stays put;
// returns the pages moved and adds the text lines each page shows to *lines.
long pageThrough(Pg* pg, Browser* view, int step, long* lines)
{
    long pages = 0;
    for (;;) {
        auto before = std::make_pair(view->top.eid, view->top.offset);
        view->_handleScroll(MGR_VERTICAL, step, 0);
        pumpUntilLaidOut(pg, view);
        if (std::make_pair(view->top.eid, view->top.offset) == before)
            return pages;
        pages++;
        if (lines)
            *lines += linesShown(view);
    }
}

void BM_BrowserPaging(benchmark::State& state)
{
    const benchdoc::Document& doc = book();
    if (!doc.size)
        return state.SkipWithError("the linuxdoc documents are not installed");
    XvfbServer server(24, std::string(), 1024, 768);
    if (!server.ok())
        return state.SkipWithError("no X server (Xvfb) could be started");
    setenv("DISPLAY", server.display().c_str(), 1);
    OSinitData(VORDIX_SOURCE_DIR "/data/jqr");
    ERRrouteErrors(nullptr, nullptr);
    ERRsetMessageCallback(nullptr, quiet, nullptr);
    OSvalidateLocale(VORDIX_SOURCE_DIR "/data/jqr/config/");
    int argc = 1;
    char name[] = "bench-browser";
    char* argv[] = {name, nullptr};
    Pg* pg = new Pg((char*)"vordix", (char*)"Jqr", nullptr, &argc, argv, 0);
    _Et* et = ETnew(doc.dir.c_str(), "large");
    _Styles* sheet = STYLESnewFromFile(doc.dir.c_str(),
                                       VORDIX_SOURCE_DIR "/data/jqr/styles/linuxdoc/fulltext.v");
    if (!pg->display || !et || !sheet)
        return state.SkipWithError("the display, the book or its sheet does not open");
    Pfonts* fonts = new Pfonts(pg);
    Pcolors* colors = new Pcolors(pg);
    long pages = 0, lines = 0;
    for (auto _ : state) {
        firstDraw = Tally();
        Tally::Pass drawing = firstDraw.start();
        Widget shell =
            XtVaAppCreateShell("benchbrowser", "Jqr", topLevelShellWidgetClass, pg->display,
                               XmNwidth, kWidth, XmNheight, kHeight, nullptr);
        WinObj* top = new WinObj(pg, shell);
        STYLESreset(sheet);
        Browser* view = new Browser(pg, fonts, colors, (char*)"view", top, 0);
        XtManageChild(view->widget);
        view->init(et, ETgetRoot(et), sheet, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        XtRealizeWidget(shell);
        XtMapWidget(shell);
        pumpUntilLaidOut(pg, view);
        firstDraw.add(drawing, 1);
        lines = linesShown(view);
        Tally::Pass paging = pageRate.start();
        pages = pageThrough(pg, view, 2, &lines);
        pageRate.add(paging, (double)pages);
        lineRate.add(paging, (double)lines);
        // Back to the start: each page up measures forward from the line starts above the top.
        Tally::Pass back = pageUpRate.start();
        pageUpRate.add(back, (double)pageThrough(pg, view, 1, nullptr));
        delete view;
        XtDestroyWidget(shell);
    }
    state.counters["pages"] = (double)pages;
    state.counters["lines"] = (double)lines;
    delete fonts;
    delete colors;
    STYLESdestroy(sheet);
    ETdestroy(et);
    delete pg;
}
BENCHMARK(BM_BrowserPaging)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// fmt filling the book's plain text at the view's width in characters of about 7 pixels.
void BM_FmtPeer(benchmark::State& state)
{
    benchdoc::fmtPeer(state, book(), "large", (kWidth - 50) / 7, fmtRate);
}
BENCHMARK(BM_FmtPeer)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    benchInitialize(
        &argc, argv,
        "Opens and pages through a large book in the document view on its own X server.");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (pageRate.seconds > 0)
        printf("input: %.1f MB of linuxdoc sections in a %d x %d view\n", book().size / 1e6, kWidth,
               kHeight);
    RatioReporter::printFigure("time to first draw", firstDraw.seconds * 1e3, "ms", 1);
    RatioReporter::printFigure("paging", pageRate.perSecond(), "pages/s", 1);
    RatioReporter::printFigure("paging back up", pageUpRate.perSecond(), "pages/s", 1);
    RatioReporter::printApart("lines", "view", lineRate.perSecond(), "fmt", fmtRate.perSecond(),
                              "lines/s",
                              "fmt fills plain text, the view also styles, lays out and draws");
    if (book().size)
        OSrmdir(book().dir.c_str(), 1);
    return 0;
}
