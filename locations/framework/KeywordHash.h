#ifndef KEYWORDHASH_H
#define KEYWORDHASH_H
#pragma GCC visibility push(default)

#include "locations/framework/ExtHash.h"

// The table over a keyword index text: each keyword's line is a record of the base format
// (key up to the first blank, the postings as its data).
class KeywordHash : public ExtHash {
public:
    KeywordHash() = default;
    ~KeywordHash() override;
};

#pragma GCC visibility pop
#endif
