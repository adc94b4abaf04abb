#ifndef JMSTR_H
#define JMSTR_H

#include <iosfwd>
#pragma GCC visibility push(default)

class JmTempStr;

// A character string that owns a private copy of its text. The stored length counts the
// terminating zero byte; every empty string points at the one shared text emptyString
// instead of owning a block.
class JmStr {
public:
    static char emptyString;

    explicit JmStr(unsigned int n = 0);
    JmStr(const char* text);
    JmStr(const char* text, unsigned int n);
    JmStr(const JmStr& other);
    JmStr(const JmTempStr& t);
    // Formatting constructors: the value goes through the printf format (a null format
    // means "%s", "%d", "%g" and "%lg" respectively).
    JmStr(const char* text, const char* format);
    // Formats another string's text; spares callers a cast between the numeric conversions.
    JmStr(const JmStr& text, const char* format);
    JmStr(int value, const char* format);
    JmStr(float value, const char* format);
    JmStr(double value, const char* format);
    ~JmStr();
    // For strings made with new.
    void destroy();

    JmStr& operator=(const JmStr& other);
    JmStr& operator=(const JmTempStr& t);
    JmStr& operator=(const char* text);

    operator char*() const { return data; }
    unsigned int length() const { return slength - 1; }
    char& operator[](unsigned int i) const;
    operator int() const;
    operator float() const;
    operator double() const;
    unsigned int hash() const;
    int compare(const JmStr* other) const;

    void append(char c);
    void append(const char* text, unsigned int n = 0);
    void append(const JmStr& s);
    void append(const JmTempStr& t);
    void insert(char c, unsigned int posn);
    void insert(const char* text, unsigned int posn, unsigned int n = 0);
    void insert(const JmStr& s, unsigned int posn);
    void insert(const JmTempStr& t, unsigned int posn);
    void remove(unsigned int start, unsigned int chars);
    void resize(unsigned int n, unsigned char fill = 0);
    void setMaxLength(unsigned int n);
    void lower();
    void raise();

    JmStr copy() const;
    JmStr extract(unsigned int start, unsigned int chars) const;
    JmStr cut(unsigned int start, unsigned int chars);
    void cut(JmStr& out, unsigned int start, unsigned int chars);
    JmStr head(unsigned int chars) const;
    JmStr tail(unsigned int chars) const;
    unsigned int cnt(char c) const;

    // Scans. A set of n bytes (n = 0: strlen of the set) may hold a zero byte when n is given.
    unsigned int next(unsigned int posn, char c) const;
    unsigned int next(unsigned int posn, const char* set, unsigned int n = 0) const;
    unsigned int next(unsigned int posn, const JmStr& set) const;
    unsigned int nextR(unsigned int posn, char c) const;
    unsigned int nextR(unsigned int posn, const char* set, unsigned int n = 0) const;
    unsigned int nextR(unsigned int posn, const JmStr& set) const;
    unsigned int skip(unsigned int posn, char c) const;
    unsigned int skip(unsigned int posn, const char* set, unsigned int n = 0) const;
    unsigned int skip(unsigned int posn, const JmStr& set) const;
    unsigned int skipR(unsigned int posn, char c) const;
    unsigned int skipR(unsigned int posn, const char* set, unsigned int n = 0) const;
    unsigned int skipR(unsigned int posn, const JmStr& set) const;

    // Tokens: posn moves past the whole separator run after the token (token) or back before
    // the separator run in front of it (tokenR); ptoken steps over exactly one separator.
    JmStr token(unsigned int& posn, char c) const;
    JmStr token(unsigned int& posn, const char* set, unsigned int n = 0) const;
    JmStr token(unsigned int& posn, const JmStr& set) const;
    void token(JmStr& out, unsigned int& posn, char c) const;
    void token(JmStr& out, unsigned int& posn, const char* set, unsigned int n = 0) const;
    JmStr tokenR(unsigned int& posn, char c) const;
    JmStr tokenR(unsigned int& posn, const char* set, unsigned int n = 0) const;
    JmStr tokenR(unsigned int& posn, const JmStr& set) const;
    void tokenR(JmStr& out, unsigned int& posn, char c) const;
    JmStr ptoken(unsigned int& posn, char c) const;

protected:
    unsigned int slength;
    char* data;

    // Makes room for n characters; slength is left for the caller to set.
    void resizeInternal(unsigned int n);

private:
    void assign(const char* text, unsigned int n);
    void assignFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void becomeEmpty();
    bool overlaps(const char* text) const;
    unsigned int scan(unsigned int posn, const char* set, unsigned int n, bool member) const;
    unsigned int scanR(unsigned int posn, const char* set, unsigned int n, bool member) const;
    void tokenIn(JmStr& out, unsigned int& posn, const char* set, unsigned int n) const;
    void tokenRIn(JmStr& out, unsigned int& posn, const char* set, unsigned int n) const;
};

// The temporary of a concatenation chain: results of up to 99 characters stay in the inline
// buffer; a chain a | b | c appends into one temporary.
class JmTempStr {
public:
    JmTempStr(const JmTempStr& other);
    JmTempStr& operator=(const JmTempStr&) = delete;
    ~JmTempStr();

    operator char*() const { return data; }
    unsigned int length() const { return slength - 1; }

private:
    friend class JmStr;
    friend JmTempStr operator|(const JmStr& a, const JmStr& b);
    friend JmTempStr operator|(const JmStr& a, const char* b);
    friend JmTempStr operator|(const char* a, const JmStr& b);
    friend const JmTempStr& operator|(const JmTempStr& t, const JmStr& b);
    friend const JmTempStr& operator|(const JmTempStr& t, const char* b);

    enum { inlineSize = 100 };

    JmTempStr(const char* a, unsigned int alen, const char* b, unsigned int blen);
    void append(const char* text, unsigned int n);

    unsigned int slength;
    char* data;
    char indata[inlineSize];
};

bool operator==(const JmStr& a, const JmStr& b);
bool operator==(const JmStr& a, const char* b);
bool operator==(const char* a, const JmStr& b);
bool operator!=(const JmStr& a, const JmStr& b);
bool operator!=(const JmStr& a, const char* b);
bool operator!=(const char* a, const JmStr& b);
bool operator<(const JmStr& a, const JmStr& b);
bool operator<(const JmStr& a, const char* b);
bool operator<(const char* a, const JmStr& b);
bool operator<=(const JmStr& a, const JmStr& b);
bool operator<=(const JmStr& a, const char* b);
bool operator<=(const char* a, const JmStr& b);
bool operator>(const JmStr& a, const JmStr& b);
bool operator>(const JmStr& a, const char* b);
bool operator>(const char* a, const JmStr& b);
bool operator>=(const JmStr& a, const JmStr& b);
bool operator>=(const JmStr& a, const char* b);
bool operator>=(const char* a, const JmStr& b);

int compare(const JmStr& a, const JmStr& b);
int compare(const JmStr& a, const char* b);
int compare(const char* a, const char* b);

JmTempStr operator|(const JmStr& a, const JmStr& b);
JmTempStr operator|(const JmStr& a, const char* b);
JmTempStr operator|(const char* a, const JmStr& b);
const JmTempStr& operator|(const JmTempStr& t, const JmStr& b);
const JmTempStr& operator|(const JmTempStr& t, const char* b);

std::ostream& operator<<(std::ostream& os, const JmStr& s);

#pragma GCC visibility pop
#endif
