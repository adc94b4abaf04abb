#ifndef KEYWORDINDEX_H
#define KEYWORDINDEX_H

#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"
#include "locations/framework/KeywordHash.h"
#include "locations/framework/KeywordHit.h"

#include <cstdio>
#pragma GCC visibility push(default)

// The documents of a collection that hold all significant words of a query, with a count
// per document, read from four files sharing a base name: base.stop (stop words), base.index
// (one line per keyword: "keyword doc=count|doc=count..."), base.hash (the table over the
// index text) and base.cat (the catalogue, read only when the table is built). Only the
// bucket table is held in memory.
class KeywordIndex {
public:
    KeywordIndex();
    KeywordIndex(const KeywordIndex&) = delete;
    KeywordIndex& operator=(const KeywordIndex&) = delete;
    ~KeywordIndex();

    bool openIndex(JmStr base, JmStr& message);
    // Replaces hits with the documents holding every significant word of query; false (hits
    // untouched) when the query has no significant word.
    bool search(JmStr query, KeywordHitArray& hits, JmStr& message);
    void closeIndex();
    // Writes base.hash from base.index, sized by the keyword count in base.cat.
    bool buildIndex(JmStr base, JmStr& message);
    bool useStopwords(JmStr fileName, JmStr& message);
    // Lower case, with the punctuation of keywords dropped.
    JmStr canonicalize(JmStr word);
    // True for stop words and words shorter than 3 characters.
    bool ignoreWord(JmStr word);
    // A new list: the word's postings in index order; empty when the word is not indexed.
    KeywordHitArray* searchOne(JmStr word);
    // Keeps in into only the documents other also has, adding other's counts.
    void mergeResults(KeywordHitArray& into, KeywordHitArray& other);

private:
    bool openIndexText(const JmStr& name, const char* operation, JmStr& message);

    KeywordHash _kwHash;
    FILE* _indexFile;
    JmStrArray _stopwords;
};

#pragma GCC visibility pop
#endif
