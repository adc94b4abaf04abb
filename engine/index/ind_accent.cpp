// The accent records of a finished index: the STRING record (the accent table) and, for each
// accent-stripped form of the text words that has accented spellings, a kind-11 record listing
// them. Words are grouped by sorting the kind-1 vocabulary on their stripped forms.
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "engine/base/bio.h"
#include "engine/base/os.h"
#include "engine/base/utlsort.h"
#include "engine/index/ibs.h"
#include "engine/index/ind_build.h"

namespace {
// Words the sort (lines of up to 255 bytes) and a query (keys of up to 255 bytes) can both
// carry; longer words can never be looked up and get no variants.
const size_t ACCENT_WORD_MAX = INDEX_KEY_MAX - 2;
const size_t VARIANTS_MAX = INDEX_BUILD_KEY_MAX;

std::string strip(const std::string& word, const char* table)
{
    std::string out = word;
    for (char& c : out)
        c = table[(unsigned char)c];
    return out;
}

// Ascending: the kind-11 records are appended to the store and must come in key order.
int sortCompare(const void* a, const void* b, void* table)
{
    return _INDEXcompareStrings((const char*)a, (const char*)b, (const char*)table) >= 0 ? 1 : -1;
}

bool writeWords(_Index* index, const char* path)
{
    FILE* out = OSfopen(path, "w");
    if (!out)
        return false;
    bool ok = true;
    long size = BIOsetSeek(index->vocabFile, 0, 2);
    if (size >= 2 && INDEXsetVocab(index, INDEX_KIND_TEXT, nullptr) == 0) {
        char word[INDEX_VOCAB_WORD_MAX];
        while (ok && INDEXnextVocab(index, word, nullptr))
            if (strlen(word) <= ACCENT_WORD_MAX)
                ok = fprintf(out, "%s\n", word) >= 0;
    }
    return fclose(out) == 0 && ok;
}

// Writes the group's record when one of its words differs from the stripped form.
bool writeGroup(_Ibase* store, const std::string& stripped, const std::vector<std::string>& words)
{
    std::string data;
    for (const std::string& word : words) {
        if (word == stripped)
            continue;
        if (data.size() + word.size() < VARIANTS_MAX)
            data += word;
    }
    if (data.empty())
        return true;
    std::string key = std::string(1, (char)INDEX_KIND_ACCENTS) + stripped;
    return IBASEaddRec(store, key.data(), (int)key.size(), data.data(), (long)data.size(), 0, 0) ==
           0;
}

bool writeVariants(_Index* index, _Ibase* store, const char* sorted)
{
    FILE* in = OSfopen(sorted, "r");
    if (!in)
        return false;
    bool ok = true;
    std::string current;
    std::vector<std::string> words;
    char line[INDEX_BUILD_KEY_MAX];
    while (ok && OSreadLine(in, line, sizeof line) >= 0) {
        std::string stripped = strip(line, index->accentTable);
        if (!words.empty() && stripped != current) {
            ok = writeGroup(store, current, words);
            words.clear();
        }
        current = stripped;
        words.push_back(line);
    }
    if (ok && !words.empty())
        ok = writeGroup(store, current, words);
    fclose(in);
    return ok;
}
} // namespace

int _INDEXcompareStrings(const char* a, const char* b, const char* table)
{
    std::string x = a, y = b;
    if (table) {
        x = strip(x, table);
        y = strip(y, table);
    }
    int order = strcmp(x.c_str(), y.c_str());
    return order == 0 ? 0 : order < 0 ? 1 : -1;
}

int _INDEXaddAccentsToIbase(_Index* index, _Ibase* store)
{
    std::string words = _INDEXfilename(index, 2, 0);
    std::string sorted = _INDEXfilename(index, 3, 0);
    std::string runs = sorted + ".run";
    long memory =
        index->memoryLimit > UTIL_SORT_MIN_MEMORY ? index->memoryLimit : (long)UTIL_SORT_MIN_MEMORY;
    bool ok = writeWords(index, words.c_str()) &&
              UTILsortFile(words.c_str(), sorted.c_str(), runs.c_str(), sortCompare,
                           index->accentTable, memory) == 0;
    // The STRING key orders among keys already written: it is inserted by searching.
    _IbaseRecStream* table = ok ? IBASEallocRecStream(store, "\4STRING", 7, 256, 0, 0, 1) : nullptr;
    ok = table && IBASEwriteRecStream(table, index->accentTable, 256) == 256;
    IBASEdestroyRecStream(table);
    ok = ok && writeVariants(index, store, sorted.c_str());
    OSrm(sorted.c_str());
    OSrm(words.c_str());
    return ok ? 1 : -1;
}
