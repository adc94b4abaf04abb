/*
 * Implements a counted, zero-terminated byte string and the temporary that concatenation builds
 * in. slength counts the text plus its terminator: at 1 the data pointer refers to a shared static
 * byte, above 1 to a heap block the string owns. Growth goes through resizeInternal, which judges
 * by the old slength, so callers update slength after it. The search and token methods rest on a
 * forward and a backward scan, which stop at the ends of the text instead of reporting failure.
 * Equality uses stored lengths and bytes, ordering uses strcmp. The | operators gather their
 * pieces in a JmTempStr, which a JmStr then copies.
 */
#include "jmds/JmStr.h"

#include "jmds/JmAssert.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

#define STR_ASSERT(condition) JM_ASSERT(condition, "JmStr")

// The text of empty strings. It must keep its zero and must never reach free or realloc, which is
// why the code compares data with its address.
char JmStr::emptyString = 0;

// Makes a string of n zero bytes that count as text: the length is n, not 0. The zeros come from
// calloc in resizeInternal.
JmStr::JmStr(unsigned int n) : slength(1), data(&emptyString)
{
    resizeInternal(n);
    slength = n + 1;
}

JmStr::JmStr(const char* text) : slength(1), data(&emptyString)
{
    assign(text, strlen(text));
}

JmStr::JmStr(const char* text, unsigned int n) : slength(1), data(&emptyString)
{
    assign(text, n);
}

JmStr::JmStr(const JmStr& other) : slength(1), data(&emptyString)
{
    assign(other.data, other.slength - 1);
}

// Copies the text; the temporary keeps its own buffer and releases it itself.
JmStr::JmStr(const JmTempStr& t) : slength(1), data(&emptyString)
{
    assign(t.data, t.slength - 1);
}

// A format given by the caller must consume exactly one argument of the type passed, here a char
// pointer; null selects the default.
JmStr::JmStr(const char* text, const char* format) : slength(1), data(&emptyString)
{
    assignFormatted(format ? format : "%s", text);
}

JmStr::JmStr(const JmStr& text, const char* format) : slength(1), data(&emptyString)
{
    assignFormatted(format ? format : "%s", text.data);
}

JmStr::JmStr(int value, const char* format) : slength(1), data(&emptyString)
{
    assignFormatted(format ? format : "%d", value);
}

// The value is passed as a double, as printf conversions expect of variable arguments. A format
// that yields no text fails the assertion.
JmStr::JmStr(float value, const char* format) : slength(1), data(&emptyString)
{
    assignFormatted(format ? format : "%g", static_cast<double>(value));
    // clang-format off
    STR_ASSERT(slength>1);
    // clang-format on
}

JmStr::JmStr(double value, const char* format) : slength(1), data(&emptyString)
{
    assignFormatted(format ? format : "%lg", value);
    // clang-format off
    STR_ASSERT(slength>1);
    // clang-format on
}

JmStr::~JmStr()
{
    // clang-format off
    STR_ASSERT(data);
    // clang-format on
    if (data != &emptyString)
        free(data);
}

// Only for objects made with new; the pointer is dead after the call.
void JmStr::destroy()
{
    delete this;
}

// Makes room for n characters plus the terminator but leaves slength alone. The block is known to
// hold at least slength bytes, so it is reallocated only from n >= slength: with "hello" (slength
// 6), n = 5 keeps the block and n = 6 asks for 7 bytes. A smaller nonzero n does not shrink it.
void JmStr::resizeInternal(unsigned int n)
{
    if (slength < 2) {
        // clang-format off
        STR_ASSERT(data == &emptyString);
        // clang-format on
        if (n > 0)
            data = static_cast<char*>(calloc(n + 1, 1));
    } else if (n == 0) {
        // clang-format off
        STR_ASSERT(data != &emptyString);
        // clang-format on
        free(data);
        // The caller must now set slength to 1, or the next call would take the shared byte for a
        // heap block.
        data = &emptyString;
    } else if (n >= slength) {
        data = static_cast<char*>(realloc(data, n + 1));
    }
}

void JmStr::becomeEmpty()
{
    if (data != &emptyString)
        free(data);
    data = &emptyString;
    slength = 1;
}

bool JmStr::overlaps(const char* text) const
{
    // The shared byte is excluded because it is no block of ours and cannot move.
    return data != &emptyString && text >= data && text < data + slength;
}

void JmStr::assign(const char* text, unsigned int n)
{
    if (n == 0) {
        becomeEmpty();
        return;
    }
    // A text inside our own block is never longer than it, so the block does not move.
    resizeInternal(n);
    // memmove, since the text may lie inside this block, as when a string is assigned to itself.
    memmove(data, text, n);
    data[n] = 0;
    slength = n + 1;
}

// The output is measured first, so that neither a long text nor a wide numeric conversion
// can overrun the block.
void JmStr::assignFormatted(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    // The measuring pass uses up its argument list, so it gets a copy and the real pass gets the
    // original.
    va_copy(measure, args);
    int needed = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // Zero output or a negative error result leaves the string empty.
    if (needed > 0) {
        // The old pointer is overwritten without a free, so this may only run while data is still
        // the shared byte, as it is in the constructors.
        data = static_cast<char*>(malloc(static_cast<size_t>(needed) + 1));
        vsnprintf(data, static_cast<size_t>(needed) + 1, format, args);
        slength = static_cast<unsigned int>(needed) + 1;
    }
    va_end(args);
}

JmStr& JmStr::operator=(const JmStr& other)
{
    assign(other.data, other.slength - 1);
    return *this;
}

JmStr& JmStr::operator=(const JmTempStr& t)
{
    assign(t.data, t.slength - 1);
    return *this;
}

JmStr& JmStr::operator=(const char* text)
{
    assign(text, strlen(text));
    return *this;
}

// Gives a writable reference even on a const string. The terminator's index is refused, so an
// empty string has no valid index.
char& JmStr::operator[](unsigned int i) const
{
    // clang-format off
    STR_ASSERT(i<slength-1);
    // clang-format on
    return data[i];
}

JmStr::operator int() const
{
    return atoi(data);
}

JmStr::operator float() const
{
    return strtof(data, nullptr);
}

JmStr::operator double() const
{
    return strtod(data, nullptr);
}

// FNV-1a over the first bytes; enough to spread short keys.
unsigned int JmStr::hash() const
{
    const unsigned int hashedBytes = 16;
    unsigned int h = 2166136261u;
    // Keys that agree in their first 16 bytes hash alike, whatever follows; an empty string yields
    // the start value.
    unsigned int n = slength - 1 < hashedBytes ? slength - 1 : hashedBytes;
    for (unsigned int i = 0; i < n; i++) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 16777619u;
    }
    return h;
}

int JmStr::compare(const JmStr* other) const
{
    // The :: is needed because this member hides the free function of the same name.
    return ::compare(*this, *other);
}

void JmStr::append(char c)
{
    // The new length equals the old slength. For "ab" (slength 3) the character goes to index 2,
    // the terminator to index 3, and slength becomes 4.
    resizeInternal(slength);
    data[slength - 1] = c;
    data[slength] = 0;
    slength++;
}

void JmStr::append(const char* text, unsigned int n)
{
    // 0 stands for "measure it", so a text with zero bytes inside needs its length given.
    if (n == 0)
        n = strlen(text);
    if (n == 0)
        return;
    if (overlaps(text)) {
        // Growing may move our block; work from a private copy of the source.
        JmStr source(text, n);
        // Recurses once only: the copy has its own block and cannot overlap this one.
        append(source.data, n);
        return;
    }
    resizeInternal(slength - 1 + n);
    memcpy(data + slength - 1, text, n);
    slength += n;
    data[slength - 1] = 0;
}

void JmStr::append(const JmStr& s)
{
    append(s.data, s.slength - 1);
}

void JmStr::append(const JmTempStr& t)
{
    append(t.data, t.slength - 1);
}

void JmStr::insert(char c, unsigned int posn)
{
    // Counts the bytes from posn to the end, terminator included. In "abc" with posn 1 that is 4 -
    // 1 = 3 bytes. posn may equal the length, which appends.
    int move = static_cast<int>(slength) - static_cast<int>(posn);
    // clang-format off
    STR_ASSERT(move > 0);
    // clang-format on
    resizeInternal(slength);
    memmove(data + posn + 1, data + posn, static_cast<size_t>(move));
    data[posn] = c;
    slength++;
}

void JmStr::insert(const char* text, unsigned int posn, unsigned int n)
{
    // clang-format off
    STR_ASSERT(posn<slength);
    // clang-format on
    if (n == 0)
        n = strlen(text);
    if (n == 0)
        return;
    if (overlaps(text)) {
        JmStr source(text, n);
        insert(source.data, posn, n);
        return;
    }
    resizeInternal(slength - 1 + n);
    // The tail moves with its terminator, so none is written afterwards. For an empty string that
    // terminator is a zero of the new calloc block.
    memmove(data + posn + n, data + posn, slength - posn);
    memcpy(data + posn, text, n);
    slength += n;
}

void JmStr::insert(const JmStr& s, unsigned int posn)
{
    // clang-format off
    STR_ASSERT(posn<slength);
    // clang-format on
    if (s.slength > 1)
        insert(s.data, posn, s.slength - 1);
}

void JmStr::insert(const JmTempStr& t, unsigned int posn)
{
    // clang-format off
    STR_ASSERT(posn<slength);
    // clang-format on
    if (t.slength > 1)
        insert(t.data, posn, t.slength - 1);
}

void JmStr::remove(unsigned int start, unsigned int chars)
{
    // clang-format off
    STR_ASSERT(start+chars < slength);
    // clang-format on
    int move = static_cast<int>(slength - start - chars);
    // clang-format off
    STR_ASSERT(move > 0);
    // clang-format on
    if (slength - chars < 2) {
        // Nothing is left, so the block is released; a heap block with slength 1 would break the
        // rule that resizeInternal asserts.
        becomeEmpty();
        return;
    }
    // Closes the gap, terminator included. Removing 3 characters at 1 from "hello" moves 6 - 1 - 3
    // = 2 bytes and leaves "ho"; the block keeps its size.
    memmove(data + start, data + start + chars, static_cast<size_t>(move));
    slength -= chars;
}

void JmStr::resize(unsigned int n, unsigned char fill)
{
    if (n == 0) {
        becomeEmpty();
        return;
    }
    // Growing fills only the new part: "abc" resized to 5 with 'x' becomes "abcxx". Shrinking just
    // sets an earlier terminator.
    resizeInternal(n);
    if (n > slength - 1)
        memset(data + slength - 1, fill, n - (slength - 1));
    data[n] = 0;
    slength = n + 1;
}

void JmStr::setMaxLength(unsigned int n)
{
    // An empty string cannot reserve room: a block with slength still 1 would fail the assertion
    // in resizeInternal at the next growth.
    if (slength < 2)
        return;
    resizeInternal(n > slength - 1 ? n : slength - 1);
}

// The cast to unsigned char matters because tolower is undefined for negative values other than
// EOF, which bytes above 127 could become.
void JmStr::lower()
{
    for (unsigned int i = 0; i + 1 < slength; i++)
        data[i] = static_cast<char>(tolower(static_cast<unsigned char>(data[i])));
}

void JmStr::raise()
{
    for (unsigned int i = 0; i + 1 < slength; i++)
        data[i] = static_cast<char>(toupper(static_cast<unsigned char>(data[i])));
}

JmStr JmStr::copy() const
{
    return JmStr(data, slength - 1);
}

JmStr JmStr::extract(unsigned int start, unsigned int chars) const
{
    // clang-format off
    STR_ASSERT(start+chars<slength);
    // clang-format on
    return JmStr(data + start, chars);
}

JmStr JmStr::cut(unsigned int start, unsigned int chars)
{
    JmStr piece;
    cut(piece, start, chars);
    return piece;
}

void JmStr::cut(JmStr& out, unsigned int start, unsigned int chars)
{
    // clang-format off
    STR_ASSERT(start+chars < slength);
    // clang-format on
    out.assign(data + start, chars);
    // Removal comes second, since closing the gap moves the tail over the piece.
    remove(start, chars);
}

JmStr JmStr::head(unsigned int chars) const
{
    // clang-format off
    STR_ASSERT(chars<slength);
    // clang-format on
    return JmStr(data, chars);
}

// Starts at length minus chars: for "hello" and 2 that is 6 - 1 - 2 = 3, giving "lo".
JmStr JmStr::tail(unsigned int chars) const
{
    // clang-format off
    STR_ASSERT(chars<slength);
    // clang-format on
    return JmStr(data + (slength - 1 - chars), chars);
}

unsigned int JmStr::cnt(char c) const
{
    unsigned int count = 0;
    for (unsigned int i = 0; i + 1 < slength; i++)
        if (data[i] == c)
            count++;
    return count;
}

// The set is counted, so it may contain zero bytes. With n = 0 no byte is a member: searches for
// members run to the end of the text and skips stop at once.
static bool inSet(char c, const char* set, unsigned int n)
{
    return memchr(set, static_cast<unsigned char>(c), n) != nullptr;
}

static unsigned int setLength(const char* set, unsigned int n)
{
    return n ? n : static_cast<unsigned int>(strlen(set));
}

// First index at or after posn whose byte is (member) or is not (!member) in the set.
unsigned int JmStr::scan(unsigned int posn, const char* set, unsigned int n, bool member) const
{
    // clang-format off
    STR_ASSERT(posn<slength);
    // clang-format on
    unsigned int i = posn;
    // Without a hit the result is the length, which is still a valid posn for another call.
    while (i < slength - 1 && inSet(data[i], set, n) != member)
        i++;
    return i;
}

// Backward from posn - 1: the position just after the first byte that is (not) in the set.
unsigned int JmStr::scanR(unsigned int posn, const char* set, unsigned int n, bool member) const
{
    // clang-format off
    STR_ASSERT(posn<slength);
    // clang-format on
    unsigned int i = posn;
    // Looks at the byte before i, so the result is 0 when nothing stops it. In "a/b/c", from 5,
    // the search for '/' gives 4, the start of "c".
    while (i > 0 && inSet(data[i - 1], set, n) != member)
        i--;
    return i;
}

unsigned int JmStr::next(unsigned int posn, char c) const
{
    return scan(posn, &c, 1, true);
}
unsigned int JmStr::next(unsigned int posn, const char* set, unsigned int n) const
{
    return scan(posn, set, setLength(set, n), true);
}
unsigned int JmStr::next(unsigned int posn, const JmStr& set) const
{
    return scan(posn, set.data, set.slength - 1, true);
}

unsigned int JmStr::nextR(unsigned int posn, char c) const
{
    return scanR(posn, &c, 1, true);
}
unsigned int JmStr::nextR(unsigned int posn, const char* set, unsigned int n) const
{
    return scanR(posn, set, setLength(set, n), true);
}
unsigned int JmStr::nextR(unsigned int posn, const JmStr& set) const
{
    return scanR(posn, set.data, set.slength - 1, true);
}

unsigned int JmStr::skip(unsigned int posn, char c) const
{
    return scan(posn, &c, 1, false);
}
unsigned int JmStr::skip(unsigned int posn, const char* set, unsigned int n) const
{
    return scan(posn, set, setLength(set, n), false);
}
unsigned int JmStr::skip(unsigned int posn, const JmStr& set) const
{
    return scan(posn, set.data, set.slength - 1, false);
}

unsigned int JmStr::skipR(unsigned int posn, char c) const
{
    return scanR(posn, &c, 1, false);
}
unsigned int JmStr::skipR(unsigned int posn, const char* set, unsigned int n) const
{
    return scanR(posn, set, setLength(set, n), false);
}
unsigned int JmStr::skipR(unsigned int posn, const JmStr& set) const
{
    return scanR(posn, set.data, set.slength - 1, false);
}

// Takes the text up to the next delimiter and moves posn past the whole run of delimiters. "a,,b"
// from 0 gives "a" and posn 3, then "b" and posn 4. If posn is on a delimiter, the token is empty.
void JmStr::tokenIn(JmStr& out, unsigned int& posn, const char* set, unsigned int n) const
{
    // clang-format off
    STR_ASSERT(posn<slength);
    // clang-format on
    unsigned int end = scan(posn, set, n, true);
    // Both scans come before out is filled: out may be this very string.
    unsigned int after = scan(end, set, n, false);
    out = extract(posn, end - posn);
    posn = after;
}

// Mirror image of tokenIn: posn is the end of the token and moves toward 0. "a,,b" from 4 gives
// "b" and posn 1, then "a" and posn 0.
void JmStr::tokenRIn(JmStr& out, unsigned int& posn, const char* set, unsigned int n) const
{
    // clang-format off
    STR_ASSERT(posn<slength);
    // clang-format on
    unsigned int start = scanR(posn, set, n, true);
    unsigned int before = scanR(start, set, n, false);
    out = extract(start, posn - start);
    posn = before;
}

void JmStr::token(JmStr& out, unsigned int& posn, char c) const
{
    tokenIn(out, posn, &c, 1);
}
void JmStr::token(JmStr& out, unsigned int& posn, const char* set, unsigned int n) const
{
    tokenIn(out, posn, set, setLength(set, n));
}
void JmStr::tokenR(JmStr& out, unsigned int& posn, char c) const
{
    tokenRIn(out, posn, &c, 1);
}

JmStr JmStr::token(unsigned int& posn, char c) const
{
    JmStr out;
    tokenIn(out, posn, &c, 1);
    return out;
}

JmStr JmStr::token(unsigned int& posn, const char* set, unsigned int n) const
{
    JmStr out;
    tokenIn(out, posn, set, setLength(set, n));
    return out;
}

JmStr JmStr::token(unsigned int& posn, const JmStr& set) const
{
    JmStr out;
    tokenIn(out, posn, set.data, set.slength - 1);
    return out;
}

JmStr JmStr::tokenR(unsigned int& posn, char c) const
{
    JmStr out;
    tokenRIn(out, posn, &c, 1);
    return out;
}

JmStr JmStr::tokenR(unsigned int& posn, const char* set, unsigned int n) const
{
    JmStr out;
    tokenRIn(out, posn, set, setLength(set, n));
    return out;
}

JmStr JmStr::tokenR(unsigned int& posn, const JmStr& set) const
{
    JmStr out;
    tokenRIn(out, posn, set.data, set.slength - 1);
    return out;
}

// Unlike token, it steps over a single delimiter, so empty fields are kept: "a,,b" gives "a", ""
// and "b" with posn 2, 3 and 5. After the last field posn is one past the length, which the
// assertion refuses, so callers must check it before calling again.
JmStr JmStr::ptoken(unsigned int& posn, char c) const
{
    // clang-format off
    STR_ASSERT(posn<slength);
    // clang-format on
    unsigned int end = scan(posn, &c, 1, true);
    JmStr out = extract(posn, end - posn);
    posn = end + 1;
    return out;
}

// Comparison: equality looks at the stored lengths first and then every byte, the terminator
// included; ordering is strcmp's.

static bool sameBytes(const char* a, unsigned int alen, const char* b, unsigned int blen)
{
    // The length test comes first and keeps memcmp inside both texts.
    return alen == blen && memcmp(a, b, alen) == 0;
}

bool operator==(const JmStr& a, const JmStr& b)
{
    return sameBytes(a, a.length() + 1, b, b.length() + 1);
}
bool operator==(const JmStr& a, const char* b)
{
    return sameBytes(a, a.length() + 1, b, static_cast<unsigned int>(strlen(b)) + 1);
}
bool operator==(const char* a, const JmStr& b)
{
    return b == a;
}
bool operator!=(const JmStr& a, const JmStr& b)
{
    return !(a == b);
}
bool operator!=(const JmStr& a, const char* b)
{
    return !(a == b);
}
bool operator!=(const char* a, const JmStr& b)
{
    return !(b == a);
}

// strcmp stops at the first zero byte, so strings that differ only after one are neither less nor
// greater, although == tells them apart.
bool operator<(const JmStr& a, const JmStr& b)
{
    return strcmp(a, b) < 0;
}
bool operator<(const JmStr& a, const char* b)
{
    return strcmp(a, b) < 0;
}
bool operator<(const char* a, const JmStr& b)
{
    return strcmp(a, b) < 0;
}
bool operator<=(const JmStr& a, const JmStr& b)
{
    return strcmp(a, b) <= 0;
}
bool operator<=(const JmStr& a, const char* b)
{
    return strcmp(a, b) <= 0;
}
bool operator<=(const char* a, const JmStr& b)
{
    return strcmp(a, b) <= 0;
}
bool operator>(const JmStr& a, const JmStr& b)
{
    return strcmp(a, b) > 0;
}
bool operator>(const JmStr& a, const char* b)
{
    return strcmp(a, b) > 0;
}
bool operator>(const char* a, const JmStr& b)
{
    return strcmp(a, b) > 0;
}
bool operator>=(const JmStr& a, const JmStr& b)
{
    return strcmp(a, b) >= 0;
}
bool operator>=(const JmStr& a, const char* b)
{
    return strcmp(a, b) >= 0;
}
bool operator>=(const char* a, const JmStr& b)
{
    return strcmp(a, b) >= 0;
}

int compare(const JmStr& a, const JmStr& b)
{
    return strcmp(a, b);
}
int compare(const JmStr& a, const char* b)
{
    return strcmp(a, b);
}
int compare(const char* a, const char* b)
{
    return strcmp(a, b);
}

// Writes up to the first zero byte, not by stored length.
std::ostream& operator<<(std::ostream& os, const JmStr& s)
{
    return os << static_cast<const char*>(s);
}

// Concatenation.

JmTempStr::JmTempStr(const char* a, unsigned int alen, const char* b, unsigned int blen)
    : slength(alen + blen + 1), data(indata)
{
    // slength includes the terminator, so a result of exactly inlineSize bytes still fits the
    // buffer inside the object.
    if (slength > inlineSize)
        data = static_cast<char*>(malloc(slength));
    memcpy(data, a, alen);
    memcpy(data + alen, b, blen);
    data[slength - 1] = 0;
}

// data must point to this object's own buffer or block; copying the pointer would leave it tied to
// the other temporary's storage.
JmTempStr::JmTempStr(const JmTempStr& other) : slength(other.slength), data(indata)
{
    if (slength > inlineSize)
        data = static_cast<char*>(malloc(slength));
    memcpy(data, other.data, slength);
}

JmTempStr::~JmTempStr()
{
    if (data != indata)
        free(data);
}

void JmTempStr::append(const char* text, unsigned int n)
{
    if (data == indata) {
        if (slength + n > inlineSize) {
            char* block = static_cast<char*>(malloc(slength + n));
            // The old terminator is left behind, because the new text starts at its place. Once on
            // the heap, the text stays there.
            memcpy(block, indata, slength - 1);
            data = block;
        }
    } else {
        data = static_cast<char*>(realloc(data, slength + n));
    }
    memcpy(data + slength - 1, text, n);
    slength += n;
    data[slength - 1] = 0;
}

JmTempStr operator|(const JmStr& a, const JmStr& b)
{
    return JmTempStr(a, a.length(), b, b.length());
}

JmTempStr operator|(const JmStr& a, const char* b)
{
    return JmTempStr(a, a.length(), b, static_cast<unsigned int>(strlen(b)));
}

JmTempStr operator|(const char* a, const JmStr& b)
{
    return JmTempStr(a, static_cast<unsigned int>(strlen(a)), b, b.length());
}

// The left operand of these two is the chain's own temporary, so it is extended in place.
const JmTempStr& operator|(const JmTempStr& t, const JmStr& b)
{
    const_cast<JmTempStr&>(t).append(b, b.length());
    // The reference is to the temporary made by the first |, which ends with the full expression,
    // so the result must be copied into a JmStr within that expression.
    return t;
}

const JmTempStr& operator|(const JmTempStr& t, const char* b)
{
    const_cast<JmTempStr&>(t).append(b, static_cast<unsigned int>(strlen(b)));
    return t;
}
