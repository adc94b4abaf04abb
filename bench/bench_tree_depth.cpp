// The topic tree tab on a chain of topics: opening the deepest topic as the cross-reference
// dialog does (its event run again in the tab), and a fresh tab given the saved state of the
// opened chain, as at start-up. The chain is 200,000 levels deep (VORDIX_BENCH_TREE_DEPTH sets
// another depth), its peer the same chain a tenth as deep; each is timed per level in CPU
// seconds of this process, in interleaved rounds, so the ratio is 1 when the time grows
// linearly with the depth and 10 when quadratically. Also prints how many node widgets the tab
// made for the deep chain: the graph makes those near its view only.
#include <benchmark/benchmark.h>

#include "support/CpuTime.h"
#include "support/NavigatorApp.h"
#include "support/Rounds.h"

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
#include "platform/wf/WfNode.h"
#include "vordix/views/IVordGraph.h"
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
    int widgets; // the node widgets made at the end
};

int nodeWidgets(TreeView* tab)
{
    int made = 0;
    tab->graph()->forAllNodesDo([&made](WfNode* n) { made += n->baseWidget() != nullptr; });
    return made;
}

void settle()
{
    XSync(theApplication->display(), False);
    theApplication->handlePendingEvents();
}

Pass passAt(int depth)
{
    std::string path = treeFile(depth);
    Pass pass = {};
    Widget shell =
        XtVaAppCreateShell("benchTree", "Vordix", topLevelShellWidgetClass,
                           theApplication->display(), XmNwidth, 700, XmNheight, 500, nullptr);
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
    pass.widgets = nodeWidgets(tab);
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
    ->Arg(20000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Each side's CPU seconds per level, so that the ratio of the two compares the cost of a level.
void printPerLevel(int depth)
{
    const int peerDepth = depth / 10;
    PairedRounds open, restore;
    int widgets = 0;
    for (int round = 0; round < 3; round++) {
        Pass deep = {}, peer = {};
        takeTurns(
            round, [&] { deep = passAt(depth); }, [&] { peer = passAt(peerDepth); });
        open.ours.push_back(deep.open / depth);
        open.peer.push_back(peer.open / peerDepth);
        restore.ours.push_back(deep.restore / depth);
        restore.peer.push_back(peer.restore / peerDepth);
        widgets = deep.widgets;
    }
    std::string deepName = std::to_string(depth) + " levels";
    std::string peerName = std::to_string(peerDepth) + " levels";
    open.print("Levels of a chain opened to its deepest topic", deepName.c_str(), peerName.c_str(),
               1, "levels");
    restore.print("Levels of a saved open chain restored", deepName.c_str(), peerName.c_str(), 1,
                  "levels");
    RatioReporter::printFigure(("Node widgets made for " + deepName).c_str(), widgets, "widgets");
}

} // namespace

int main(int argc, char** argv)
{
    if (!startNavigatorApp(
            "bench_tree_depth", &argc, argv,
            "Opens the deepest topic of ever deeper topic chains in the topic tree tab."))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    const char* depth = getenv("VORDIX_BENCH_TREE_DEPTH");
    printPerLevel(depth && atoi(depth) >= 10 ? atoi(depth) : 200000);
    return 0;
}
