// The DVI reader beside dvitype on the same document, typeset in this run by Debian's TeX: a
// few pages of formulas, loaded and walked by us, listed command by command by dvitype (writing
// to /dev/null). Documents a second of each; no ratio, since dvitype is a whole program that
// starts and formats a line of text per command, which our walk in this process does not do.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/err.h"
#include "engine/dvi/dvi.h"
#include "support/RatioReporter.h"
#include "support/Usage.h"

extern char** environ;

namespace {

// Runs a program with its streams on /dev/null; true on exit status 0.
bool quietly(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd < 3; fd++)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd ? O_WRONLY : O_RDONLY, 0);
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Two hundred displayed formulas with scripts, fractions and radicals, ten to a box.
struct Document {
    std::string dir, dvi;
    Document()
    {
        char pattern[] = "/tmp/vordix-bench-dviXXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            return;
        dir = made;
        std::ofstream tex(dir + "/eq.tex");
        tex << "\\hoffset=0pt\\voffset=0pt\n";
        for (int box = 0; box < 20; box++) {
            tex << "\\setbox0=\\vbox{\\hsize=6in";
            for (int i = 0; i < 10; i++)
                tex << "$$\\sum_{k=1}^{" << box * 10 + i << "} {x_k^2+\\sqrt{y_k}\\over 1+z^{k+1}}"
                    << "=\\int_0^\\infty e^{-t}\\,dt$$";
            tex << "}\\count0=\\dp0 \\shipout\\box0\n";
        }
        tex << "\\end\n";
        tex.close();
        if (quietly(
                {"tex", "-interaction=nonstopmode", "-output-directory=" + dir, dir + "/eq.tex"}))
            dvi = dir + "/eq.dvi";
    }
    ~Document()
    {
        for (const char* f : {"/eq.tex", "/eq.dvi", "/eq.log"})
            unlink((dir + f).c_str());
        rmdir(dir.c_str());
    }
};

Document& document()
{
    static Document d;
    return d;
}

void dvi_walk(benchmark::State& state)
{
    if (document().dvi.empty()) {
        state.SkipWithError("tex made no DVI file");
        return;
    }
    long commands = 0;
    for (auto _ : state) {
        _Dvi* dvi = DVInew(nullptr, [](_Dvi*, void*, double* h, double* v) { *h = *v = 0; });
        if (DVIloadFile(dvi, document().dvi.c_str()) != 0) {
            state.SkipWithError("the reader refused TeX's document");
            DVIdestroy(dvi);
            return;
        }
        DviCommand* c;
        while (DVInextSeq(dvi, &c))
            commands++;
        DVIdestroy(dvi);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["commands"] = (double)commands / state.iterations();
}

void dvitype(benchmark::State& state)
{
    if (document().dvi.empty()) {
        state.SkipWithError("tex made no DVI file");
        return;
    }
    for (auto _ : state)
        if (!quietly({"dvitype", "-output-level=2", document().dvi})) {
            state.SkipWithError("dvitype failed");
            return;
        }
    state.SetItemsProcessed(state.iterations());
}

void quiet(void*, const char*, const char*, int)
{
}

} // namespace

BENCHMARK(dvi_walk)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(dvitype)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

int main(int argc, char** argv)
{
    ERRrouteErrors(nullptr, nullptr);
    ERRsetMessageCallback(nullptr, quiet, nullptr);
    benchInitialize(&argc, argv, "Loads and walks a DVI document beside dvitype.");
    benchmark::RunSpecifiedBenchmarks();
    RatioReporter::printNoRatio("dvitype", "it is a whole program that starts and writes a line "
                                           "of text per command; our walk runs in this process");
    benchmark::Shutdown();
    return 0;
}
