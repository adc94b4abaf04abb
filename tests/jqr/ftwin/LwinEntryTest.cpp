// Query-list entries: written with commas and backslashes escaped, read back field by field,
// entries of the time before escaping read as they always did, and text from outside (the
// shared buffer, file lines) taken only when it is one bounded entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/ili.h"
#include "jqr/lwin/LwinEntry.h"
#include "platform/ostrel/savedoor.h"
#include "support/SaveCases.h"

namespace {

// Reads an entry into its name and fields. Positions in the list count from 1, and the texts are
// copied out before the list is destroyed. The fields are returned even when ok is 0, so callers
// must look at ok.
std::vector<std::string> parse(const std::string& entry, std::string* name, int* ok)
{
    _Ilist* fields = ILISTnew(0, 1, nullptr, nullptr);
    // One byte more than the longest name, for the terminator.
    char buffer[LWIN_NAME_MAX + 1];
    *ok = LWINparseEntry(entry.c_str(), buffer, sizeof buffer, fields);
    *name = *ok ? buffer : "";
    std::vector<std::string> out;
    for (int i = 1; i <= ILISTinqPosnL(fields); i++)
        out.push_back(ILISTinqNameN(fields, i));
    ILISTdestroy(fields);
    return out;
}

std::string format(const std::string& name, const std::vector<std::string>& fields)
{
    // Holds only pointers into the strings of fields, which must stay unchanged until the call is
    // over.
    std::vector<const char*> texts;
    for (const std::string& f : fields)
        texts.push_back(f.c_str());
    char out[LWIN_ENTRY_MAX + 1];
    int length = LWINformatEntry(out, sizeof out, name.c_str(), texts.data(), (int)texts.size());
    return length < 0 ? "<none>" : out;
}

} // namespace

TEST(LwinEntry, FieldsComeBackToTheirOwnFields)
{
    // Each row is checked both ways. In the row with "ends\" the doubled backslash reads as one
    // and leaves the comma a separator; written single, it would escape the comma and give one
    // field, "ends,next".
    struct Case {
        std::vector<std::string> fields;
        std::string written;
    } cases[] = {
        {{"sgml", "markup"}, "F(sgml,markup)"},
        {{"a,b"}, "F(a\\,b)"},
        {{"x", "", "z"}, "F(x,,z)"},
        {{"", "y"}, "F(,y)"},
        {{"c:\\dir"}, "F(c:\\\\dir)"},
        {{"ends\\", "next"}, "F(ends\\\\,next)"},
        {{}, "F()"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format("F", c.fields), c.written);
        std::string name;
        int ok = 0;
        std::vector<std::string> back = parse(c.written, &name, &ok);
        ASSERT_TRUE(ok) << c.written;
        EXPECT_EQ(name, "F");
        // The one case that does not come back as it went: "F()" reads as a single empty field,
        // since no fields and one empty field are written alike.
        std::vector<std::string> expected =
            c.fields.empty() ? std::vector<std::string> {""} : c.fields;
        EXPECT_EQ(back, expected) << c.written;
    }
}

TEST(LwinEntry, EntriesWrittenBeforeEscapingReadAsBefore)
{
    // A backslash counts as an escape only before a comma or another backslash, so "c:\dir\file"
    // keeps both of its own. The entry ends at the last parenthesis, which leaves "f(x)" whole.
    struct Case {
        std::string entry;
        std::vector<std::string> fields;
    } cases[] = {
        {"Words(engine)", {"engine"}},
        {"AllWords(sgml,document)", {"sgml", "document"}},
        {"Path(c:\\dir\\file)", {"c:\\dir\\file"}},
        {"Nested(f(x))", {"f(x)"}},
    };
    for (const Case& c : cases) {
        std::string name;
        int ok = 0;
        EXPECT_EQ(parse(c.entry, &name, &ok), c.fields) << c.entry;
        EXPECT_TRUE(ok);
    }
}

TEST(LwinEntry, LongFieldsAreCutWithinTheLimitAndNeverInsideAnEscape)
{
    // "F(" and ")" take 3 characters, so the a's are cut to LWIN_ENTRY_MAX - 3. The entry is then
    // full, and the second field is dropped, but the closing parenthesis still has its place.
    std::string entry = format("F", {std::string(300, 'a'), "next"});
    EXPECT_EQ(entry.size(), (size_t)LWIN_ENTRY_MAX);
    EXPECT_EQ(entry.back(), ')');
    EXPECT_EQ(entry.find("next"), std::string::npos);
    // A comma that would need its escape at the last place is left out whole.
    std::string commas = format("F", {std::string(LWIN_ENTRY_MAX - 4, 'b') + ",,"});
    EXPECT_LE(commas.size(), (size_t)LWIN_ENTRY_MAX);
    std::string name;
    int ok = 0;
    std::vector<std::string> back = parse(commas, &name, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], std::string(LWIN_ENTRY_MAX - 4, 'b'));
    // A name is not cut as a field is: a shortened one would mean another function or none.
    EXPECT_EQ(format(std::string(300, 'n'), {"x"}), "<none>");
}

TEST(LwinEntry, OutsideTextIsTakenOnlyWhenItIsOneBoundedEntry)
{
    // The row with the NUL gives its length, 15, because a string made from the bare literal would
    // stop at the NUL and test something else. The last row shows that bytes above 127 are not
    // control characters and are taken.
    struct Case {
        std::string bytes;
        bool taken;
    } cases[] = {
        {"Words(hello)", true},
        {"Words(a\\,b)", true},
        {"no parenthesis", false},
        {"(x)", false},
        {"Words(unclosed", false},
        {"Words(line\nbreak)", false},
        {"Words(tab\there)", false},
        {std::string("Words(nul\0byte)", 15), false},
        {"Words(" + std::string(LWIN_ENTRY_MAX, 'x') + ")", false},
        {std::string(LWIN_NAME_MAX + 1, 'n') + "(x)", false},
        {"", false},
        {"W(\xe9t\xe9)", true},
    };
    for (const Case& c : cases) {
        char out[LWIN_ENTRY_MAX + 1];
        // The length goes with the bytes, so the reader need not rely on a terminator, which data
        // from outside may lack.
        int taken = LWINacceptEntry((const unsigned char*)c.bytes.data(), (long)c.bytes.size(), out,
                                    sizeof out);
        EXPECT_EQ(taken != 0, c.taken) << c.bytes.substr(0, 40);
        // An accepted entry is copied unchanged, escapes included; a refused one leaves an empty
        // string and not the part read so far.
        if (taken)
            EXPECT_EQ(std::string(out), c.bytes);
        else
            EXPECT_EQ(out[0], '\0');
    }
}

// A query-list file's lines come back as entries; a longer line comes back in pieces, each an
// entry, and the line after it, whatever the longer one's length and line end, still comes.
TEST(LwinEntry, AListFileGivesEveryLineAndALongOneInPieces)
{
    // A piece holds at most 255 characters, line end not counted: 256 gives 255 and 1, 512 gives
    // 255, 255 and 2. The 510 before a lone carriage return fill two pieces exactly, and no empty
    // third one may follow. An empty line of the file, however, is an entry.
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> entries;
    } cases[] = {
        {"plain", "a(1)\nb(2)\n", {"a(1)", "b(2)"}},
        {"exactly one too long",
         std::string(256, 'x') + "\nnext(1)\n",
         {std::string(255, 'x'), "x", "next(1)"}},
        {"twice too long",
         std::string(512, 'x') + "\nnext(2)\n",
         {std::string(255, 'x'), std::string(255, 'x'), "xx", "next(2)"}},
        {"longest that fits",
         std::string(255, 'x') + "\nnext(3)",
         {std::string(255, 'x'), "next(3)"}},
        {"too long, CR LF",
         std::string(300, 'x') + "\r\nnext(4)\r\n",
         {std::string(255, 'x'), std::string(45, 'x'), "next(4)"}},
        {"longest that fits, CR LF",
         std::string(255, 'x') + "\r\nnext(5)\r\n",
         {std::string(255, 'x'), "next(5)"}},
        {"too long, CR", std::string(510, 'x') + "\rnext(6)", {std::string(255, 'x'), std::string(255, 'x'), "next(6)"}},
        {"empty line kept", "a(1)\n\nb(2)\n", {"a(1)", "", "b(2)"}},
    };
    for (const Case& c : cases) {
        // The stream reads the case's own bytes, which outlive it. Casting the const away does no
        // harm, as mode "r" does not write.
        FILE* in = fmemopen(const_cast<char*>(c.text.data()), c.text.size(), "r");
        ASSERT_NE(in, nullptr);
        _Ilist* entries = ILISTnew(0, 1, nullptr, nullptr);
        EXPECT_TRUE(LWINreadEntries(in, entries)) << c.what;
        fclose(in);
        std::vector<std::string> read;
        for (int i = 1; i <= ILISTinqPosnL(entries); i++)
            read.push_back(ILISTinqNameN(entries, i));
        ILISTdestroy(entries);
        EXPECT_EQ(read, c.entries) << c.what;
    }
}

// A file with a NUL byte is no query list: refused, not read as rows of junk.
TEST(LwinEntry, AFileWithANulByteIsNoQueryList)
{
    // The lengths are given so that the NUL bytes stay in the strings: 5 + 1 + 5 = 11 and 4 + 3 =
    // 7. The first text opens with a good line, and the file is refused all the same.
    for (std::string text : {std::string("a(1)\n\0junk\n", 11), std::string("\x7f" "ELF\0\0\0", 7)}) {
        FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
        ASSERT_NE(in, nullptr);
        _Ilist* entries = ILISTnew(0, 1, nullptr, nullptr);
        EXPECT_FALSE(LWINreadEntries(in, entries)) << text.size();
        fclose(in);
        ILISTdestroy(entries);
    }
}

// Saving a query list goes through the save door: the old list whole after any failure, the
// reason said with the file's name.
TEST(LwinEntry, AQueryListIsSavedThroughTheSaveDoor)
{
    _Ilist* entries = ILISTnew(0, 1, nullptr, nullptr);
    ILISTaddL(entries, "Words(engine)", nullptr);
    ILISTaddL(entries, "Words(a\\, b)", nullptr);
    // The helper calls this with the file names of its own cases and judges each by the result
    // returned.
    expectSaveCases([&](const std::string& name) {
        char why[SAVEDOOR_WHY_MAX] = "";
        bool saved = LWINsaveEntries(name.c_str(), entries, why, sizeof why);
        if (!saved) {
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the reason begins with the file's name.
            EXPECT_EQ(std::string(why).rfind(name + ": ", 0), 0u) << why;
        }
        return saved;
    });
    ILISTdestroy(entries);
}
