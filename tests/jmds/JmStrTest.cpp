/*
 * Exercises the string class: the shared empty text, private copies, formatting, comparison,
 * concatenation, editing, scanning and splitting into tokens. One helper checks by address whether
 * a string uses the static empty text, and another reads the text by its counted length so that
 * zero bytes stay visible. Tables send the same cases through several overloads and expect equal
 * results. Scan positions run from 0 to the length inclusive, and the token calls move a position
 * passed by reference, which is what drives the loops.
 */
#include "jmds/JmStr.h"

#include "support/AssertText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

namespace {

// Compares addresses, so an empty string that kept a block of its own would not pass.
bool isShared(const JmStr& s)
{
    return static_cast<char*>(s) == &JmStr::emptyString;
}

// Builds from the counted length, so zero bytes inside the text are kept, where the char*
// conversion alone would stop at the first.
std::string bytes(const JmStr& s)
{
    return std::string(static_cast<char*>(s), s.length());
}

TEST(JmStrEmpty, EveryEmptyFormSharesTheStaticText)
{
    // The u suffix selects the count constructor; a plain 0 could also be taken as a null pointer.
    JmStr fromCount(0u);
    JmStr fromDefault;
    JmStr fromText("");
    JmStr fromCountedText("abc", 0u);
    JmStr copyOfEmpty(fromText);
    JmStr formattedEmpty("", static_cast<const char*>(nullptr));
    JmStr assigned("x");
    assigned = "";
    for (const JmStr* s : {&fromCount, &fromDefault, &fromText, &fromCountedText, &copyOfEmpty,
                           &formattedEmpty, &assigned}) {
        EXPECT_TRUE(isShared(*s));
        EXPECT_EQ(0u, s->length());
    }
    // One static byte serves all empty strings, so a stray write through any of them would show
    // here.
    EXPECT_EQ(0, JmStr::emptyString);
}

TEST(JmStrEmpty, EmptiedStringsReturnToTheSharedText)
{
    JmStr removed("abc");
    removed.remove(0, 3);
    JmStr resized("abc");
    resized.resize(0);
    JmStr cutAll("abc");
    cutAll.cut(0, 3);
    // Removing nothing from an empty string must neither release nor modify the static text.
    JmStr nothingFromEmpty;
    nothingFromEmpty.remove(0, 0);
    for (const JmStr* s : {&removed, &resized, &cutAll, &nothingFromEmpty})
        EXPECT_TRUE(isShared(*s));
    EXPECT_EQ(0, JmStr::emptyString);
}

TEST(JmStrCopy, CopiesArePrivate)
{
    JmStr original("abc");
    JmStr copied(original);
    JmStr assigned;
    assigned = original;
    // Changing each copy in place must leave the original alone, which fails if the text is shared
    // between them.
    copied[0] = 'X';
    assigned.append('d');
    EXPECT_EQ(original, "abc");
    EXPECT_EQ(copied, "Xbc");
    EXPECT_EQ(assigned, "abcd");
    EXPECT_NE(static_cast<char*>(original), static_cast<char*>(copied));
}

TEST(JmStrCopy, SelfAssignmentAndSelfAppend)
{
    JmStr s("ab");
    JmStr& alias = s;
    s = alias;
    EXPECT_EQ(s, "ab");
    s.append(alias);
    EXPECT_EQ(s, "abab");
    // The string is "abab" and the source starts at its offset 2, so the text must be read before
    // the block is released or overwritten.
    s = static_cast<char*>(s) + 2; // a text inside the string's own block
    EXPECT_EQ(s, "ab");
    // Inserting the whole own text at 1 gives a + ab + b. The source lies in the block that is
    // being shifted.
    s.insert(static_cast<char*>(s), 1);
    EXPECT_EQ(s, "aabb");
}

TEST(JmStrConstruct, CountGivesNulCharacters)
{
    JmStr s(3u);
    EXPECT_EQ(3u, s.length());
    EXPECT_EQ(std::string(3, '\0'), bytes(s));
    // Equality takes the length into account, so three zero bytes differ from "". compare()
    // follows strcmp and stops at the first zero byte, so it reports no difference.
    EXPECT_FALSE(s == "");
    EXPECT_EQ(0, compare(s, ""));
}

TEST(JmStrConstruct, CountedTextKeepsZeroBytes)
{
    // Without the count the text would end at "ab". The fourth byte lies behind the zero, visible
    // to the length and to ==, but not to compare().
    JmStr s("ab\0c", 4);
    EXPECT_EQ(4u, s.length());
    EXPECT_FALSE(s == "ab");
    EXPECT_FALSE(s == JmStr("ab"));
    EXPECT_EQ(0, compare(s, "ab"));
    EXPECT_EQ(std::string("ab\0c", 4), bytes(s));
}

struct FormatCase {
    JmStr made;
    const char* expected;
};

TEST(JmStrConstruct, Formatting)
{
    // A null format selects the default form, which for 1.5 is "1.5" and not the "1.500000" of %f.
    // The casts settle which overload a bare null would mean.
    const FormatCase cases[] = {
        {JmStr(7, static_cast<const char*>(nullptr)), "7"},
        {JmStr(255, "%02X"), "FF"},
        {JmStr(3, "[%d] "), "[3] "},
        {JmStr(12, "%d unique"), "12 unique"},
        {JmStr(1.5f, static_cast<const char*>(nullptr)), "1.5"},
        {JmStr(2.25, static_cast<const char*>(nullptr)), "2.25"},
        {JmStr("ab", "<%s>"), "<ab>"},
        {JmStr("ab", static_cast<const char*>(nullptr)), "ab"},
        {JmStr(JmStr("name"), "histent %s"), "histent name"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(c.made, c.expected);
}

TEST(JmStrConstruct, FormattingIsNeverCutOrOverrun)
{
    // Wider than the text plus the format, and wider than 39 characters.
    JmStr padded("ab", "%60s");
    EXPECT_EQ(60u, padded.length());
    EXPECT_EQ(std::string(58, ' ') + "ab", bytes(padded));
    JmStr wideInt(42, "%050d");
    EXPECT_EQ(50u, wideInt.length());
    // Printed with %f this has 301 digits before the point and six after it, 308 characters in
    // all, so a buffer sized from the format alone would overflow.
    JmStr hugeDouble(1e300, "%f");
    EXPECT_GT(hugeDouble.length(), 300u);
    EXPECT_EQ(0, strcmp(static_cast<char*>(hugeDouble) + hugeDouble.length() - 7, ".000000"));
}

TEST(JmStrConstruct, EmptyNumericOutput)
{
    EXPECT_TRUE(isShared(JmStr(5, "")));
    // slength includes the terminating zero, so empty output gives 1 and fails the check. The
    // integer form above accepts the same empty format.
    EXPECT_DEATH(JmStr(1.5, ""), assertionPattern("slength>1", "JmStr"));
    EXPECT_DEATH(JmStr(1.5f, ""), assertionPattern("slength>1", "JmStr"));
}

TEST(JmStrAccess, ConversionsAndIndexing)
{
    JmStr number("42abc");
    // The conversion reads the leading digits and stops at the first other character.
    EXPECT_EQ(42, static_cast<int>(number));
    EXPECT_DOUBLE_EQ(2.5, static_cast<double>(JmStr("2.5")));
    EXPECT_FLOAT_EQ(0.25f, static_cast<float>(JmStr("0.25")));
    EXPECT_EQ('a', number[2]);
    number[2] = 'A';
    EXPECT_EQ(number, "42Abc");
    // Five characters give an slength of 6, so index 4 is the last valid one and the terminating
    // zero cannot be reached. In an empty string even index 0 fails.
    EXPECT_DEATH(number[5], assertionPattern("i<slength-1", "JmStr"));
    JmStr empty;
    EXPECT_DEATH(empty[0], assertionPattern("i<slength-1", "JmStr"));
}

TEST(JmStrAccess, HashFollowsTheText)
{
    EXPECT_EQ(JmStr("alpha").hash(), JmStr("alpha").hash());
    // The texts differ in the last character alone, so the hash must take in the whole text. This
    // checks one pair and does not promise distinct hashes in general.
    EXPECT_NE(JmStr("alpha").hash(), JmStr("alphb").hash());
}

TEST(JmStrAccess, StreamStopsAtZeroByte)
{
    std::ostringstream out;
    out << JmStr("ab\0c", 4) << '|' << JmStr("xy");
    EXPECT_EQ("ab|xy", out.str());
}

struct OrderCase {
    const char* a;
    const char* b;
    int sign;
};

TEST(JmStrCompare, OrderingFollowsStrcmp)
{
    // The order is by character code: "Z" comes before "a", and an empty text before any other.
    const OrderCase cases[] = {
        {"abc", "abc", 0}, {"abc", "abd", -1}, {"b", "abc", 1}, {"", "a", -1}, {"Z", "a", -1},
    };
    for (const OrderCase& c : cases) {
        JmStr a(c.a), b(c.b);
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        // strcmp promises a sign and not a particular value, so results are reduced to -1, 0 or 1
        // before comparing.
        auto sign = [](int v) { return (v > 0) - (v < 0); };
        EXPECT_EQ(c.sign, sign(compare(a, b)));
        EXPECT_EQ(c.sign, sign(compare(a, c.b)));
        EXPECT_EQ(c.sign, sign(compare(c.a, c.b)));
        EXPECT_EQ(c.sign, sign(a.compare(&b)));
        // The operators are checked with a string on both sides, with plain text on the right and
        // with plain text on the left, as these may be separate overloads.
        EXPECT_EQ(c.sign == 0, a == b);
        EXPECT_EQ(c.sign == 0, a == c.b);
        EXPECT_EQ(c.sign == 0, c.a == b);
        EXPECT_EQ(c.sign != 0, a != b);
        EXPECT_EQ(c.sign != 0, a != c.b);
        EXPECT_EQ(c.sign != 0, c.a != b);
        EXPECT_EQ(c.sign < 0, a < b);
        EXPECT_EQ(c.sign < 0, a < c.b);
        EXPECT_EQ(c.sign < 0, c.a < b);
        EXPECT_EQ(c.sign <= 0, a <= b);
        EXPECT_EQ(c.sign <= 0, a <= c.b);
        EXPECT_EQ(c.sign <= 0, c.a <= b);
        EXPECT_EQ(c.sign > 0, a > b);
        EXPECT_EQ(c.sign > 0, a > c.b);
        EXPECT_EQ(c.sign > 0, c.a > b);
        EXPECT_EQ(c.sign >= 0, a >= b);
        EXPECT_EQ(c.sign >= 0, a >= c.b);
        EXPECT_EQ(c.sign >= 0, c.a >= b);
    }
}

TEST(JmStrConcat, ChainsBuildOneText)
{
    JmStr a("a"), b("b");
    // The | operator joins texts. An intermediate result is a JmTempStr, and it becomes a JmStr at
    // the assignment.
    JmStr joined = a | b | "c";
    EXPECT_EQ(joined, "abc");
    JmStr leftText = "x" | b;
    EXPECT_EQ(leftText, "xb");
    JmStr assigned;
    assigned = a | "-" | b | "-" | a;
    EXPECT_EQ(assigned, "a-b-a");
    // Joining nothing with nothing must not leave an allocated empty string behind.
    JmStr empty = JmStr() | "";
    EXPECT_TRUE(isShared(empty));
}

TEST(JmStrConcat, TemporaryMovesToTheHeapIntact)
{
    std::string first(98, 'x');
    JmStr left(first.c_str());
    JmStr grown = left | "y" | "zw"; // 99 bytes inline, then 101
    EXPECT_EQ(first + "yzw", bytes(grown));
    std::string longer(150, 'q');
    JmStr big = JmStr(longer.c_str()) | "r" | "s"; // on the heap from the start, then grown
    EXPECT_EQ(longer + "rs", bytes(big));
    JmTempStr temp = left | "y";
    // At 99 characters the text is still held inside the temporary, so copying it must carry the
    // bytes along as well as the length.
    JmTempStr copied(temp);
    EXPECT_EQ(99u, copied.length());
    EXPECT_EQ(0, strcmp(copied, temp));
}

TEST(JmStrEdit, AppendAndInsert)
{
    JmStr s;
    // The pieces are a, the first two bytes of bcd, e, nothing, f and gh, giving abcefgh. A zero
    // count is valid and adds nothing.
    s.append('a');
    s.append("bcd", 2);
    s.append("e");
    s.append("", 0);
    s.append(JmStr("f"));
    s.append(JmStr("g") | "h");
    EXPECT_EQ(s, "abcefgh");
    JmStr t("ab");
    t.insert("yz", 1);
    EXPECT_EQ(t, "ayzb");
    // A position equal to the length appends.
    t.insert('!', t.length());
    EXPECT_EQ(t, "ayzb!");
    t.insert('<', 0);
    // The text before this is "<ayzb!", and 12 goes in after the a. The brackets then go to the
    // front, and the empty insert changes nothing.
    t.insert(JmStr("12"), 2);
    t.insert(JmStr("[") | "]", 0);
    t.insert("", 3);
    EXPECT_EQ(t, "[]<a12yzb!");
    JmStr fromEmpty;
    fromEmpty.insert("xy", 0);
    EXPECT_EQ(fromEmpty, "xy");
}

TEST(JmStrEdit, InsertPastTheEndFails)
{
    JmStr s("ab");
    // Position 2, the end, would still be valid. At 3 the character form and the text form fail on
    // different conditions, so each has its own pattern.
    EXPECT_DEATH(s.insert('c', 3), assertionPattern("move > 0", "JmStr"));
    EXPECT_DEATH(s.insert("c", 3), assertionPattern("posn<slength", "JmStr"));
}

TEST(JmStrEdit, Remove)
{
    JmStr s("abcdef");
    s.remove(1, 2);
    EXPECT_EQ(s, "adef");
    s.remove(3, 1);
    EXPECT_EQ(s, "ade");
    s.remove(0, 0);
    EXPECT_EQ(s, "ade");
    // The text is now "ade" with an slength of 4, and 2 + 2 < 4 is false. The comparison is strict
    // because slength counts the terminating zero, which must not be removed.
    EXPECT_DEATH(s.remove(2, 2), assertionPattern("start+chars < slength", "JmStr"));
}

struct ResizeCase {
    const char* text;
    unsigned int n;
    std::string expected;
};

TEST(JmStrEdit, Resize)
{
    // Growing pads with zero bytes that count towards the length, which is why the expected texts
    // carry explicit sizes.
    const ResizeCase cases[] = {
        {"ab", 5, std::string("ab\0\0\0", 5)},
        {"abc", 1, "a"},
        {"", 2, std::string(2, '\0')},
        {"abc", 3, "abc"},
    };
    for (const ResizeCase& c : cases) {
        JmStr s(c.text);
        s.resize(c.n);
        EXPECT_EQ(c.expected, bytes(s)) << c.text << " to " << c.n;
    }
    JmStr padded("ab");
    padded.resize(4, '.');
    EXPECT_EQ(padded, "ab..");
}

TEST(JmStrEdit, SetMaxLengthKeepsTheText)
{
    JmStr s("abc");
    s.setMaxLength(100);
    EXPECT_EQ(s, "abc");
    s.append("def");
    EXPECT_EQ(s, "abcdef");
    // A limit below the current length must not cut the text.
    s.setMaxLength(1);
    EXPECT_EQ(s, "abcdef");
    JmStr empty;
    // Reserving room for an empty string does not move it off the shared text.
    empty.setMaxLength(10);
    EXPECT_TRUE(isShared(empty));
}

TEST(JmStrEdit, CaseAndCount)
{
    JmStr s("AbC1");
    s.lower();
    EXPECT_EQ(s, "abc1");
    s.raise();
    EXPECT_EQ(s, "ABC1");
    EXPECT_EQ(3u, JmStr("banana").cnt('a'));
    EXPECT_EQ(0u, JmStr().cnt('a'));
    // The zero byte inside the text is counted and the terminating one is not; otherwise the
    // result would be 2.
    EXPECT_EQ(1u, JmStr("a\0b", 3).cnt('\0'));
}

TEST(JmStrExtract, PiecesAtTheEnds)
{
    JmStr s("abcd");
    EXPECT_EQ(s.copy(), "abcd");
    EXPECT_EQ(s.extract(1, 2), "bc");
    // Starting at the very end is valid as long as no characters are requested.
    EXPECT_EQ(s.extract(4, 0), "");
    EXPECT_EQ(s.head(4), "abcd");
    EXPECT_EQ(s.head(0), "");
    EXPECT_EQ(s.tail(4), "abcd");
    EXPECT_EQ(s.tail(1), "d");
    EXPECT_TRUE(isShared(s.tail(0)));
    EXPECT_DEATH(s.head(5), assertionPattern("chars<slength", "JmStr"));
    EXPECT_DEATH(s.tail(5), assertionPattern("chars<slength", "JmStr"));
    EXPECT_DEATH(s.extract(3, 2), assertionPattern("start+chars<slength", "JmStr"));
}

TEST(JmStrExtract, Cut)
{
    JmStr s("abcd");
    EXPECT_EQ(s.cut(1, 2), "bc");
    EXPECT_EQ(s, "ad");
    JmStr out("old");
    // This form replaces what out held before and takes the same characters out of s, so "ad"
    // becomes "a".
    s.cut(out, 1, 1);
    EXPECT_EQ(out, "d");
    EXPECT_EQ(s, "a");
    EXPECT_DEATH(s.cut(1, 1), assertionPattern("start+chars < slength", "JmStr"));
}

struct ScanCase {
    const char* text;
    const char* op;
    unsigned int posn;
    char c;
    unsigned int expected;
};

// Three overloads map the operation names of the table to the calls, for a plain text, a single
// character and a string as the set. Any name other than the first three ends up as skipR.
unsigned int runScan(const JmStr& s, const std::string& op, unsigned int posn, const char* set)
{
    if (op == "next")
        return s.next(posn, set);
    if (op == "nextR")
        return s.nextR(posn, set);
    if (op == "skip")
        return s.skip(posn, set);
    return s.skipR(posn, set);
}

unsigned int runScan(const JmStr& s, const std::string& op, unsigned int posn, char c)
{
    if (op == "next")
        return s.next(posn, c);
    if (op == "nextR")
        return s.nextR(posn, c);
    if (op == "skip")
        return s.skip(posn, c);
    return s.skipR(posn, c);
}

unsigned int runScan(const JmStr& s, const std::string& op, unsigned int posn, const JmStr& set)
{
    if (op == "next")
        return s.next(posn, set);
    if (op == "nextR")
        return s.nextR(posn, set);
    if (op == "skip")
        return s.skip(posn, set);
    return s.skipR(posn, set);
}

TEST(JmStrScan, CharacterSetAndStringFormsAgree)
{
    // Forward scans return the index of the hit, or the length when there is none. Backward scans
    // look at the characters before the position and return the index just after the hit, or 0: in
    // "a,b" nextR from 3 finds the comma at 1 and returns 2.
    const ScanCase cases[] = {
        {"a,b", "next", 0, ',', 1},  {"a,b", "next", 2, ',', 3},  {"a,b", "next", 3, ',', 3},
        {"a,b", "nextR", 3, ',', 2}, {"a,b", "nextR", 1, ',', 0}, {"a,b", "nextR", 0, ',', 0},
        {"  x", "skip", 0, ' ', 2},  {"   ", "skip", 0, ' ', 3},  {"x  ", "skipR", 3, ' ', 1},
        {"   ", "skipR", 3, ' ', 0}, {"", "next", 0, ',', 0},     {"", "skipR", 0, ' ', 0},
    };
    for (const ScanCase& c : cases) {
        JmStr s(c.text);
        // The second byte ends the text, so the same character can be passed as a one-character
        // set.
        const char set[2] = {c.c, 0};
        SCOPED_TRACE(std::string(c.op) + " on '" + c.text + "' from " + std::to_string(c.posn));
        EXPECT_EQ(c.expected, runScan(s, c.op, c.posn, c.c));
        EXPECT_EQ(c.expected, runScan(s, c.op, c.posn, set));
        EXPECT_EQ(c.expected, runScan(s, c.op, c.posn, JmStr(set)));
    }
}

TEST(JmStrScan, SetsWithSeveralBytes)
{
    JmStr s("ab \t-cd");
    // The space is at 2, the tab at 3, the dash at 4 and c at 5. Skipping from 2 therefore ends at
    // 5, and skipping back from 5 returns to 2.
    EXPECT_EQ(2u, s.next(0, " \t"));
    EXPECT_EQ(5u, s.skip(2, " \t-"));
    // The count of 3 leaves the x out of the set.
    EXPECT_EQ(5u, s.skip(2, "\t -x", 3));
    EXPECT_EQ(4u, s.nextR(7, " \t"));
    EXPECT_EQ(2u, s.skipR(5, JmStr(" \t-")));
    JmStr zeros("a\0b", 3);
    // With an explicit count of 2 the zero byte belongs to the set and is found at 1. Without a
    // count the set is just x, and the scan runs to the length, 3.
    EXPECT_EQ(1u, zeros.next(0, "x\0", 2));
    EXPECT_EQ(3u, zeros.next(0, "x"));
    // This byte is negative where char is signed, so it must be treated as unsigned if it selects
    // an entry in a table.
    JmStr high("a\xe9z");
    EXPECT_EQ(1u, high.next(0, "\xe9"));
}

TEST(JmStrScan, PositionPastTheEndFails)
{
    JmStr s("ab");
    EXPECT_DEATH(s.next(3, 'a'), assertionPattern("posn<slength", "JmStr"));
    EXPECT_DEATH(s.skipR(3, ","), assertionPattern("posn<slength", "JmStr"));
}

// Writes each token in brackets followed by the position after it, so the tables check both. The
// loop ends because each call moves the position forward until it equals the length.
std::string tokens(const JmStr& s, const char* set)
{
    std::string all;
    unsigned int posn = 0;
    while (posn < s.length()) {
        JmStr t = s.token(posn, set);
        all += "[" + bytes(t) + "]" + std::to_string(posn);
    }
    return all;
}

struct TokenCase {
    const char* text;
    const char* set;
    const char* expected;
};

TEST(JmStrToken, Loops)
{
    // token() steps over the whole run of delimiters behind a token: in "a,,b," the first call
    // returns a and moves to 3. Delimiters at the very start still produce one empty token.
    const TokenCase cases[] = {
        {"a,,b,", ",", "[a]3[b]5"},
        {",a", ",", "[]1[a]2"},
        {"a", ",", "[a]1"},
        {"", ",", ""},
        {"one two\tthree", " \t", "[one]4[two]8[three]13"},
        {"  lead", " ", "[]2[lead]6"},
    };
    for (const TokenCase& c : cases)
        EXPECT_EQ(c.expected, tokens(JmStr(c.text), c.set)) << c.text;
}

TEST(JmStrToken, AtTheEndStaysAtTheEnd)
{
    JmStr s("ab");
    unsigned int posn = 2;
    // At the end the call returns an empty string and leaves the position alone. A position beyond
    // the length is an assertion failure.
    EXPECT_TRUE(isShared(s.token(posn, ',')));
    EXPECT_EQ(2u, posn);
    posn = 3;
    EXPECT_DEATH(s.token(posn, ','), assertionPattern("posn<slength", "JmStr"));
}

TEST(JmStrToken, OutFormsMatchTheReturningForms)
{
    JmStr s("k1=v1|k2=v2");
    unsigned int a = 0, b = 0;
    JmStr out;
    s.token(out, a, '|');
    EXPECT_EQ(out, s.token(b, '|'));
    EXPECT_EQ(a, b);
    // A zero count still uses the whole set: the token is k2, where an empty set would have given
    // k2=v2.
    s.token(out, a, "=|", 0);
    EXPECT_EQ(out, s.token(b, JmStr("=|")));
    EXPECT_EQ(out, "k2");
    EXPECT_EQ(a, b);
    unsigned int r = s.length();
    // The backward call starts at 11, takes the text behind the bar and moves to 5, the index of
    // the bar itself.
    s.tokenR(out, r, '|');
    EXPECT_EQ(out, "k2=v2");
    EXPECT_EQ(5u, r);
}

TEST(JmStrToken, TokenIntoItself)
{
    JmStr s("head,rest");
    unsigned int posn = 0;
    // The target is the string being scanned, so scanning must be finished before it is
    // overwritten. The position 5 refers to the old text and lies beyond the new length of 4.
    s.token(s, posn, ',');
    EXPECT_EQ(s, "head");
    EXPECT_EQ(5u, posn);
}

TEST(JmStrToken, BackwardLoop)
{
    JmStr s("ab,,cd");
    unsigned int posn = 6;
    // From 6 the token is cd, and both commas before it are stepped over, which leaves 2 for the
    // next call. Position 0 means that the start was reached.
    EXPECT_EQ(s.tokenR(posn, ','), "cd");
    EXPECT_EQ(2u, posn);
    EXPECT_EQ(s.tokenR(posn, ","), "ab");
    EXPECT_EQ(0u, posn);
    JmStr whole("abc");
    posn = 3;
    EXPECT_EQ(whole.tokenR(posn, JmStr(",")), "abc");
    EXPECT_EQ(0u, posn);
}

TEST(JmStrToken, PtokenKeepsEmptyFields)
{
    JmStr s("a,,b");
    std::string all;
    unsigned int posn = 0;
    // The condition is <= because ptoken steps over exactly one delimiter and, after the last
    // field, past the end. The positions here are 2, 3 and 5 for a length of 4, so a field at the
    // very end is still delivered.
    while (posn <= s.length())
        all += "[" + bytes(s.ptoken(posn, ',')) + "]";
    EXPECT_EQ("[a][][b]", all);
    EXPECT_EQ(5u, posn);
    EXPECT_DEATH(s.ptoken(posn, ','), assertionPattern("posn<slength", "JmStr"));
    // After the first call the position equals the length, 2. One more call is valid and returns
    // the empty field behind the comma, moving to 3.
    JmStr trailing("a,");
    posn = 0;
    trailing.ptoken(posn, ',');
    EXPECT_EQ(trailing.ptoken(posn, ','), "");
    EXPECT_EQ(3u, posn);
}

TEST(JmStrLife, DestroyReleasesAHeapString)
{
    JmStr* s = new JmStr("abc");
    // No delete follows, because destroy() releases the object itself, and the pointer must not be
    // used afterwards. For the empty string below, the static text has to survive that release.
    s->destroy();
    JmStr* e = new JmStr();
    e->destroy();
    EXPECT_EQ(0, JmStr::emptyString);
}

} // namespace
