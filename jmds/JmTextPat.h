#ifndef JMTEXTPAT_H
#define JMTEXTPAT_H
#pragma GCC visibility push(default)

class JmStr;

// Finds where a pattern occurs in a text buffer. Offsets count from the buffer's start; a
// miss gives a start of -1 (-2 for an unusable pattern) and an end of 0.
class JmTextPat {
public:
    JmTextPat() = default;
    JmTextPat(const JmTextPat&) = delete;
    JmTextPat& operator=(const JmTextPat&) = delete;
    virtual ~JmTextPat() = default;

    virtual int findBuffer(const char* buffer, unsigned int length) const = 0;
    virtual int findEndBuffer(const char* buffer, unsigned int length) const = 0;
    virtual void bracketBuffer(const char* buffer, unsigned int length, int& start,
                               int& end) const = 0;

    // The forms without a length search up to the buffer's zero byte.
    int find(const char* buffer, unsigned int length) const;
    int find(const char* buffer) const;
    int find(const JmStr& text) const;
    int findEnd(const char* buffer, unsigned int length) const;
    int findEnd(const char* buffer) const;
    int findEnd(const JmStr& text) const;
    void bracket(const char* buffer, unsigned int length, int& start, int& end) const;
    void bracket(const char* buffer, int& start, int& end) const;
    void bracket(const JmStr& text, int& start, int& end) const;
};

#pragma GCC visibility pop
#endif
