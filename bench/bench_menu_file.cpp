// The menu-file reader against the reference parser (onsgmls -s) on one large menu file: 4000
// menus of 5 entries each with labels, accelerators and help texts. The reference reads the
// same tags under a small document type that declares the three elements, and checks them
// against it: it does all of the reader's work. Both in CPU time, in turns: the reader in this
// process, onsgmls's work as its run on the file less its run on a file of one menu (its
// start-up and the document type). Prints tags per CPU second of each and their ratio.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <string>

#include "support/RatioReporter.h"
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "jqr/menu/MenuFile.h"
#include "support/ProgramCpu.h"
#include "support/Rounds.h"
#include "support/Usage.h"

namespace {

const int kMenus = 4000, kEntriesPerMenu = 5;
const int kRounds = 9;

struct Input {
    std::string dir, menuFile, referenceFile, oneMenuFile;
    long tags = 0;
};

std::string menuTags(int menus)
{
    std::string text;
    for (int m = 0; m < menus; m++) {
        std::string menu = "menu" + std::to_string(m);
        text += "<MENU command=\"" + menu + "\" label=\"Menu " + std::to_string(m) +
                "\" mnemonic=\"M\">\n";
        for (int e = 0; e < kEntriesPerMenu; e++)
            text += "<ITEM command=\"" + menu + "-" + std::to_string(e) + "\" parent=\"" + menu +
                    "\" label=\"Entry " + std::to_string(e) + "\" accel=\"" +
                    std::string(1, (char)('a' + e)) +
                    "\" help=\"Does the thing that this entry stands for\"" +
                    (e == 2 ? " genre=\"radio\"" : "") + ">\n";
    }
    return text;
}

const char* const kDoctype =
    "<!DOCTYPE menus [\n<!ELEMENT menus O O (menu|item|option)*>\n"
    "<!ELEMENT (menu|item|option) - O EMPTY>\n"
    "<!ATTLIST (menu|item) command CDATA #IMPLIED parent CDATA #IMPLIED\n"
    "  label CDATA #IMPLIED bitmap CDATA #IMPLIED mnemonic CDATA #IMPLIED\n"
    "  accel CDATA #IMPLIED help CDATA #IMPLIED genre CDATA #IMPLIED>\n"
    "<!ATTLIST option name CDATA #IMPLIED value CDATA #IMPLIED>\n]>\n";

const Input& input()
{
    static Input in = [] {
        Input made;
        char pattern[] = "/tmp/benchmenuXXXXXX";
        made.dir = mkdtemp(pattern) ? pattern : "/tmp";
        std::string tags = menuTags(kMenus);
        made.menuFile = made.dir + "/large.rc";
        std::ofstream(made.menuFile) << tags;
        made.referenceFile = made.dir + "/large.sgml";
        std::ofstream(made.referenceFile) << kDoctype << tags;
        made.oneMenuFile = made.dir + "/one.sgml";
        std::ofstream(made.oneMenuFile) << kDoctype << menuTags(1);
        made.tags = (long)kMenus * (kEntriesPerMenu + 1);
        return made;
    }();
    return in;
}

void quiet(void*, const char*, const char*, int)
{
}

// The entries of one read of the menu file.
size_t readMenus(const Input& in)
{
    MenuFile file(nullptr);
    file.read(in.menuFile.c_str());
    return file.entries.size();
}

// Real time in this process, for the table.
void BM_MenuFile(benchmark::State& state)
{
    const Input& in = input();
    size_t entries = 0;
    for (auto _ : state)
        entries = readMenus(in);
    if (entries != (size_t)in.tags)
        state.SkipWithError("the reader lost entries");
    state.SetItemsProcessed(state.iterations() * in.tags);
}
BENCHMARK(BM_MenuFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// CPU seconds of one read in this process; 0 when it lost entries.
double readCpuSeconds(const Input& in)
{
    double start = processCpuSeconds();
    size_t entries = readMenus(in);
    return entries == (size_t)in.tags ? processCpuSeconds() - start : 0;
}

} // namespace

int main(int argc, char** argv)
{
    ERRrouteErrors(nullptr, nullptr);
    ERRsetMessageCallback(nullptr, quiet, nullptr);
    benchInitialize(&argc, argv, "Reads one large menu file beside onsgmls -s.");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Input& in = input();
    PairedRounds rounds;
    rounds.run(
        kRounds, [&] { return readCpuSeconds(in); },
        [&] {
            return workCpuSeconds(
                [](const std::string& file) {
                    return std::vector<std::string> {"onsgmls", "-s", file};
                },
                in.referenceFile, in.oneMenuFile);
        });
    printf("input: %ld tags of menus and entries\n", in.tags);
    if (!rounds.print("reading", "menu reader", "onsgmls -s", (double)in.tags, "tags"))
        printf("no figures: the reader lost entries or onsgmls could not read the file\n");
    OSrmdir(input().dir.c_str(), 1);
    return 0;
}
