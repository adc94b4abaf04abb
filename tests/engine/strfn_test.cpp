/*
 * Exercises the engine's C string helpers: searches by character set, insertion at the front of a
 * buffer, copying, reversal, replacement, splitting and word search. Most tests loop over a table
 * of cases, and searches return pointers that at() turns into offsets, so one number stands for
 * both a position and a miss. The replacement test also watches the bytes around its output. The
 * last test asks the dynamic linker which loaded object supplies strlcat.
 */
#include "engine/base/strfn.h"

#include "engine/base/os.h"
#include "engine/base/str.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

/* Position of a result within its text, -1 for null. */
long at(const char* text, const char* found)
{
    return found ? found - text : -1;
}

// The function is part of the case, so one loop drives four searches that share a signature.
struct SetCase {
    char* (*fn)(const char*, const char*);
    const char* text;
    const char* set;
    long expected;
};

struct FindCase {
    const char* name;
    const char* text;
    const char* word;
    // Expected offsets, -1 for no match: the plain search from the front and from the back, then
    // the same two when the word must stand between delimiters.
    long first, last, boundFirst, boundLast;
};

struct ChangeCase {
    const char* text;
    const char* replacement;
    const char* pattern;
    // Occurrences to replace, counted from 1 and inclusive; a last of -1 means through the end.
    int first, last;
    const char* expected;
};

struct TokenCase {
    const char* text;
    // The number of output buffers, the bytes in each with its terminator, and whether empty
    // fields are dropped.
    int count, size, skipEmpty;
    int expected;
    // Needs count entries, not just expected ones, because the loop also compares the buffers left
    // over.
    std::vector<std::string> fields;
};

} // namespace

TEST(StrfnTest, SetSearches)
{
    const char* text = "ab,c;d";
    // The text has ',' at 2, 'c' at 3 and ';' at 4. Searching ",;" therefore gives 2 from the
    // front and 4 from the back, while skipping "d;" from the back stops at 3. An empty set
    // matches nothing.
    const SetCase cases[] = {{strany, text, ",;", 2},     {strany, text, "xy", -1},
                             {strnotany, text, "ab", 2},  {strnotany, text, "abcd,;", -1},
                             {strrany, text, ",;", 4},    {strrany, text, "xy", -1},
                             {strrnotany, text, "d;", 3}, {strrnotany, "", "x", -1},
                             {strrany, "", "x", -1},      {strany, text, "", -1}};
    for (const SetCase& c : cases)
        EXPECT_EQ(at(c.text, c.fn(c.text, c.set)), c.expected) << c.text << " / " << c.set;
    EXPECT_EQ(strrany(nullptr, "x"), nullptr);
    EXPECT_EQ(strrnotany(nullptr, "x"), nullptr);
}

TEST(StrfnTest, InsertAndAppend)
{
    char buf[32] = "world";
    // Inserts before the existing text, unlike strcat. Each call works on the previous result, so
    // the order of these lines matters.
    EXPECT_STREQ(strlcat(buf, "hello "), "hello world");
    EXPECT_STREQ(strlcatc(buf, '>'), ">hello world");
    EXPECT_STREQ(strcatc(buf, '!'), ">hello world!");
    char two[32] = "world";
    // The count is an upper limit: 10 still inserts only the five characters there are, and zero
    // or a negative count inserts none.
    EXPECT_STREQ(strlncat(two, "hello", 10), "helloworld");
    EXPECT_STREQ(strlncat(two, "xyz", 2), "xyhelloworld");
    EXPECT_STREQ(strlncat(two, "xyz", 0), "xyhelloworld");
    EXPECT_STREQ(strlncat(two, "xyz", -3), "xyhelloworld");
}

TEST(StrfnTest, MakeAndReverse)
{
    // The copy belongs to the caller, who releases it with OSfree.
    char* copy = strmake("abc");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(strreverse(copy), "cba");
    OSfree(copy);
    EXPECT_EQ(strmake(nullptr), nullptr);
    EXPECT_EQ(strreverse(nullptr), nullptr);
    char even[] = "abcd", one[] = "a", none[] = "";
    EXPECT_STREQ(strreverse(even), "dcba");
    EXPECT_STREQ(strreverse(one), "a");
    EXPECT_STREQ(strreverse(none), "");
}

TEST(StrfnTest, Change)
{
    // Matches do not overlap: in "aaaa" the pattern "aa" occurs at 0 and 2, so replacing the
    // second gives "aab". A first beyond the last match leaves the text as it was, and a last
    // beyond it is no error.
    const ChangeCase cases[] = {{"a-b-c", "+", "-", 2, -1, "a-b+c"},
                                {"a-b-c", "+", "-", 1, 1, "a+b-c"},
                                {"a-b-c", "<>", "-", 1, -1, "a<>b<>c"},
                                {"aaaa", "b", "aa", 2, 2, "aab"},
                                {"a-b", "+", "-", 3, -1, "a-b"},
                                {"x--y", "", "-", 1, -1, "xy"},
                                {"x", "+", "x", 1, 5, "+"}};
    for (const ChangeCase& c : cases) {
        char out[64];
        EXPECT_STREQ(strchange(out, sizeof out, c.text, c.replacement, c.pattern, c.first, c.last),
                     c.expected)
            << c.text << " " << c.first << ".." << c.last;
    }
    char out[8];
    // Empty text or an empty pattern gives null, as null arguments do, whereas text without a
    // match is copied.
    EXPECT_EQ(strchange(out, sizeof out, "", "+", "-", 1, -1), nullptr);
    EXPECT_EQ(strchange(out, sizeof out, "a", "+", "", 1, -1), nullptr);
    EXPECT_EQ(strchange(nullptr, sizeof out, "a", "+", "a", 1, -1), nullptr);
    EXPECT_EQ(strchange(out, sizeof out, nullptr, "+", "a", 1, -1), nullptr);
    // The output's size bounds what is written: a result that fits exactly, and ones that do
    // not (a growing replacement, or a long text) give null and an empty output.
    char fence[12];
    memset(fence, '#', sizeof fence);
    // The result has seven characters, so with the terminator it fills the eight bytes exactly; a
    // size of 7 must fail.
    EXPECT_STREQ(strchange(fence, 8, "a-b-c", "<>", "-", 1, -1), "a<>b<>c");
    EXPECT_EQ(strchange(fence, 7, "a-b-c", "<>", "-", 1, -1), nullptr);
    EXPECT_STREQ(fence, "");
    memset(fence, '#', sizeof fence);
    // No match here, so plain copying has to respect the limit too: "abcd" needs five bytes and
    // has four.
    EXPECT_EQ(strchange(fence, 4, "abcd", "+", "-", 1, -1), nullptr);
    EXPECT_EQ(std::string(fence + 4, 8), std::string(8, '#')) << "nothing past the size";
}

TEST(StrfnTest, Tokenize)
{
    // A field too long for its buffer is cut and its rest dropped: with size 4, "abcdef" becomes
    // "abc" and the next field is still "g". A trailing delimiter adds no empty field, and tokens
    // beyond count are ignored.
    const TokenCase cases[] = {{"a,,b", 3, 8, 0, 3, {"a", "", "b"}},
                               {"a,,b", 3, 8, 1, 2, {"a", "b", ""}},
                               {"a,b,c,d", 3, 8, 0, 3, {"a", "b", "c"}},
                               {"a,b,", 3, 8, 0, 2, {"a", "b", ""}},
                               {"abcdef;g", 3, 4, 0, 2, {"abc", "g", ""}},
                               {",,a", 3, 8, 1, 1, {"a", "", ""}},
                               {"", 2, 8, 0, 0, {"", ""}},
                               {"a b;c", 3, 8, 0, 3, {"a", "b", "c"}}};
    for (const TokenCase& c : cases) {
        // The filler holds no terminator, so an unused buffer reads as empty only if the call
        // wrote to it.
        std::vector<std::vector<char>> store(c.count, std::vector<char>(c.size, 'z'));
        std::vector<char*> fields;
        for (auto& s : store)
            fields.push_back(s.data());
        EXPECT_EQ(strtokenize(c.text, fields.data(), c.count, c.size, ",; ", c.skipEmpty),
                  c.expected)
            << c.text;
        for (int i = 0; i < c.count; i++)
            EXPECT_EQ(std::string(fields[i]), c.fields[i]) << c.text << " field " << i;
    }
    char buf[4];
    char* one[] = {buf};
    EXPECT_EQ(strtokenize(nullptr, one, 1, 4, ",", 0), 0);
    EXPECT_EQ(strtokenize("a", one, 0, 4, ",", 0), 0);
    EXPECT_EQ(strtokenize("a", one, 1, 0, ",", 0), 0);
    EXPECT_EQ(strtokenize("a", one, 1, 4, nullptr, 0), 0);
}

TEST(StrfnTest, TokensOfASet)
{
    char text[] = "--ab12-cd--e";
    // These are the characters that make up a token; whatever is not listed separates tokens.
    const char* set = "abcde12";
    EXPECT_STREQ(strtokof(text, set), "ab12");
    // Null continues in the text of the earlier call, so these calls depend on their order. Once
    // the text is used up, repeated calls keep giving null.
    EXPECT_STREQ(strtokof(nullptr, set), "cd");
    EXPECT_STREQ(strtokof(nullptr, set), "e");
    EXPECT_EQ(strtokof(nullptr, set), nullptr);
    EXPECT_EQ(strtokof(nullptr, set), nullptr);
    char none[] = "---";
    EXPECT_EQ(strtokof(none, set), nullptr);
}

TEST(StrfnTest, FindAndBound)
{
    // The start and end of the text count as boundaries, so "cat" alone is bounded. Overlapping
    // matches are found: in "aaa" the last "aa" is at 1.
    const FindCase cases[] = {{"Words", "cat concat cat.", "cat", 0, 11, 0, 11},
                              {"Inside", "concatenate", "cat", 3, 3, -1, -1},
                              {"Overlap", "aaa", "aa", 0, 1, -1, -1},
                              {"Whole", "cat", "cat", 0, 0, 0, 0},
                              {"Longer", "ca", "cat", -1, -1, -1, -1},
                              {"EmptyWord", "cat", "", -1, -1, -1, -1},
                              {"EmptyText", "", "cat", -1, -1, -1, -1}};
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(at(c.text, strffind(c.text, c.word)), c.first);
        EXPECT_EQ(at(c.text, strrfind(c.text, c.word)), c.last);
        EXPECT_EQ(at(c.text, strbound(c.text, c.word, " .")), c.boundFirst);
        EXPECT_EQ(at(c.text, strrbound(c.text, c.word, " .")), c.boundLast);
        // With this table the translated searches must agree with the plain ones.
        EXPECT_EQ(at(c.text, strxfind(strXtab_same, c.text, c.word)), c.first);
        EXPECT_EQ(at(c.text, strxrfind(strXtab_same, c.text, c.word)), c.last);
        EXPECT_EQ(at(c.text, strxbound(strXtab_same, c.text, c.word, " .")), c.boundFirst);
        EXPECT_EQ(at(c.text, strxrbound(strXtab_same, c.text, c.word, " .")), c.boundLast);
    }
    EXPECT_EQ(strffind(nullptr, "a"), nullptr);
    EXPECT_EQ(strbound("a", nullptr, " "), nullptr);
}

TEST(StrfnTest, TranslatedFindIgnoresCase)
{
    const char* text = "Cat CONCAT cat.";
    // Both sides go through the table: a capital in the word matches a small letter in the text,
    // and the reverse.
    EXPECT_EQ(at(text, strxfind(strXtab_lower, text, "cAT")), 0);
    EXPECT_EQ(at(text, strxrfind(strXtab_lower, text, "CAT")), 11);
    EXPECT_EQ(at(text, strxbound(strXtab_lower, text, "concat", " ")), 4);
    EXPECT_EQ(at(text, strxrbound(strXtab_lower, text, "CAT", " .")), 11);
    EXPECT_EQ(strffind(text, "cAT"), nullptr);
    EXPECT_EQ(strxfind(nullptr, text, "cat"), nullptr);
    EXPECT_EQ(strxbound(nullptr, text, "cat", " "), nullptr);
    /* Delimiters are tested as they stand, not translated. */
    EXPECT_EQ(strxbound(strXtab_lower, "xcatx", "cat", "X"), nullptr);
}

TEST(StrfnTest, LibraryStrlcatUntouched)
{
    /* The engine's strlcat must not stand in for a C library function of that name, wherever
       the engine is linked (the library, or a program's own copy of its modules). */
    Dl_info ours;
    // The cast selects the overload with two arguments; the C library's function of this name also
    // takes a size.
    ASSERT_NE(dladdr((void*)static_cast<char* (*)(char*, const char*)>(strlcat), &ours), 0);
    EXPECT_EQ(strstr(ours.dli_fname, "libc.so"), nullptr) << ours.dli_fname;
    // Looks up the unmangled C name. Null means that no loaded library exports it, and then there
    // is nothing to compare.
    void* symbol = dlsym(RTLD_DEFAULT, "strlcat");
    Dl_info info;
    if (symbol && dladdr(symbol, &info)) {
        EXPECT_EQ(strstr(info.dli_fname, "libvordix"), nullptr) << info.dli_fname;
        EXPECT_STRNE(info.dli_fname, ours.dli_fname);
    }
}
