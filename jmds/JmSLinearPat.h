#ifndef JMSLINEARPAT_H
#define JMSLINEARPAT_H

#include "jmds/JmTextPat.h"
#pragma GCC visibility push(default)

// A literal byte string, found with the C library's memmem; the skip table over the byte under
// the pattern's end is kept with the pattern.
// Matching is exact: case counts.
class JmSLinearPat : public JmTextPat {
public:
    // length 0 means strlen(text).
    explicit JmSLinearPat(const char* text, unsigned int length = 0);
    explicit JmSLinearPat(const JmStr& text);
    ~JmSLinearPat() override;

    int findBuffer(const char* buffer, unsigned int length) const override;
    int findEndBuffer(const char* buffer, unsigned int length) const override;
    void bracketBuffer(const char* buffer, unsigned int length, int& start,
                       int& end) const override;

private:
    void constructor(const char* text, unsigned int length);

    int skip_table[256];
    char* pattern;
    unsigned int patternLength;
};

#pragma GCC visibility pop
#endif
