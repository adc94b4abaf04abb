#ifndef KEYWORDHASH_H
#define KEYWORDHASH_H

#include "locations/framework/ExtHash.h"
#pragma GCC visibility push(default)

// The table over a keyword index text: each keyword's line is a record of the base format
// (key up to the first blank, the postings as its data).
class KeywordHash : public ExtHash {
public:
    KeywordHash() = default;
    ~KeywordHash() override;
};

#pragma GCC visibility pop
#endif
