// The full-text index build on a large real text (the copyright files that Debian installs,
// about 4 MB of plain text, one paragraph an element), beside Xapian (libxapian, in this process)
// indexing the same terms: each paragraph a document with the words our build takes, split and
// folded as it does them, at their positions, and the paragraph's element name; no document text
// and no stemmed terms, which our index does not hold either. The two builds take turns; prints
// their speeds in CPU time (bookc's start-up taken out) and the sizes of both indexes. The book
// itself is compiled once before the timed runs; each run rebuilds only its index (bookc index).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <glob.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <xapian.h>

#include "engine/base/os.h"
#include "engine/base/str.h"
#include "engine/base/utlword.h"
#include "support/ProgramCpu.h"
#include "support/RatioReporter.h"
#include "support/Rounds.h"
#include "support/Usage.h"
#include "vordix_build_paths.h"

namespace {

const size_t kTargetSize = 4u << 20;
const int kRounds = 5;
// As the book indexer takes words; Xapian holds terms of at most 245 bytes.
const int kWordMax = 256;
const size_t kXapianTermMax = 245;

// Our tool, its output dropped; its exit status.
int run(const std::vector<std::string>& argv)
{
    SpawnStreams streams;
    streams.outputFile = "/dev/null";
    streams.quietErrors = true;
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

const char kDoctype[] =
    "<!DOCTYPE text [<!ELEMENT text - - (p+)><!ELEMENT p - O (#PCDATA)>]>\n<text>\n";

// The paragraphs as the book's source, a p element each.
void writeBook(const std::string& path, const std::vector<std::string>& paras)
{
    std::ofstream sgml(path, std::ios::binary);
    sgml << kDoctype;
    for (const std::string& p : paras) {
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
}

// The text (paragraphs apart by a blank line) and the book "text" made of it, with the book
// "empty" of one word beside it, whose index build is bookc's start-up.
struct Corpus {
    std::string dir, text, db, xapian;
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
        made.xapian = made.dir + "/xapian";
        std::vector<std::string> paras = paragraphs();
        std::ofstream text(made.text, std::ios::binary);
        for (const std::string& p : paras) {
            text << p << "\n";
            made.bytes += p.size();
        }
        text.close();
        writeBook(made.dir + "/text.sgm", paras);
        writeBook(made.dir + "/empty.sgm", {"word\n"});
        made.ready = made.bytes > 0 &&
                     run({VORDIX_BOOKC, "compile", made.db, "text", made.dir + "/text.sgm"}) == 0 &&
                     run({VORDIX_BOOKC, "compile", made.db, "empty", made.dir + "/empty.sgm"}) == 0;
        return made;
    }();
    return c;
}

// CPU seconds of `bookc index` rebuilding the text's index, without its start-up.
double ourBuild(const Corpus& c)
{
    return workCpuSeconds(
        [&](const std::string& book) {
            return std::vector<std::string> {VORDIX_BOOKC, "index", c.db, book};
        },
        "text", "empty");
}

// Xapian's documents from the text: a paragraph's words, split and folded as the book indexer
// does them, at their positions, with the element name of the paragraph.
void addParagraphs(Xapian::WritableDatabase& db, std::istream& text)
{
    Xapian::Document doc;
    Xapian::termpos position = 0;
    bool open = false;
    char word[kWordMax];
    for (std::string line; std::getline(text, line);) {
        if (line.empty() && open) {
            doc.add_boolean_term("Ep");
            db.add_document(doc);
            doc = Xapian::Document();
            position = 0;
        }
        open = !line.empty();
        for (const char* at = UTILgetNextWord(line.c_str(), word, kWordMax); at;
             at = UTILgetNextWord(nullptr, word, kWordMax)) {
            strxlate(strXtab_lower, word);
            if (strlen(word) <= kXapianTermMax)
                doc.add_posting(word, ++position);
        }
    }
}

// CPU seconds of Xapian building a new index of the text. Our build writes its files without
// waiting for the disk, and so does Xapian's here.
double peerBuild(const Corpus& c)
{
    run({"rm", "-rf", c.xapian});
    double start = processCpuSeconds();
    std::ifstream text(c.text, std::ios::binary);
    Xapian::WritableDatabase db(c.xapian, Xapian::DB_CREATE_OR_OVERWRITE | Xapian::DB_NO_SYNC);
    addParagraphs(db, text);
    db.commit();
    db.close();
    return processCpuSeconds() - start;
}

// The wall time of the index build as a user runs it.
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

BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchInitialize(&argc, argv, "Builds the full-text index of a large real text beside Xapian.");
    // The word tables the book compiler reads.
    OSinitData(VORDIX_SOURCE_DATA_DIR "/jqr");
    benchmark::RunSpecifiedBenchmarks();
    const Corpus& c = corpus();
    if (!c.ready) {
        printf("no text: the copyright files are missing or the book did not compile\n");
        return 1;
    }
    PairedRounds builds;
    builds.run(
        kRounds, [&] { return ourBuild(c); }, [&] { return peerBuild(c); });
    printf("\ntext: %zu bytes of paragraphs from /usr/share/doc/*/copyright\n", c.bytes);
    if (!builds.print("index build", "ours", "Xapian", c.bytes / 1e6, "MB", 2))
        printf("no figures: bookc index failed\n");
    long long ours = treeSize(c.db + "/books/text/index"), xapian = treeSize(c.xapian);
    printf("index size: ours %lld bytes, Xapian %lld bytes", ours, xapian);
    if (xapian > 0)
        printf(", ours is %.2f times Xapian's", (double)ours / (double)xapian);
    printf("\n");
    run({"rm", "-rf", c.dir});
    return 0;
}
