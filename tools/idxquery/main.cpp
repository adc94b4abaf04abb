// idxquery: runs a full-text query on a compiled book's index and prints its hits, for people
// and tests.
//   idxquery [-d DATADIR] [-a DISTANCE] [-n] [-t] DATABASE BOOK QUERY
//   idxquery --help
// Prints the status word, then one line per hit: element, offset, length, the element's type
// and the text around the hit (the hit's words in brackets); -n prints only the count, -t
// first the tree the query text was understood as. A query that cannot run is explained on
// standard error and exits 1 (no hits is no error); a wrong command line exits 2.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <getopt.h>
#include <unistd.h>

#include <ctype.h>
#include <string>
#include <vector>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/book/et.h"
#include "engine/index/ind.h"
#include "engine/index/ind_qlang.h"
#include "engine/index/ind_query.h"
#include "platform/ostrel/readdoor.h"
#include "vordix_build_paths.h"

namespace {

const char kUsage[] =
    "usage: idxquery [-d DATADIR] [-a DISTANCE] [-n] [-t] DATABASE BOOK QUERY\n"
    "       idxquery --help\n"
    "Runs QUERY over the full-text index of the compiled book BOOK of the book database\n"
    "DATABASE and prints its hits: element, offset, length, type and the text around each.\n"
    "  -d DATADIR   the book engine's data folder (messages, query words)\n"
    "  -a DISTANCE  words joined by \"and\" must lie within DISTANCE words of each other\n"
    "  -n           print only the number of hits\n"
    "  -t           print first the tree the query was understood as\n"
    "Exit status: 0 with or without hits, 1 when the query cannot run or the book is\n"
    "damaged or missing, 2 a wrong command line.\n";

// No long options: getopt_long then names a wrong long option whole ("unrecognized option
// '--name'"), where getopt took it for the letters after its first "-".
const option kNoLongOptions[] = {{nullptr, 0, nullptr, 0}};

int usage()
{
    fputs(kUsage, stderr);
    return 2;
}

std::string oneLine(const char* text)
{
    std::string s = text ? text : "";
    for (char& c : s)
        if (c == '\n' || c == '\t' || c == '\r')
            c = ' ';
    return s;
}

// The text around a word hit: up to 30 characters each side, the hit's words in brackets.
std::string around(_Et* book, uint32_t element, uint32_t offset, uint32_t words)
{
    int first = ETgetWordNum(book, element);
    EtElement startEl = 0, endEl = 0;
    int startWord = 0, endWord = 0, startChar = 0, endChar = 0;
    int k = (int)offset - first + 1;
    if (first < 0 || k < 1 ||
        ETgetWordPosition(book, element, k, &startEl, &startWord, &startChar, 0) < 0 ||
        ETgetWordPosition(book, element, k + (int)words - 1, &endEl, &endWord, &endChar, 1) < 0)
        return "";
    std::string text = oneLine(ETgetText(book, startEl));
    size_t from = (size_t)startChar;
    size_t to = endEl == startEl ? (size_t)endChar + 1 : text.size();
    if (from > text.size() || to > text.size() || to < from)
        return "";
    size_t left = from > 30 ? from - 30 : 0;
    return text.substr(left, from - left) + "[" + text.substr(from, to - from) + "]" +
           text.substr(to, 30);
}

std::string elementText(_Et* book, uint32_t element)
{
    char* all = ETdupAllText(book, element, 60);
    std::string s = oneLine(all);
    OSfree(all);
    return s;
}

_Index* openIndex(const char* dataDir, const char* database, const char* name, _Et* book)
{
    if (ETgetDocType(book) == ET_DOC_VIRTUAL)
        return INDEXnew(dataDir, nullptr, INDEX_VIRTUAL, book);
    char path[PATH_BUFSIZE];
    return INDEXnew(dataDir, PATHsprintf(path, 19, database, name), INDEX_QUERY, book);
}

// The bare words of the query text (outside double quotes) that are words of the query
// language, lower-cased.
std::vector<std::string> keywordsIn(const char* dataDir, const char* text)
{
    std::vector<std::string> found;
    _INDEX_LUQSinitKeywords(dataDir);
    bool quoted = false;
    std::string word;
    for (const char* p = text;; p++) {
        if (*p && !quoted && isalpha((unsigned char)*p)) {
            word += (char)tolower((unsigned char)*p);
            continue;
        }
        if (!word.empty() && _INDEX_LUQSkeyword(word.c_str()))
            found.push_back(word);
        word.clear();
        if (!*p)
            break;
        if (*p == '"')
            quoted = !quoted;
    }
    _INDEX_LUQScleanKeywords();
    return found;
}

// Says on standard error why a query gave what it gave; true when it could not run.
bool explain(int status, const char* dataDir, const char* text)
{
    if (status & 1)
        fprintf(stderr, "idxquery: a stop word of the query is not searched\n");
    if (status & 2) {
        fprintf(stderr, "idxquery: the query \"%s\" does not parse\n", text);
        std::vector<std::string> words = keywordsIn(dataDir, text);
        for (const std::string& w : words)
            fprintf(
                stderr,
                "idxquery: \"%s\" is a word of the query language; to search for the text, put it "
                "in double quotes: '\"%s\"'\n",
                w.c_str(), text);
    }
    if (status & INDEX_STATUS_NOMEMORY)
        fprintf(stderr, "idxquery: there was not enough memory for the query\n");
    if (status & INDEX_STATUS_DAMAGED)
        fprintf(stderr, "idxquery: the query stopped at the damage reported\n");
    if (status & 16)
        fprintf(stderr,
                "idxquery: the left side of \"containing\" must name an element (<name>)\n");
    if (status & 32)
        fprintf(stderr, "idxquery: the right side of \"inside\" must name an element (<name>)\n");
    if (status & 0x100)
        fprintf(stderr, "idxquery: the query was stopped\n");
    return (status & (INDEX_STATUS_SYNTAX | INDEX_STATUS_NOMEMORY | INDEX_STATUS_DAMAGED |
                      INDEX_STATUS_NOT_ELEMENT_LEFT | INDEX_STATUS_NOT_ELEMENT_RIGHT |
                      INDEX_STATUS_ABORTED)) != 0;
}

// A data folder named with -d must hold the engine's message catalogue: without it every report
// would be a bare number. The folder itself was checked as every program's is (OSinitData).
bool holdsCatalogue(const char* dataDir)
{
    std::string catalogue = std::string(dataDir) + "/config/C/errors.txt";
    int fd = RDopen(catalogue.c_str());
    if (fd >= 0) {
        close(fd);
        return true;
    }
    fprintf(stderr,
            "idxquery: %s is no data folder of the book engine: its message catalogue %s "
            "cannot be read: %s\n",
            dataDir, catalogue.c_str(), RDreason(catalogue.c_str()).c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const char* dataDir = access(VORDIX_DATA_DIR "/jqr", R_OK) == 0 ? VORDIX_DATA_DIR "/jqr"
                                                                    : VORDIX_SOURCE_DATA_DIR "/jqr";
    int distance = 0;
    bool countOnly = false, tree = false;
    if (argc == 2 && (!strcmp(argv[1], "--help") || !strcmp(argv[1], "-h"))) {
        fputs(kUsage, stdout);
        return 0;
    }
    int c;
    while ((c = getopt_long(argc, argv, "d:a:nt", kNoLongOptions, nullptr)) != -1) {
        if (c == 'd')
            dataDir = optarg;
        else if (c == 'a')
            distance = atoi(optarg);
        else if (c == 'n')
            countOnly = true;
        else if (c == 't')
            tree = true;
        else
            return usage();
    }
    if (argc - optind != 3)
        return usage();
    const char* database = argv[optind];
    const char* name = argv[optind + 1];
    const char* text = argv[optind + 2];
    // The engine's messages come from the catalogues of the data directory.
    OSinitData(dataDir);
    if (!holdsCatalogue(dataDir))
        return 1;
    ERRrouteErrors(nullptr, stderr);
    _Et* book = ETnew(database, name);
    if (!book) {
        fprintf(stderr, "idxquery: there is no compiled book %s in %s (%s/books/%s)\n", name,
                database, database, name);
        return 1;
    }
    _Index* index = openIndex(dataDir, database, name, book);
    if (!index) {
        fprintf(stderr, "idxquery: %s has no index\n", name);
        ETdestroy(book);
        return 1;
    }
    if (distance)
        INDEXsetDistanceForAndSearch(index, distance);
    if (tree) {
        int flags = 0;
        char shown[4096];
        LuqsNode* root = _INDEX_LUQSparse(dataDir, text, &flags, nullptr);
        printf("tree %s\n", root ? _INDEX_LUQSformat(root, shown, sizeof shown) : "(none)");
    }
    int status = 0;
    _IndexQuery* query = INDEXnewQuery(index, text, &status);
    long count = INDEXgetTotalFreq(query);
    printf("status 0x%x hits %ld\n", status, count);
    for (long i = 0; !countOnly && i < count; i++) {
        uint32_t element = 0, offset = 0;
        uint16_t length = 0;
        INDEXgetHit(query, i, &element, &offset, &length);
        std::string context =
            offset ? around(book, element, offset, length & 0x1F) : elementText(book, element);
        printf("%u %u %u %s %s\n", element, offset, length, ETgetShortType(book, element),
               context.c_str());
    }
    INDEXdestroyQuery(query);
    INDEXdestroy(index);
    ETdestroy(book);
    // Hits of a damaged book or index are cut where the damage lies.
    bool failed = explain(status, dataDir, text) || ERRhighestClass() >= ERR_CLASS_SEVERE;
    return failed ? 1 : 0;
}
