// Full-text queries: a query text is parsed and evaluated on a small index built once through
// the index build, and its hits are walked. Every kind of wrongness in the text must end as
// status bits, never as a crash.
#include "fuzz_support.h"

#include "engine/index/ind.h"
#include "engine/index/ind_query.h"

namespace {

struct Posting {
    const char* word;
    int kind;
    long element;
    long offset;
};

// A book of two chapters: elements with their last descendants, attributes by number, words
// by position.
const Posting postings[] = {
    {"book", INDEX_KIND_ELEMENT, 1, 10},    {"chapter", INDEX_KIND_ELEMENT, 2, 6},
    {"lang=en", INDEX_KIND_ATTR, 2, 1},     {"title", INDEX_KIND_ELEMENT, 3, 4},
    {"engine", INDEX_KIND_TEXT, 4, 1},      {"motor", INDEX_KIND_TEXT, 4, 2},
    {"para", INDEX_KIND_ELEMENT, 5, 6},     {"power", INDEX_KIND_TEXT, 6, 3},
    {"supply", INDEX_KIND_TEXT, 6, 4},      {"fuse", INDEX_KIND_TEXT, 6, 5},
    {"chapter", INDEX_KIND_ELEMENT, 7, 10}, {"lang=fr", INDEX_KIND_ATTR, 7, 1},
    {"para", INDEX_KIND_ELEMENT, 8, 9},     {"price=5", INDEX_KIND_ATTR, 8, 1},
    {"the", INDEX_KIND_TEXT, 9, 6},         {"engine", INDEX_KIND_TEXT, 9, 7},
    {"note", INDEX_KIND_ELEMENT, 10, 10},   {"engine", INDEX_KIND_TEXT, 10, 8},
};

_Index* smallIndex()
{
    std::string path = fuzz::dir() + "/index";
    mkdir(path.c_str(), 0700);
    fuzz::writeFile("stop", "the\n");
    _Index* build = INDEXnew(nullptr, path.c_str(), INDEX_BUILD, nullptr);
    if (!build)
        return nullptr;
    long element = 0, offset = 0;
    INDEXbuildStopListTable(build, (fuzz::dir() + "/stop").c_str());
    INDEXstart(build, 1, &element, &offset);
    for (const Posting& p : postings) {
        std::string word = p.word;
        INDEXaddWord(build, &word[0], p.kind, p.element, p.offset);
    }
    INDEXend(build);
    INDEXdestroy(build);
    return INDEXnew(nullptr, path.c_str(), INDEX_QUERY, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 8192)
        return 0;
    static _Index* index = smallIndex();
    if (!index)
        return 0;
    int status = 0;
    _IndexQuery* query = INDEXnewQuery(index, fuzz::text(data, size).c_str(), &status);
    _IndexQueryFound found {};
    if (INDEXsetSeq(query, &found) == 0)
        while (INDEXnextSeq(query, &found) == 0) { }
    _IndexQueryFound range {};
    range.startElement = 2;
    if (INDEXsetRangeSeq(query, &range) == 0)
        while (INDEXnextRangeSeq(query, &range, &found) == 0) { }
    INDEXgetFreq(query, 2);
    INDEXdestroyQuery(query);
    return 0;
}
