// The SGML tokenizer against the reference parser (onsgmls -s) on one large real document:
// the sections of the installed linuxdoc guide and example, every tag spelt out by the
// reference normaliser, repeated to about 8 MB under the guide's own title page. Both read
// the linuxdoc DTD; prints MB/s of each and their ratio.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include "../tests/engine/tok_reader.h"
#include "support/CpuTime.h"
#include "engine/base/err.h"
#include "engine/base/os.h"

namespace {

const size_t kTargetSize = 8u << 20;

struct Input {
  std::string dir, path;
  size_t size = 0;
  SgmlCatalog catalog;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The sections of one installed document, made explicit by the normaliser.
std::string sections(const Input& in, const std::string& source, std::string* head) {
  std::string plain = in.dir + "/plain.sgml", normal = in.dir + "/normal.sgml";
  if (runProgramToFiles({"gzip", "-dc", source}, plain, "/dev/null") != 0) return "";
  if (runProgramToFiles({"osgmlnorm", "-d", plain}, normal, "/dev/null") != 0) return "";
  std::string text = slurp(normal);
  size_t first = text.find("<SECT>"), end = text.rfind("</ARTICLE>");
  if (first == std::string::npos || end == std::string::npos || end < first) return "";
  if (head) *head = text.substr(0, first);
  return text.substr(first, end - first);
}

const Input& input() {
  static Input in = [] {
    Input made;
    char tmpl[] = "/tmp/benchtokXXXXXX";
    made.dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    made.catalog.load("/etc/sgml/catalog");
    std::string head;
    std::string body = sections(made, "/usr/share/doc/linuxdoc-tools/guide.sgml.gz", &head) +
                       sections(made, "/usr/share/doc/linuxdoc-tools/example/example.sgml.gz",
                                nullptr);
    if (body.empty()) return made;
    std::string doc = head;
    while (doc.size() < kTargetSize) doc += body;
    doc += "</ARTICLE>\n</LINUXDOC>\n";
    made.path = made.dir + "/large.sgml";
    std::ofstream(made.path) << doc;
    made.size = doc.size();
    return made;
  }();
  return in;
}

struct Rate {
  double bytes = 0, seconds = 0, cpu = 0;
  double mbPerSecond() const { return seconds > 0 ? bytes / seconds / 1e6 : 0; }
  double cpuMbPerSecond() const { return cpu > 0 ? bytes / cpu / 1e6 : 0; }
};
Rate ours, reference;

void quiet(void*, const char*, const char*, int) {}

void BM_Tokenizer(benchmark::State& state) {
  const Input& in = input();
  if (!in.size) {
    state.SkipWithError("the linuxdoc documents are not installed");
    return;
  }
  ERRrouteErrors(nullptr, nullptr);
  ERRsetMessageCallback(nullptr, quiet, nullptr);
  long tokens = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    double cpu = processCpuSeconds();
    _Tok* tok = TOKnew(2048, 4096, 32767, 256);
    TOKsetOption(tok, 1, 0);
    readDocument(tok, in.catalog, in.path, [&](int, const char*) { tokens++; });
    TOKdestroy(tok);
    ours.cpu += processCpuSeconds() - cpu;
    ours.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ours.bytes += (double)in.size;
  }
  benchmark::DoNotOptimize(tokens);
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)in.size);
}
BENCHMARK(BM_Tokenizer)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_ReferenceParser(benchmark::State& state) {
  const Input& in = input();
  if (!in.size) {
    state.SkipWithError("the linuxdoc documents are not installed");
    return;
  }
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    double cpu = childrenCpuSeconds();
    if (runProgramToFiles({"onsgmls", "-s", in.path}, "/dev/null", "/dev/null") < 0) {
      state.SkipWithError("onsgmls could not be run");
      return;
    }
    reference.cpu += childrenCpuSeconds() - cpu;
    reference.seconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    reference.bytes += (double)in.size;
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)in.size);
}
BENCHMARK(BM_ReferenceParser)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (ours.seconds > 0 && reference.seconds > 0) {
    printf("input: %.1f MB of linuxdoc sections\n", input().size / 1e6);
    printf("tokenizer: %.1f MB/s, onsgmls -s: %.1f MB/s, ratio (tokenizer / onsgmls): %.2f\n",
           ours.mbPerSecond(), reference.mbPerSecond(),
           ours.mbPerSecond() / reference.mbPerSecond());
    printf("CPU time: tokenizer %.1f MB/s, onsgmls -s %.1f MB/s, ratio: %.2f\n",
           ours.cpuMbPerSecond(), reference.cpuMbPerSecond(),
           ours.cpuMbPerSecond() / reference.cpuMbPerSecond());
  }
  OSrmdir(input().dir.c_str(), 1);
  return 0;
}
