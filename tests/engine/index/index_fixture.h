// Builds small indexes from word tables and opens them for reading.
#pragma once
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "engine/base/os.h"
#include "engine/index/ind.h"
#include "engine/index/ind_private.h"
#include "support/ReadFile.h"
#include "support/TempDir.h"
#include "vordix_build_paths.h"

// Drives the index engine through a whole build-and-read cycle for tests. A table of words goes
// through build, which writes an index into a directory; open then reopens that directory for
// querying, and hits turns a key's hit list into plain values that tests can compare. The build
// must have returned 0 before its index is opened.
struct IndexWord {
    std::string word;
    int kind;
    long element;
    long offset;
};

struct IndexHitValue {
    uint32_t element, offset;
    bool operator==(const IndexHitValue& o) const
    {
        return element == o.element && offset == o.offset;
    }
};
// GoogleTest prints values through this operator when a comparison fails, so element 3 at offset
// 17 shows as {3,17}.
inline std::ostream& operator<<(std::ostream& out, const IndexHitValue& h)
{
    return out << "{" << h.element << "," << h.offset << "}";
}

class IndexFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { OSinitData(VORDIX_SOURCE_DATA_DIR "/jqr"); }

    // Builds an index of the words in dir (made when missing); 0 or the failing step's result.
    // afterWord, when given, looks at the build after every word.
    static int build(const std::string& dir, const std::vector<IndexWord>& words, long memory = 0,
                     const std::string& stopList = "",
                     const std::function<void(_Index*)>& afterWord = nullptr)
    {
        mkdir(dir.c_str(), 0755);
        _Index* index = INDEXnew(VORDIX_SOURCE_DATA_DIR "/jqr", dir.c_str(), INDEX_BUILD, nullptr);
        if (!index)
            return -100;
        // Zero leaves the engine's own limit in place.
        if (memory)
            INDEXsetMemoryLimit(index, memory);
        if (!stopList.empty())
            INDEXbuildStopListTable(index, stopList.c_str());
        long element, offset;
        int result = INDEXstart(index, 1, &element, &offset);
        for (size_t i = 0; result == 0 && i < words.size(); i++) {
            // INDEXaddWord takes a writable buffer, so it gets a copy and the caller's const table
            // stays untouched.
            std::string copy = words[i].word;
            if (INDEXaddWord(index, &copy[0], words[i].kind, words[i].element, words[i].offset) < 0)
                result = -200;
            // Runs even after the add that failed, before the loop stops.
            if (afterWord)
                afterWord(index);
        }
        if (result == 0)
            result = INDEXend(index);
        // Reached on failure too, where INDEXend was skipped.
        INDEXdestroy(index);
        return result;
    }

    // The caller owns the returned index and must check it for null.
    static _Index* open(const std::string& dir)
    {
        return INDEXnew(VORDIX_SOURCE_DATA_DIR "/jqr", dir.c_str(), INDEX_QUERY, nullptr);
    }

    // The hits of a key as read (lookup = true: with offsets made global and accent variants).
    static std::vector<IndexHitValue> hits(_Index* index, int kind, const std::string& word,
                                           long* result = nullptr, bool lookup = false)
    {
        IndexHitList list = nullptr;
        long n = lookup ? _INDEXlookupWord(index, kind, word.c_str(), &list, 0)
                        : _INDEXreadRecord(index, kind, word.c_str(), &list);
        // Passes on the raw count, since a negative n also yields an empty vector.
        if (result)
            *result = n;
        std::vector<IndexHitValue> out;
        for (long i = 0; i < n; i++)
            out.push_back({INDEXhit(list, i).element, INDEXhit(list, i).offset});
        // The values were copied out above, so they outlive the list.
        _INDEXfreeHitList(list, n);
        return out;
    }

    TempDir tmp;
};
