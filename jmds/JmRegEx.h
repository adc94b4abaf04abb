#ifndef JMREGEX_H
#define JMREGEX_H

#include "jmds/JmTextPat.h"
#pragma GCC visibility push(default)

// A regular expression in the platform's regcmp syntax. An expression that does not compile
// still makes a usable object whose searches answer -2 (start) and 0 (end). The length
// arguments are not used: buffers must be zero-terminated. Searches go through the
// platform's process-wide match start, so they are not reentrant.
class JmRegEx : public JmTextPat {
public:
    explicit JmRegEx(const char* expression);
    JmRegEx(const JmRegEx& other);
    JmRegEx& operator=(const JmRegEx& other);
    JmRegEx& operator=(const char* expression);
    ~JmRegEx() override;

    bool isValid() const { return regcmp_stuff != nullptr; }

    int findBuffer(const char* buffer, unsigned int length) const override;
    int findEndBuffer(const char* buffer, unsigned int length) const override;
    void bracketBuffer(const char* buffer, unsigned int length, int& start,
                       int& end) const override;

private:
    void compile(const char* expression);
    void release();
    // The end of the first match, with its start in start; null when there is none.
    const char* match(const char* buffer, int& start) const;

    char* pattern;
    char* regcmp_stuff;
};

// True when the text holds any of the characters . + * ^ $ ( ) { } [ ]
bool JmIsRegEx(const char* text);

#pragma GCC visibility pop
#endif
