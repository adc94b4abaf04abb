// Collection index: a fuzzed book list (the record store "books.lst" with its ranges, numbers
// and element-name records) beside word and element indexes built once, queried with a fuzzed
// text: per-book counts, the walk, exact-hit refusals and the element-name rewrite must never
// read out of bounds or overflow their buffers.
// Input: books.lst, "\n#--\n", the query text, "\n#--\n", a book name.
#include "fuzz_support.h"

#include "engine/index/ind.h"
#include "engine/qnb/qnb.h"

namespace {

struct Posting {
    const char* word;
    int kind;
    long document;
    long offset;
};

// Two books: "alpha" owns 1-3 (its sections 2 and 3), "beta" 4-5.
const Posting words[] = {
    {"disk", INDEX_KIND_TEXT_COUNT, 1, 5},    {"sect", INDEX_KIND_ELEMENT_PLAIN, 1, 2},
    {"disk", INDEX_KIND_TEXT_COUNT, 4, 1},    {"tape", INDEX_KIND_TEXT_COUNT, 4, 4},
    {"sect", INDEX_KIND_ELEMENT_PLAIN, 4, 1},
};
const Posting elements[] = {
    {"sect", INDEX_KIND_ELEMENT, 2, 3}, {"disk", INDEX_KIND_TEXT, 2, 1},
    {"sect", INDEX_KIND_ELEMENT, 3, 3}, {"id=a2", INDEX_KIND_ATTR, 3, 1},
    {"disk", INDEX_KIND_TEXT, 3, 2},    {"sect", INDEX_KIND_ELEMENT, 5, 5},
    {"tape", INDEX_KIND_TEXT, 5, 1},
};

template <size_t N>
void buildIndex(const std::string& name, const Posting (&postings)[N])
{
    std::string path = fuzz::dir() + "/libidx/" + name;
    fuzz::writeFile("libidx/" + name + "/.keep", "");
    unlink((path + "/.keep").c_str());
    _Index* build = INDEXnew(nullptr, path.c_str(), INDEX_BUILD, nullptr);
    if (!build)
        return;
    long element = 0, offset = 0;
    INDEXstart(build, 1, &element, &offset);
    for (const Posting& p : postings) {
        std::string word = p.word;
        INDEXaddWord(build, &word[0], p.kind, p.document, p.offset);
    }
    INDEXend(build);
    INDEXdestroy(build);
}

const std::string& collection()
{
    static std::string dir;
    if (dir.empty()) {
        buildIndex("freqs", words);
        buildIndex("elems", elements);
        dir = fuzz::dir() + "/libidx";
    }
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 65536)
        return 0;
    const std::string& dir = collection();
    std::vector<std::string> parts = fuzz::split(data, size, 3);
    fuzz::writeFile("libidx/books.lst", parts[0]);
    std::string text = parts[1].c_str(), book = parts[2].c_str();
    _Qnb* qnb = QNBnew(dir.c_str(), QNB_OPEN);
    if (!qnb)
        return 0;
    for (int kind : {QNB_WORDS, QNB_ELEMENTS}) {
        int flags = 0;
        _QnbQuery* query = QNBnewQuery(qnb, text.c_str(), kind, &flags);
        if (!query)
            continue;
        long count = 0;
        for (const char* name : {"alpha", "beta", book.c_str()})
            QNBqueryHowManyInBook(qnb, query, 0, name, &count);
        char name[16]; // small, so that a long stored name must be refused
        QNBstartQuerySequence(qnb, query);
        for (int i = 0; i < 64; i++)
            if (QNBnextQuerySequence(qnb, query, 0, name, &count, sizeof name) != 1)
                break;
        QNBprevQuerySequence(qnb, query, 0, name, &count, sizeof name);
        QNBqueryExactHits(query, "/nonexistent", book.c_str(), &count);
        QNBdestroyQuery(query);
    }
    char out[QNB_REWRITE_SIZE];
    QNBwhatIsRealInsideQuery(qnb, book.c_str(), text.c_str(), "remark", out);
    QNBwhatIsRealInsideQuery(qnb, "alpha", text.c_str(), book.c_str(), out);
    QNBdestroy(qnb);
    return 0;
}
