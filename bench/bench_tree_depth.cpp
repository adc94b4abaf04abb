// The topic tree tab on a chain of topics, at depths doubling from 2,000: opening the deepest
// topic as the cross-reference dialog does (its event run again in the tab), and a fresh tab
// given the saved state of the opened chain, as at start-up. Prints this process's CPU seconds
// for each depth and the ratio to the depth before it: 2 when the time grows linearly with the
// depth, 4 when quadratically. VORDIX_BENCH_TREE_DEPTH sets the deepest depth (200,000 for
// the depth the tab is meant to hold).
#include <benchmark/benchmark.h>

#include "support/CpuTime.h"
#include "support/NavigatorApp.h"

#include <X11/Shell.h>
#include <Xm/Xm.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/wf/WfApp.h"
#include "vordix/controller/VordState.h"
#include "vordix/models/HistoryEvent.h"
#include "vordix/models/TreeState.h"
#include "vordix/views/TreeView.h"

namespace {

std::string treeFile(int depth)
{
    std::string path = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") +
                       "/bench_tree_depth." + std::to_string(getpid()) + ".tree";
    std::ofstream tree(path);
    tree << "0|n0| |Root|\n";
    for (int d = 1; d <= depth; d++)
        tree << d << "|n" << d << "| |Topic " << d << "|" << (d == depth ? "cLast" : "") << "\n";
    return path;
}

struct Pass {
    double open; // the deepest topic opened through its event
    double restore; // a fresh tab given the opened chain's saved state
};

void settle()
{
    XSync(theApplication->display(), False);
    theApplication->handlePendingEvents();
}

Pass passAt(int depth)
{
    std::string path = treeFile(depth);
    Pass pass = {};
    Widget shell = XtVaAppCreateShell("benchTree", "Vordix", topLevelShellWidgetClass,
                                      theApplication->display(), XmNwidth, 700, XmNheight, 500,
                                      nullptr);
    TreeView* tab = new TreeView("treeView", shell);
    tab->show();
    XtRealizeWidget(shell);
    tab->openTree(const_cast<char*>(path.c_str()));
    settle();
    JmStrArray words;
    words.append(JmStr(("n" + std::to_string(depth)).c_str()));
    HistoryEvent event(HistoryEvent::TreeEvent, words, 1, nullptr);
    double start = processCpuSeconds();
    tab->redoEvent(&event);
    settle();
    pass.open = processCpuSeconds() - start;
    VordState* state = tab->curState();
    JmStr saved = static_cast<TreeState*>(state)->rep();
    delete state;
    delete tab;
    tab = new TreeView("treeView", shell);
    tab->show();
    tab->openTree(const_cast<char*>(path.c_str()));
    settle();
    start = processCpuSeconds();
    tab->setCurState(saved);
    settle();
    pass.restore = processCpuSeconds() - start;
    delete tab;
    XtDestroyWidget(shell);
    settle();
    remove(path.c_str());
    return pass;
}

void TreeTab_openDeepest(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(passAt(static_cast<int>(state.range(0))).open);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(TreeTab_openDeepest)
    ->Arg(2000)
    ->Arg(8000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void printDoublings(int deepest)
{
    printf("\n%10s %12s %8s %12s %8s\n", "levels", "open s", "ratio", "restore s", "ratio");
    Pass before = {};
    for (int depth = 2000; depth <= deepest; depth *= 2) {
        Pass p = passAt(depth);
        if (before.open > 0)
            printf("%10d %12.3f %8.2f %12.3f %8.2f\n", depth, p.open, p.open / before.open,
                   p.restore, p.restore / before.restore);
        else
            printf("%10d %12.3f %8s %12.3f %8s\n", depth, p.open, "", p.restore, "");
        fflush(stdout);
        before = p;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (!startNavigatorApp("bench_tree_depth", &argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    const char* deepest = getenv("VORDIX_BENCH_TREE_DEPTH");
    printDoublings(deepest ? atoi(deepest) : 32000);
    return 0;
}
