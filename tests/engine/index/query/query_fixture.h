// Books compiled by the book compiler with their full-text indexes, and a plain model of each book (its words with their positions, its elements with their
// types, attributes and subtrees) from which a test computes the hits a query must give
// without asking the index.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/path.h"
#include "engine/base/utlword.h"
#include "engine/book/book_fixture.h"
#include "engine/index/ind.h"
#include "engine/index/ind_private.h"
#include "engine/index/ind_query.h"

struct ModelWord {
    EtElement element; // the text element that holds it
    uint32_t position; // book-wide word number
    std::string word; // lower case
};

struct ModelElement {
    EtElement element;
    EtElement last;
    std::string type; // lower case
    std::map<std::string, std::string> attrs;
};

struct BookModel {
    std::vector<ModelWord> words;
    std::map<EtElement, ModelElement> elements;
    _Et* book = nullptr;

    bool inside(EtElement el, EtElement top) const
    {
        auto it = elements.find(top);
        return it != elements.end() && el >= top && el <= it->second.last;
    }
    std::vector<EtElement> ofType(const std::string& type) const
    {
        std::vector<EtElement> out;
        for (const auto& e : elements)
            if (e.second.type == type)
                out.push_back(e.first);
        return out;
    }
};

typedef std::pair<uint32_t, uint32_t> Hit; // element, offset

inline std::string lower(std::string s)
{
    for (char& c : s)
        c = (char)tolower((unsigned char)c);
    return s;
}

class QueryTest : public BookTest {
protected:
    void TearDown() override
    {
        for (_Index* index : indexes)
            INDEXdestroy(index);
        BookTest::TearDown();
    }

    static BookModel model(_Et* et)
    {
        BookModel m;
        m.book = et;
        for (EtElement e = 1; e <= ETgetLast(et, 1); e++) {
            if (ETgetElementType(et, e) & ET_KIND_TEXT) {
                const char* text = ETgetText(et, e);
                int first = ETgetWordNum(et, e);
                char word[256];
                int i = 0;
                for (const char* w = UTILgetNextWord(text, word, sizeof word); w;
                     w = UTILgetNextWord(nullptr, word, sizeof word))
                    m.words.push_back({e, (uint32_t)(first + i++), lower(word)});
                continue;
            }
            ModelElement me {e, ETgetLast(et, e), lower(ETgetShortType(et, e)), {}};
            char name[256], value[256];
            for (int n = 1; n <= ETgetNumAttrs(et, e); n++)
                if (ETgetAttrN(et, e, n, name, value, sizeof name, nullptr))
                    me.attrs[lower(name)] = value;
            m.elements[e] = me;
        }
        return m;
    }

    // Builds the book's index again with the book compiler, with a stop list.
    void buildIndex(const std::string& name, const std::string& stopWords)
    {
        std::string stop = write(name + ".stop", stopWords);
        ASSERT_EQ(runProgramToFiles({VORDIX_BOOKC, "index", "-s", stop, dir, name},
                                    dir + "/index.out", dir + "/index.err"),
                  0)
            << readFile(dir + "/index.err");
    }

    _Index* openIndex(const std::string& name, _Et* et)
    {
        char path[PATH_BUFSIZE];
        _Index* index = INDEXnew(VORDIX_SOURCE_DIR "/data/jqr",
                                 PATHsprintf(path, 19, dir.c_str(), name.c_str()), INDEX_QUERY, et);
        if (index)
            indexes.push_back(index);
        return index;
    }

    // The hits of a query as {element, offset} pairs, with its status.
    static std::vector<Hit> run(_Index* index, const std::string& text, int* status = nullptr)
    {
        int s = 0;
        _IndexQuery* q = INDEXnewQuery(index, text.c_str(), &s);
        std::vector<Hit> hits;
        for (long i = 0; i < INDEXgetTotalFreq(q); i++) {
            uint32_t element = 0, offset = 0;
            INDEXgetHit(q, i, &element, &offset, nullptr);
            hits.push_back({element, offset});
        }
        INDEXdestroyQuery(q);
        if (status)
            *status = s;
        return hits;
    }

    // Word hits of the model that satisfy a test, sorted.
    static std::vector<Hit> wordHits(const BookModel& m, const std::function<bool(size_t)>& keep)
    {
        std::vector<Hit> out;
        for (size_t i = 0; i < m.words.size(); i++)
            if (keep(i))
                out.push_back({m.words[i].element, m.words[i].position});
        std::sort(out.begin(), out.end());
        return out;
    }

    static std::vector<Hit> elementHits(const BookModel& m,
                                        const std::function<bool(const ModelElement&)>& keep)
    {
        std::vector<Hit> out;
        for (const auto& e : m.elements)
            if (keep(e.second))
                out.push_back({e.first, 0});
        return out;
    }

    std::vector<_Index*> indexes;
};
