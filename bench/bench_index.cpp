// The full-text index build on a large real text (the copyright files that Debian installs,
// about 4 MB of plain text, one paragraph an element), beside Xapian's simpleindex, which
// indexes each paragraph of the same text as a document, in the same run. Prints the build
// times and the sizes of both indexes with their ratios. The book itself is compiled once
// before the timed runs; each run rebuilds only its index (bookc index).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <glob.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "support/RatioReporter.h"
#include "support/Spawn.h"
#include "vordix_build_paths.h"

namespace {

const size_t kTargetSize = 4u << 20;
const char* const kSimpleIndex = "/usr/lib/xapian-examples/examples/simpleindex";

// A peer or our tool, its output dropped; its exit status.
int run(const std::vector<std::string>& argv, const std::string& in = "/dev/null")
{
    SpawnStreams streams;
    streams.outputFile = "/dev/null";
    streams.quietErrors = true;
    streams.inputFile = in;
    return runProgramStatus(argv, streams);
}

long long treeSize(const std::string& dir)
{
    long long total = 0;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = d ? readdir(d) : nullptr) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st;
        std::string path = dir + "/" + name;
        if (lstat(path.c_str(), &st) != 0)
            continue;
        total += S_ISDIR(st.st_mode) ? treeSize(path) : st.st_size;
    }
    if (d)
        closedir(d);
    return total;
}

// Printable ASCII paragraphs of the installed copyright files, in name order.
std::vector<std::string> paragraphs()
{
    glob_t found;
    std::vector<std::string> out;
    if (glob("/usr/share/doc/*/copyright", 0, nullptr, &found) != 0)
        return out;
    size_t total = 0;
    for (size_t i = 0; i < found.gl_pathc && total < kTargetSize; i++) {
        std::ifstream in(found.gl_pathv[i], std::ios::binary);
        std::string paragraph;
        for (std::string line; std::getline(in, line) && total < kTargetSize;) {
            std::string clean;
            for (char c : line)
                clean += (c >= 32 && c < 127) || c == '\t' ? c : ' ';
            if (clean.find_first_not_of(" \t") == std::string::npos) {
                if (!paragraph.empty())
                    out.push_back(paragraph);
                total += paragraph.size();
                paragraph.clear();
            } else {
                paragraph += clean + "\n";
            }
        }
        if (!paragraph.empty())
            out.push_back(paragraph);
    }
    globfree(&found);
    return out;
}

struct Corpus {
    std::string dir, text, db;
    size_t bytes = 0;
    bool ready = false;
};

const Corpus& corpus()
{
    static Corpus c = [] {
        Corpus made;
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_indexXXXXXX";
        if (!mkdtemp(&pattern[0]))
            return made;
        made.dir = pattern;
        made.text = made.dir + "/text.txt";
        made.db = made.dir + "/db";
        std::ofstream text(made.text, std::ios::binary),
            sgml(made.dir + "/text.sgm", std::ios::binary);
        sgml << "<!DOCTYPE text [<!ELEMENT text - - (p+)><!ELEMENT p - O (#PCDATA)>]>\n<text>\n";
        for (const std::string& p : paragraphs()) {
            text << p << "\n";
            made.bytes += p.size();
            sgml << "<p>";
            for (char c : p) {
                if (c == '<')
                    sgml << "&#60;";
                else if (c == '&')
                    sgml << "&#38;";
                else
                    sgml << c;
            }
        }
        sgml << "</text>\n";
        text.close();
        sgml.close();
        made.ready = made.bytes > 0 &&
                     run({VORDIX_BOOKC, "compile", made.db, "text", made.dir + "/text.sgm"}) == 0;
        return made;
    }();
    return c;
}

void BM_IndexBuild(benchmark::State& state)
{
    const Corpus& c = corpus();
    if (!c.ready) {
        state.SkipWithError("the text book could not be compiled");
        return;
    }
    for (auto _ : state)
        if (run({VORDIX_BOOKC, "index", c.db, "text"}) != 0)
            state.SkipWithError("bookc index failed");
    state.SetItemsProcessed(state.iterations() * (int64_t)c.bytes);
    state.counters["index_bytes"] = (double)treeSize(c.db + "/books/text/index");
}

void BM_XapianIndex(benchmark::State& state)
{
    const Corpus& c = corpus();
    if (!c.ready || access(kSimpleIndex, X_OK) != 0) {
        state.SkipWithError("no text or no simpleindex (xapian-examples)");
        return;
    }
    std::string db = c.dir + "/xapian";
    for (auto _ : state) {
        state.PauseTiming();
        run({"rm", "-rf", db});
        state.ResumeTiming();
        if (run({kSimpleIndex, db}, c.text) != 0)
            state.SkipWithError("simpleindex failed");
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)c.bytes);
    state.counters["index_bytes"] = (double)treeSize(db);
}

BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// One run: simpleindex takes many times as long.
BENCHMARK(BM_XapianIndex)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const Corpus& c = corpus();
    printf("\ntext: %zu bytes of paragraphs from /usr/share/doc/*/copyright\n", c.bytes);
    reporter.printRatio("BM_IndexBuild", "BM_XapianIndex", "byte of text");
    long long ours = treeSize(c.db + "/books/text/index"), xapian = treeSize(c.dir + "/xapian");
    printf("index size: ours %lld bytes, Xapian %lld bytes", ours, xapian);
    if (xapian > 0)
        printf(", ours is %.2f times Xapian's", (double)ours / (double)xapian);
    printf("\n");
    run({"rm", "-rf", c.dir});
    return 0;
}
