// Fuzz target: an index directory made of fuzzed files (index.dat, vocab.dat) is opened for
// queries; words taken from the input are looked up with their accent variants and wrap
// conversion, and the vocabulary is searched and walked.
// Input: index.dat, vocab.dat and a list of words (one a line), cut at "\n#--\n".
#include <stdint.h>
#include <sstream>
#include <string>
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/index/ind.h"
#include "engine/index/ind_private.h"
#include "fuzz_support.h"

namespace {
const size_t kMaxInput = 1 << 16;
const int kMaxWords = 32;
const int kMaxWalk = 200;

void silent(void*, const char*, const char*, int)
{
}

void lookUp(_Index* index, int kind, const std::string& word, int noVariants)
{
    IndexHitList hits = nullptr;
    long n = _INDEXlookupWord(index, kind, word.c_str(), &hits, noVariants);
    if (n > 0)
        _INDEXfreeHitList(hits, n);
}

void walk(_Index* index, int kind, const std::string& prefix)
{
    if (INDEXsetVocab(index, kind, prefix.c_str()) != 0)
        return;
    char word[INDEX_VOCAB_WORD_MAX];
    long count;
    for (int i = 0; i < kMaxWalk && INDEXnextVocab(index, word, &count); i++) { }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    ERRrouteErrors(nullptr, nullptr);
    ERRsetMessageCallback(nullptr, silent, nullptr);
    if (size > kMaxInput)
        return 0;
    std::vector<std::string> parts = fuzz::split(data, size, 3);
    fuzz::clearDir();
    fuzz::writeFile("ix/index.dat", parts[0]);
    fuzz::writeFile("ix/vocab.dat", parts[1]);
    _Index* index = INDEXnew(nullptr, (fuzz::dir() + "/ix").c_str(), INDEX_QUERY, nullptr);
    if (!index)
        return 0;
    std::istringstream words(parts[2]);
    int n = 0;
    for (std::string word; std::getline(words, word) && n < kMaxWords; n++) {
        word = word.substr(0, word.find('\0'));
        lookUp(index, INDEX_KIND_TEXT, word, 0);
        lookUp(index, INDEX_KIND_ELEMENT, word, 1);
        lookUp(index, INDEX_KIND_PUNCT_BEFORE, word, 1);
        walk(index, INDEX_KIND_TEXT, word);
    }
    walk(index, INDEX_KIND_ATTR, "");
    INDEXdestroy(index);
    return 0;
}
