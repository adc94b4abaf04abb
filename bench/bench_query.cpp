// Full-text queries: a mix of word, phrase, proximity, boolean and structural queries over the
// index of a large real text (the copyright files that Debian installs, one chapter per
// package, one paragraph per blank-line block), compiled by the book compiler; beside Xapian
// (libxapian, in this process) over the same paragraphs as documents with positions, the titles
// as a field and the package names as a filter. Prints p50 and p95 latency of each side and
// their ratio (CPU time, the two sides' queries taking turns), and the queries per second of the
// whole mix.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <xapian.h>

#include "engine/base/path.h"
#include "engine/book/et.h"
#include "engine/index/ind.h"
#include "engine/index/ind_query.h"
#include "support/RatioReporter.h"
#include "support/Rounds.h"
#include "support/Usage.h"
#include "vordix_build_paths.h"

extern char** environ;

namespace {

// The limit is tested after each whole package, so the text may run past it by part of the last
// one.
const size_t kTargetWords = 300000;
// With the 13 queries of the mix this gives 195 samples for each side.
const int kRepeats = 15;

struct Chapter {
    std::string name;
    std::vector<std::string> paras;
};

// Our query and Xapian's rendering of it.
struct MixQuery {
    const char* ours;
    const char* xapian;
};

const MixQuery kMix[] = {
    {"license", "license"},
    {"warranty", "warranty"},
    {"copyright", "copyright"},
    {"'free software'", "\"free software\""},
    {"'general public license'", "\"general public license\""},
    {"'without any warranty'", "\"without any warranty\""},
    {"permission within 5 words of copy", "permission NEAR/5 copy"},
    {"software and not warranty", "software AND NOT warranty"},
    {"redistribution and binary", "redistribution AND binary"},
    {"copyright inside <title>", "title:copyright"},
    {"<chapter name=bash> containing license", "license name:bash"},
    {"<title> directly inside <chapter>", "title:copyright"},
    {"licen*", "licen*"},
};

// Keeps the text from being read as markup: "a<b & c" becomes "a&#60;b &#38; c". Control
// characters other than the newline, tabs included, turn into spaces.
std::string escape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&#38;";
        else if (c == '<')
            out += "&#60;";
        else if ((unsigned char)c < 0x20 && c != '\n')
            out += ' ';
        else
            out += c;
    }
    return out;
}

std::vector<Chapter> readCopyrights()
{
    std::vector<std::string> names;
    if (DIR* d = opendir("/usr/share/doc")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        closedir(d);
    }
    // readdir promises no order; sorting makes the choice of packages, cut off at the word limit,
    // the same for the same set of installed packages.
    std::sort(names.begin(), names.end());
    std::vector<Chapter> chapters;
    size_t words = 0;
    for (const std::string& name : names) {
        std::ifstream in("/usr/share/doc/" + name + "/copyright");
        // Only names of lower-case letters and digits pass, so "libc6" is taken and "gcc-12" is
        // not. Such a name needs no escaping in the SGML and stays a single word in both the title
        // and the name filter.
        if (!in ||
            name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") != std::string::npos)
            continue;
        Chapter ch {name, {}};
        std::string line, para;
        while (std::getline(in, line)) {
            bool blank = line.find_first_not_of(" \t.") == std::string::npos;
            if (blank) {
                if (!para.empty())
                    ch.paras.push_back(para);
                para.clear();
                continue;
            }
            para += line + "\n";
            words += (size_t)std::count(line.begin(), line.end(), ' ') + 1;
        }
        // The last paragraph often has no blank line after it and would otherwise be lost.
        if (!para.empty())
            ch.paras.push_back(para);
        if (!ch.paras.empty())
            chapters.push_back(ch);
        if (words >= kTargetWords)
            break;
    }
    return chapters;
}

std::string sgml(const std::vector<Chapter>& chapters)
{
    std::ostringstream s;
    s << "<!DOCTYPE lib [\n<!ELEMENT lib - - (chapter+)>\n<!ELEMENT chapter - - (title, para*)>\n"
         "<!ATTLIST chapter name CDATA #IMPLIED>\n<!ELEMENT title - - (#PCDATA)>\n"
         "<!ELEMENT para - - (#PCDATA)>\n]>\n<lib>\n";
    for (const Chapter& ch : chapters) {
        s << "<chapter name=\"" << ch.name << "\"><title>" << ch.name << " copyright</title>\n";
        for (const std::string& p : ch.paras)
            s << "<para>" << escape(p) << "</para>\n";
        s << "</chapter>\n";
    }
    s << "</lib>\n";
    return s.str();
}

// Runs a program found through PATH with its output discarded, and waits for it. Returns the exit
// status, or -1 when it could not be started or was ended by a signal.
int run(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // posix_spawnp finds the end of the arguments by this null pointer. The other pointers refer
    // to the strings in argv, which outlive the call.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Splits text into the lower-case terms that Xapian indexes: "Public-License v2" gives public,
// license, v2. Bytes from 0xA0 up count as parts of a word.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::string w;
    // The added space ends the last word, so the loop needs no flush after it.
    for (char c : text + " ") {
        if (isalnum((unsigned char)c) || (unsigned char)c >= 0xA0) {
            w += (char)tolower((unsigned char)c);
        } else if (!w.empty()) {
            out.push_back(w);
            w.clear();
        }
    }
    return out;
}

struct Corpus {
    std::string dir;
    _Et* book = nullptr;
    _Index* index = nullptr;
    Xapian::Database xapian;
    Xapian::QueryParser parser;
    size_t chapters = 0;

    Corpus()
    {
        char tmpl[] = "/tmp/benchqueryXXXXXX";
        if (!mkdtemp(tmpl))
            return;
        dir = tmpl;
        std::vector<Chapter> all = readCopyrights();
        chapters = all.size();
        std::string source = dir + "/lib.sgml";
        std::ofstream(source) << sgml(all);
        // Returning here leaves book and index null, which the callers take as the sign that there
        // is nothing to query; the Xapian side is then not built either.
        if (run({VORDIX_BOOKC, "compile", dir, "lib", source}) != 0)
            return;
        book = ETnew(dir.c_str(), "lib");
        char path[PATH_BUFSIZE];
        if (book)
            index = INDEXnew(VORDIX_SOURCE_DIR "/data/jqr",
                             PATHsprintf(path, 19, dir.c_str(), "lib"), INDEX_QUERY, book);
        buildXapian(all);
    }

    void buildXapian(const std::vector<Chapter>& all)
    {
        Xapian::WritableDatabase db(dir + "/xapian", Xapian::DB_CREATE_OR_OVERWRITE);
        for (const Chapter& ch : all) {
            // Document 0 of a chapter is its title and document i is paragraph i - 1, so a chapter
            // of 3 paragraphs makes 4 documents.
            for (size_t i = 0; i < ch.paras.size() + 1; i++) {
                Xapian::Document doc;
                const std::string& text = i == 0 ? ch.name + " copyright" : ch.paras[i - 1];
                Xapian::termpos pos = 1;
                for (const std::string& w : words(text)) {
                    // Phrase and NEAR queries compare these positions, so each word takes the next
                    // number.
                    doc.add_posting(w, pos);
                    if (i == 0)
                        doc.add_posting("T" + w, pos);
                    pos++;
                }
                // Every document of the chapter carries this term, so name:bash can restrict a
                // search to that package's title and paragraphs.
                doc.add_boolean_term("XN" + ch.name);
                db.add_document(doc);
            }
        }
        db.commit();
        // Opened after the commit, so the reading side sees all the documents.
        xapian = Xapian::Database(dir + "/xapian");
        parser.set_database(xapian);
        parser.add_prefix("title", "T");
        parser.add_boolean_prefix("name", "XN");
    }

    ~Corpus()
    {
        // The index was opened with the book, so it goes first.
        if (index)
            INDEXdestroy(index);
        if (book)
            ETdestroy(book);
        if (!dir.empty())
            run({"rm", "-rf", dir});
    }

    // Builds the query from its text on every call, as theirs does, so parsing is part of both
    // timings. The result is destroyed here and only the hit count leaves.
    long ours(const MixQuery& q)
    {
        int status = 0;
        _IndexQuery* result = INDEXnewQuery(index, q.ours, &status);
        long n = INDEXgetTotalFreq(result);
        INDEXdestroyQuery(result);
        return n;
    }

    long theirs(const MixQuery& q)
    {
        // The default flags do not include wildcards, which licen* needs.
        unsigned flags = Xapian::QueryParser::FLAG_DEFAULT | Xapian::QueryParser::FLAG_WILDCARD;
        Xapian::Enquire enquire(xapian);
        enquire.set_query(parser.parse_query(q.xapian, flags));
        // Only the 10 best documents are returned, but asking Xapian to check as many as the
        // database holds makes the estimate below an exact count.
        Xapian::MSet matches = enquire.get_mset(0, 10, xapian.get_doccount());
        return (long)matches.get_matches_estimated();
    }
};

Corpus& corpus()
{
    static Corpus c;
    return c;
}

// CPU microseconds of this thread so far: the two sides run in this thread, and on a loaded
// machine real time measures the other users as much as the query.
double threadCpuMicros()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

template <typename Run>
double cpuMicros(Run run, const MixQuery& q)
{
    double start = threadCpuMicros();
    // Using the result keeps the compiler from dropping the query as dead code.
    benchmark::DoNotOptimize(run(q));
    return threadCpuMicros() - start;
}

// The CPU latency of every query of the mix, kRepeats times, ours and the peer's taking turns
// query by query (which goes first alternating), so both see the same machine; each sorted.
template <typename Ours, typename Theirs>
std::pair<std::vector<double>, std::vector<double>> latencies(Ours ours, Theirs theirs)
{
    std::vector<double> o, t;
    for (int r = 0; r < kRepeats; r++)
        for (const MixQuery& q : kMix)
            takeTurns(
                r, [&] { o.push_back(cpuMicros(ours, q)); },
                [&] { t.push_back(cpuMicros(theirs, q)); });
    // percentile picks by position and relies on this order.
    std::sort(o.begin(), o.end());
    std::sort(t.begin(), t.end());
    return {o, t};
}

double percentile(const std::vector<double>& sorted, double p)
{
    return sorted.empty() ? 0 : sorted[(size_t)(p * (double)(sorted.size() - 1))];
}

void BM_vordix_mix(benchmark::State& state)
{
    // The first call builds the corpus, here ahead of the loop so that its cost stays out of the
    // timing.
    Corpus& c = corpus();
    if (!c.index) {
        state.SkipWithError("no index of the compiled text");
        return;
    }
    for (auto _ : state)
        for (const MixQuery& q : kMix)
            benchmark::DoNotOptimize(c.ours(q));
    // An item is one query, so each pass over the mix counts 13.
    state.SetItemsProcessed(state.iterations() * (int64_t)(sizeof kMix / sizeof kMix[0]));
}
BENCHMARK(BM_vordix_mix)->Unit(benchmark::kMillisecond);

void BM_xapian_mix(benchmark::State& state)
{
    Corpus& c = corpus();
    for (auto _ : state)
        for (const MixQuery& q : kMix)
            benchmark::DoNotOptimize(c.theirs(q));
    state.SetItemsProcessed(state.iterations() * (int64_t)(sizeof kMix / sizeof kMix[0]));
}
BENCHMARK(BM_xapian_mix)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchInitialize(&argc, argv,
                    "Runs a mix of full-text queries on a large real text beside Xapian.");
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    Corpus& c = corpus();
    if (!c.index) {
        printf("no index: the compiled text has none\n");
        return 1;
    }
    printf("\n%zu chapters; hits per query (ours / xapian's estimate):\n", c.chapters);
    // This also runs every query once on both sides before the latencies are taken, even when a
    // filter left the benchmarks out.
    for (const MixQuery& q : kMix)
        printf("  %-45s %8ld %8ld\n", q.ours, c.ours(q), c.theirs(q));
    auto [ours, theirs] = latencies([&](const MixQuery& q) { return c.ours(q); },
                                    [&](const MixQuery& q) { return c.theirs(q); });
    printf("\nCPU time per query, the two sides taking turns (us):\n");
    printf("                 p50        p95\n");
    printf("vordix      %9.1f  %9.1f\n", percentile(ours, 0.5), percentile(ours, 0.95));
    printf("xapian      %9.1f  %9.1f\n", percentile(theirs, 0.5), percentile(theirs, 0.95));
    RatioReporter::printCpuRatio("vordix", percentile(ours, 0.5), "xapian", percentile(theirs, 0.5),
                                 "query, median of the turns");
    reporter.printRatio("BM_vordix_mix", "BM_xapian_mix", "query");
    return 0;
}
