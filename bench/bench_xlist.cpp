// The outline list against Motif's own list widget: filling 10,000 rows and scrolling them end
// to end a page at a time, under a real X server. Both lists show the same number of lines and
// so take the same steps, and each step ends as it does in the program: the server has
// answered and the events it sent (the exposures of relabelled rows) are handled. Prints rows
// per second, then each pass of the two lists in turns, in this process's CPU time, with their
// ratio.
#include <benchmark/benchmark.h>

#include "support/NavigatorApp.h"
#include "support/Rounds.h"

#include <X11/Shell.h>
#include <Xm/Form.h>
#include <Xm/List.h>
#include <Xm/PushB.h>
#include <Xm/ScrollBar.h>

#include <stdio.h>

#include <map>
#include <string>
#include <vector>

#include "platform/wf/WfApp.h"
#include "vordix/widgets/RowButton.h"
#include "vordix/widgets/xList.h"

namespace {

const int kRows = 10000;
const int kRounds = 5;
const int kListHeight = 600;

Widget shell = nullptr;
xList* outlineList = nullptr;
Widget motifList = nullptr;
std::vector<std::string> rowNames;
std::vector<XmString> rowStrings;

// A row's button, of the class the navigator's lists build theirs of.
Widget buildText(Widget parent, int, void* data)
{
    return XtVaCreateWidget(static_cast<const char*>(data), rowButtonWidgetClass, parent, nullptr);
}

// A row's button shown again for another row, as the navigator's views do.
int reuseText(Widget w, int, void* data, void*)
{
    const char* name = static_cast<const char*>(data);
    xList::renameRowWidget(w, name);
    XmString label = XmStringCreateLocalized(const_cast<char*>(name));
    XtVaSetValues(w, XmNlabelString, label, nullptr);
    XmStringFree(label);
    return 1;
}

void destroyRowWidget(Widget w, int, void*)
{
    XtDestroyWidget(w);
}

void sync()
{
    XSync(theApplication->display(), False);
}

// The end of one scroll step, as the event loop would see it.
void settle()
{
    sync();
    theApplication->handlePendingEvents();
}

// The lines the outline list shows, which the Motif list is given too.
int outlinePage()
{
    int page = 1;
    XtVaGetValues(outlineList->verticalScrollBar(), XmNsliderSize, &page, nullptr);
    return page;
}

void fillOutline()
{
    outlineList->reset();
    for (int i = 0; i < kRows; i++)
        outlineList->addRow(i % 10 ? (i / 10) * 10 + 1 : 0, const_cast<char*>(rowNames[i].c_str()));
    outlineList->expose();
    sync();
}

void xList_fill(benchmark::State& state)
{
    for (auto _ : state)
        fillOutline();
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Rows a line-at-a-time pass scrolls on (the wheel and the scroll bar's arrows move by lines).
const int kLineRows = 2000;

// Scrolls the outline list from the top to `end`, `step` lines at a time.
void scrollOutline(int step, int end)
{
    Widget vsb = outlineList->verticalScrollBar();
    for (int v = 0; v <= end; v += step) {
        XmScrollBarCallbackStruct cbs = {};
        cbs.reason = XmCR_VALUE_CHANGED;
        cbs.value = v;
        XtCallCallbacks(vsb, XmNvalueChangedCallback, &cbs);
        settle();
    }
}

void xList_scroll(benchmark::State& state)
{
    fillOutline();
    int page = outlinePage();
    for (auto _ : state)
        scrollOutline(page, kRows);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void xList_scroll_line(benchmark::State& state)
{
    fillOutline();
    for (auto _ : state)
        scrollOutline(1, kLineRows);
    state.SetItemsProcessed(state.iterations() * kLineRows);
}

void fillMotif()
{
    XmListDeleteAllItems(motifList);
    XmListAddItemsUnselected(motifList, rowStrings.data(), kRows, 0);
    sync();
}

void XmList_fill(benchmark::State& state)
{
    for (auto _ : state)
        fillMotif();
    state.SetItemsProcessed(state.iterations() * kRows);
}

void scrollMotif(int step, int end)
{
    for (int top = 1; top <= end + 1; top += step) {
        XmListSetPos(motifList, top);
        settle();
    }
}

void XmList_scroll(benchmark::State& state)
{
    fillMotif();
    int page = 1;
    XtVaGetValues(motifList, XmNvisibleItemCount, &page, nullptr);
    for (auto _ : state)
        scrollMotif(page, kRows);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void XmList_scroll_line(benchmark::State& state)
{
    fillMotif();
    for (auto _ : state)
        scrollMotif(1, kLineRows);
    state.SetItemsProcessed(state.iterations() * kLineRows);
}

BENCHMARK(xList_fill)->Unit(benchmark::kMillisecond);
BENCHMARK(XmList_fill)->Unit(benchmark::kMillisecond);
BENCHMARK(xList_scroll)->Unit(benchmark::kMillisecond);
BENCHMARK(XmList_scroll)->Unit(benchmark::kMillisecond);
BENCHMARK(xList_scroll_line)->Unit(benchmark::kMillisecond);
BENCHMARK(XmList_scroll_line)->Unit(benchmark::kMillisecond);

void buildWidgets()
{
    shell = XtVaAppCreateShell("benchXList", "Vordix", topLevelShellWidgetClass,
                               theApplication->display(), XmNwidth, 600, XmNheight, kListHeight,
                               nullptr);
    Widget box = XtVaCreateManagedWidget("box", xmFormWidgetClass, shell, nullptr);
    outlineList = new xList("outline", box, 1);
    outlineList->setBuildCallbacks(nullptr, buildText);
    outlineList->setDestroyCallback(destroyRowWidget);
    outlineList->setReuseCallbacks(nullptr, reuseText);
    XtVaSetValues(outlineList->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                  XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNwidth, 290, nullptr);
    outlineList->show();
    motifList = XmCreateScrolledList(box, const_cast<char*>("motif"), nullptr, 0);
    XtVaSetValues(XtParent(motifList), XmNtopAttachment, XmATTACH_FORM, XmNrightAttachment,
                  XmATTACH_FORM, XmNwidth, 290, nullptr);
    XtManageChild(motifList);
    XtRealizeWidget(shell);
    settle();
    // The window has the keyboard focus, as when its user scrolls it; the toolkit's focus
    // keeping then takes part in every change of the list's children.
    XSetInputFocus(theApplication->display(), XtWindow(shell), RevertToParent, CurrentTime);
    settle();
    fillOutline();
    XtVaSetValues(motifList, XmNvisibleItemCount, outlinePage(), nullptr);
    settle();
    int motifLines = 0;
    XtVaGetValues(motifList, XmNvisibleItemCount, &motifLines, nullptr);
    printf("Lines shown: outline list %d, Motif list %d\n", outlinePage(), motifLines);
}

// This process's CPU seconds for `pass`.
template <typename Pass>
double cpuSeconds(Pass pass)
{
    double start = processCpuSeconds();
    pass();
    return processCpuSeconds() - start;
}

// The two lists' fills and passes in turns, the Motif list given the outline list's page.
void printRounds()
{
    PairedRounds fills, pages, lines;
    fills.run(
        kRounds, [] { return cpuSeconds(fillOutline); }, [] { return cpuSeconds(fillMotif); });
    int page = outlinePage();
    pages.run(
        kRounds, [&] { return cpuSeconds([&] { scrollOutline(page, kRows); }); },
        [&] { return cpuSeconds([&] { scrollMotif(page, kRows); }); });
    lines.run(
        kRounds, [] { return cpuSeconds([] { scrollOutline(1, kLineRows); }); },
        [] { return cpuSeconds([] { scrollMotif(1, kLineRows); }); });
    fills.print("filling", "xList", "XmList", kRows, "rows");
    pages.print("scrolling by pages", "xList", "XmList", kRows, "rows");
    lines.print("scrolling by lines", "xList", "XmList", kLineRows, "rows");
}

} // namespace

int main(int argc, char** argv)
{
    if (!startNavigatorApp("bench_xlist", &argc, argv,
                           "Fills and scrolls the outline list beside XmList."))
        return 1;
    for (int i = 0; i < kRows; i++) {
        rowNames.push_back("row" + std::to_string(i));
        rowStrings.push_back(XmStringCreateLocalized(const_cast<char*>(rowNames.back().c_str())));
    }
    buildWidgets();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printf("\n");
    printRounds();
    // Real time counts the server's share as well, which the CPU time of this process does not.
    RatioReporter::printPair("Real time per pass by pages", "xList", reporter.time("xList_scroll"),
                             "XmList", reporter.time("XmList_scroll"), "ms", 1);
    RatioReporter::printPair("Real time per pass by lines", "xList",
                             reporter.time("xList_scroll_line"), "XmList",
                             reporter.time("XmList_scroll_line"), "ms", 1);
    delete outlineList;
    for (XmString s : rowStrings)
        XmStringFree(s);
    delete theApplication;
    benchmark::Shutdown();
    return 0;
}
