// The menu-file reader against the reference parser (onsgmls -s) on one large menu file: 4000
// menus of 5 entries each with labels, accelerators and help texts. The reference reads the
// same tags under a small document type that declares the three elements. Prints tags per
// second of each and their ratio.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <string>

#include "support/RatioReporter.h"
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "jqr/menu/MenuFile.h"
#include "support/Spawn.h"

namespace {

const int kMenus = 4000, kEntriesPerMenu = 5;

struct Input {
    std::string dir, menuFile, referenceFile;
    long tags = 0;
};

std::string menuTags()
{
    std::string text;
    for (int m = 0; m < kMenus; m++) {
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

const Input& input()
{
    static Input in = [] {
        Input made;
        char pattern[] = "/tmp/benchmenuXXXXXX";
        made.dir = mkdtemp(pattern) ? pattern : "/tmp";
        std::string tags = menuTags();
        made.menuFile = made.dir + "/large.rc";
        std::ofstream(made.menuFile) << tags;
        made.referenceFile = made.dir + "/large.sgml";
        std::ofstream(made.referenceFile)
            << "<!DOCTYPE menus [\n<!ELEMENT menus O O (menu|item|option)*>\n"
               "<!ELEMENT (menu|item|option) - O EMPTY>\n"
               "<!ATTLIST (menu|item) command CDATA #IMPLIED parent CDATA #IMPLIED\n"
               "  label CDATA #IMPLIED bitmap CDATA #IMPLIED mnemonic CDATA #IMPLIED\n"
               "  accel CDATA #IMPLIED help CDATA #IMPLIED genre CDATA #IMPLIED>\n"
               "<!ATTLIST option name CDATA #IMPLIED value CDATA #IMPLIED>\n]>\n"
            << tags;
        made.tags = (long)kMenus * (kEntriesPerMenu + 1);
        return made;
    }();
    return in;
}

void quiet(void*, const char*, const char*, int)
{
}

void BM_MenuFile(benchmark::State& state)
{
    const Input& in = input();
    ERRrouteErrors(nullptr, nullptr);
    ERRsetMessageCallback(nullptr, quiet, nullptr);
    size_t entries = 0;
    for (auto _ : state) {
        MenuFile file(nullptr);
        file.read(in.menuFile.c_str());
        entries = file.entries.size();
    }
    if (entries != (size_t)in.tags)
        state.SkipWithError("the reader lost entries");
    state.SetItemsProcessed(state.iterations() * in.tags);
}
BENCHMARK(BM_MenuFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_ReferenceParser(benchmark::State& state)
{
    const Input& in = input();
    for (auto _ : state) {
        if (runProgramToFiles({"onsgmls", "-s", in.referenceFile}, "/dev/null", "/dev/null") != 0) {
            state.SkipWithError("onsgmls could not read the file");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * in.tags);
}
BENCHMARK(BM_ReferenceParser)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printf("input: %ld tags of menus and entries\n", input().tags);
    reporter.printRatio("BM_MenuFile", "BM_ReferenceParser", "tag");
    OSrmdir(input().dir.c_str(), 1);
    return 0;
}
