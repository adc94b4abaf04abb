// The SGML tokenizer against the reference parser (onsgmls -s) on one large real document:
// the sections of the installed linuxdoc guide and example, every tag spelt out by the
// reference normaliser, repeated to about 8 MB under the guide's own title page. Both read
// the linuxdoc DTD; prints MB/s of each and their ratio.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <fstream>
#include <sstream>
#include <string>
#include "../tests/engine/tok_reader.h"
#include "support/RatioReporter.h"
#include "support/OnsgmlsPeer.h"
#include "engine/base/err.h"
#include "engine/base/os.h"

namespace {

const size_t kTargetSize = 8u << 20;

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

Tally ours(Tally::kOwnCpu), reference(Tally::kChildrenCpu); // bytes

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
        Tally::Pass pass = ours.start();
        _Tok* tok = TOKnew(2048, 4096, 32767, 256);
        TOKsetOption(tok, 1, 0);
        readDocument(tok, in.catalog, in.path, [&](int, const char*) { tokens++; });
        TOKdestroy(tok);
        ours.add(pass, (double)in.size);
    }
    benchmark::DoNotOptimize(tokens);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)in.size);
}
BENCHMARK(BM_Tokenizer)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_ReferenceParser(benchmark::State& state)
{
    benchdoc::onsgmlsPeer(state, input().path, input().size, {}, reference,
                          "the linuxdoc documents are not installed");
}
BENCHMARK(BM_ReferenceParser)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (ours.seconds > 0 && reference.seconds > 0) {
        printf("input: %.1f MB of linuxdoc sections\n", input().size / 1e6);
        RatioReporter::printRates("speed", "tokenizer", ours, "onsgmls -s", reference, "MB/s", 1e6,
                                  1);
    }
    OSrmdir(input().dir.c_str(), 1);
    return 0;
}
