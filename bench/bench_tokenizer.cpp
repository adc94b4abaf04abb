// The SGML tokenizer on one large real document: the sections of the installed linuxdoc guide
// and example, every tag spelt out by the reference normaliser, repeated to about 8 MB under the
// guide's own title page, read with the linuxdoc DTD. Prints the tokenizer's MB/s in this
// process (no peer reads in a process), then the checker markvet beside the reference parser
// (onsgmls -s) on the same document: both whole programs that read the DTD and check the
// document against it, run in turns, in CPU time, with their ratio. onsgmls checks more (the
// order and number of elements, not only whether each may stand where it is): it does all of
// markvet's work.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <fstream>
#include <sstream>
#include <string>
#include "../tests/engine/tok_reader.h"
#include "support/ProgramCpu.h"
#include "support/Rounds.h"
#include "support/Usage.h"
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "vordix_build_paths.h"

namespace {

const size_t kTargetSize = 8u << 20;
const int kRounds = 7;

struct Input {
    std::string dir, path;
    size_t size = 0;
    SgmlCatalog catalog;
};

std::string slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The sections of one installed document, made explicit by the normaliser.
std::string sections(const Input& in, const std::string& source, std::string* head)
{
    std::string plain = in.dir + "/plain.sgml", normal = in.dir + "/normal.sgml";
    if (runProgramToFiles({"gzip", "-dc", source}, plain, "/dev/null") != 0)
        return "";
    if (runProgramToFiles({"osgmlnorm", "-d", plain}, normal, "/dev/null") != 0)
        return "";
    std::string text = slurp(normal);
    size_t first = text.find("<SECT>"), end = text.rfind("</ARTICLE>");
    if (first == std::string::npos || end == std::string::npos || end < first)
        return "";
    if (head)
        *head = text.substr(0, first);
    return text.substr(first, end - first);
}

const Input& input()
{
    static Input in = [] {
        Input made;
        char tmpl[] = "/tmp/benchtokXXXXXX";
        made.dir = mkdtemp(tmpl) ? tmpl : "/tmp";
        made.catalog.load("/etc/sgml/catalog");
        std::string head;
        std::string body =
            sections(made, "/usr/share/doc/linuxdoc-tools/guide.sgml.gz", &head) +
            sections(made, "/usr/share/doc/linuxdoc-tools/example/example.sgml.gz", nullptr);
        if (body.empty())
            return made;
        std::string doc = head;
        while (doc.size() < kTargetSize)
            doc += body;
        doc += "</ARTICLE>\n</LINUXDOC>\n";
        made.path = made.dir + "/large.sgml";
        std::ofstream(made.path) << doc;
        made.size = doc.size();
        return made;
    }();
    return in;
}


void quiet(void*, const char*, const char*, int)
{
}

void BM_Tokenizer(benchmark::State& state)
{
    const Input& in = input();
    if (!in.size) {
        state.SkipWithError("the linuxdoc documents are not installed");
        return;
    }
    ERRrouteErrors(nullptr, nullptr);
    ERRsetMessageCallback(nullptr, quiet, nullptr);
    long tokens = 0;
    for (auto _ : state) {
        _Tok* tok = TOKnew(2048, 4096, 32767, 256);
        TOKsetOption(tok, 1, 0);
        readDocument(tok, in.catalog, in.path, [&](int, const char*) { tokens++; });
        TOKdestroy(tok);
    }
    benchmark::DoNotOptimize(tokens);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)in.size);
}
BENCHMARK(BM_Tokenizer)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// CPU seconds of one whole run of the program over the document; 0 when it could not read it
// (markvet exits 1 when the document holds errors, and has read it all the same).
double checkCpuSeconds(const std::vector<std::string>& argv)
{
    SpawnStreams streams;
    streams.outputFile = "/dev/null";
    streams.quietErrors = true;
    double start = childrenCpuSeconds();
    int status = runProgramStatus(argv, streams);
    return status == 0 || status == 1 ? childrenCpuSeconds() - start : 0;
}

} // namespace

int main(int argc, char** argv)
{
    benchInitialize(&argc, argv, "Checks a large document with markvet beside onsgmls -s.");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Input& in = input();
    if (in.size) {
        PairedRounds checks;
        checks.run(
            kRounds,
            [&] {
                return checkCpuSeconds(
                    {VORDIX_MARKVET, "-quiet", "-reportevery", "0", "-f", in.path});
            },
            [&] {
                return checkCpuSeconds({"onsgmls", "-s", in.path});
            });
        printf("input: %.1f MB of linuxdoc sections\n", in.size / 1e6);
        if (!checks.print("checking as whole programs", "markvet -quiet", "onsgmls -s",
                          in.size / 1e6, "MB", 1))
            printf("no figures: markvet or onsgmls could not read the document\n");
    }
    OSrmdir(input().dir.c_str(), 1);
    return 0;
}
