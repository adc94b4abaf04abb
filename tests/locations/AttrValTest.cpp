/*
 * Checks the text form of attribute lists, "name=value" pairs joined by a separator, from a single
 * pair up to whole lists. Tables of literal text pin how pairs are read and written, and the round
 * trip then ties the two directions together by reading back what was written. Two small helpers
 * turn lists into standard pairs and back, so that expected and actual lists compare with a plain
 * equality. The remaining tests cover lookup by name, arguments that lie inside the object being
 * changed, and the array operations the list inherits.
 */
#include "locations/framework/AttrValArray.h"

#include "support/AssertText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

typedef std::vector<std::pair<std::string, std::string>> Pairs;

// Copies each pair out in list order, duplicates included, so the result stays valid after the
// list changes.
Pairs pairsOf(const AttrValArray& list)
{
    Pairs p;
    for (unsigned int i = 0; i < list.length(); i++)
        p.emplace_back(static_cast<char*>(list[i].attribute()),
                       static_cast<char*>(list[i].value()));
    return p;
}

AttrValArray listOf(const Pairs& pairs)
{
    AttrValArray list;
    for (const auto& p : pairs)
        list.append(AttrVal(JmStr(p.first.c_str()), JmStr(p.second.c_str())));
    return list;
}

struct PairCase {
    const char* text;
    const char* attribute;
    const char* value;
};

TEST(AttrVal, ParsesOnePair)
{
    const PairCase cases[] = {
        {"Title=x=y", "Title", "x=y"},
        {"a==b", "a", "=b"},
        {"name", "name", ""},
        {"=value", "", "value"},
        {"a\\=b=c", "a=b", "c"},
        {"a\\==b=c", "a=", "b=c"},
        {"a\\\\=b", "a\\", "b"},
        {"C:\\dir=x\\", "C:\\dir", "x\\"},
        {"trail\\", "trail", ""},
        {"", "", ""},
        {"k=", "k", ""},
        {"k= spaced value ", "k", " spaced value "},
    };
    for (const PairCase& c : cases) {
        AttrVal pair {JmStr(c.text)};
        EXPECT_EQ(pair.attribute(), c.attribute) << c.text;
        EXPECT_EQ(pair.value(), c.value) << c.text;
    }
}

TEST(AttrVal, InitReplacesBothFields)
{
    AttrVal pair(JmStr("old"), JmStr("value"));
    pair.init(JmStr("new=v"));
    EXPECT_EQ(pair.attribute(), "new");
    EXPECT_EQ(pair.value(), "v");
    // The argument refers to the field that init() overwrites, so the text has to be taken before
    // either field is set. "v" holds no "=", and so becomes the name with an empty value.
    pair.init(pair.value()); // parsing one of its own fields
    EXPECT_EQ(pair.attribute(), "v");
    EXPECT_EQ(pair.value(), "");
    AttrVal swapped(JmStr("a"), JmStr("b"));
    // Both arguments are fields of the target, crosswise. Setting the first before reading the
    // second would give "b" twice.
    swapped.init(swapped.value(), swapped.attribute());
    EXPECT_EQ(swapped.attribute(), "b");
    EXPECT_EQ(swapped.value(), "a");
}

TEST(AttrVal, RepAndCompare)
{
    AttrVal a(JmStr("Type"), JmStr("URL=x"));
    // The "=" inside the value needs no quoting, because reading splits at the first one.
    EXPECT_EQ(a.rep(), "Type=URL=x");
    EXPECT_EQ(AttrVal().rep(), "=");
    AttrVal sameName(JmStr("Type"), JmStr("other"));
    AttrVal later(JmStr("Zed"), JmStr(""));
    // Only names are compared, so pairs with the same name count as equal whatever their values.
    EXPECT_EQ(0, a.compare(&sameName));
    EXPECT_LT(a.compare(&later), 0);
    EXPECT_GT(later.compare(&a), 0);
    EXPECT_EQ(AttrVal::quotify(JmStr("a|b\\"), '|'), "a\\|b\\\\");
    // Backslashes directly before a separator are doubled and one more quotes the separator
    // itself: two become four, plus one makes five. The single backslash before "dir" stays
    // single, as it quotes nothing there.
    EXPECT_EQ(AttrVal::quotify(JmStr("C:\\dir\\\\|x"), '|'), "C:\\dir\\\\\\\\\\|x");
    EXPECT_EQ(AttrVal(JmStr("a=b\\"), JmStr("=v\\")).rep(), "a\\=b\\\\==v\\");
    // With a separator to follow, a backslash at the end of the value is doubled, or it would
    // quote that separator. The line above has none, so the value's last backslash stays single.
    EXPECT_EQ(AttrVal(JmStr("k"), JmStr("v\\")).rep('|'), "k=v\\\\");
    AttrVal copied(a);
    copied.value() = "changed";
    EXPECT_EQ(a.value(), "URL=x");
}

struct ListCase {
    const char* text;
    char separator;
    Pairs pairs;
};

TEST(AttrValArray, ReadsTextForms)
{
    // Empty pieces between separators make no pair. In a=x\||y the first bar is quoted and the
    // second separates, giving "x|" and then a pair named "y". Two backslashes before a bar are
    // one backslash and a real separator. A lone backslash at the very end is dropped, so three at
    // the end leave one.
    const ListCase cases[] = {
        {"", '|', {}},
        {"a=1|b=2", '|', {{"a", "1"}, {"b", "2"}}},
        {"a=1||b=2", '|', {{"a", "1"}, {"b", "2"}}},
        {"|a=1|b=2|", '|', {{"a", "1"}, {"b", "2"}}},
        {"||", '|', {}},
        {"a=x\\|y|b=2", '|', {{"a", "x|y"}, {"b", "2"}}},
        {"a=x\\||y|b=2", '|', {{"a", "x|"}, {"y", ""}, {"b", "2"}}},
        {"a=C:\\\\|b=2", '|', {{"a", "C:\\"}, {"b", "2"}}},
        {"a=C:\\dir\\x|b=\\\\\\", '|', {{"a", "C:\\dir\\x"}, {"b", "\\"}}},
        {"a=1|b=tail\\", '|', {{"a", "1"}, {"b", "tail"}}},
        {"a=1\nb=\n", '\n', {{"a", "1"}, {"b", ""}}},
        {"k=v|k=w", '|', {{"k", "v"}, {"k", "w"}}},
        {"a=x|y", '|', {{"a", "x"}, {"y", ""}}},
        {"=1|name", '|', {{"", "1"}, {"name", ""}}},
        {"Type=URL|URL=http://h/p?q=1", '|', {{"Type", "URL"}, {"URL", "http://h/p?q=1"}}},
    };
    for (const ListCase& c : cases) {
        AttrValArray list;
        // Reading has to replace the list, not add to it; this pair would show up in the
        // comparison otherwise.
        list.append(AttrVal(JmStr("stale"), JmStr("pair")));
        list.initFromRep(JmStr(c.text), c.separator);
        EXPECT_EQ(c.pairs, pairsOf(list)) << c.text;
    }
}

TEST(AttrValArray, WritesTextForms)
{
    AttrValArray list = listOf({{"a", "1"}, {"b", ""}});
    // The separator stands between pairs and not after the last one.
    EXPECT_EQ(list.rep('|'), "a=1|b=");
    EXPECT_EQ(list.rep('\n'), "a=1\nb=");
    EXPECT_EQ(AttrValArray().rep('|'), "");
    EXPECT_EQ(listOf({{"only", "v"}}).rep('|'), "only=v");
}

TEST(AttrValArray, RoundTrips)
{
    const Pairs lists[] = {
        {{"a", "1"}, {"b", "2"}, {"c", "3"}},
        {{"", "empty name"}, {"x", ""}},
        {{"Title", "x=y"}, {"Path", "/usr/share/a b"}},
        {{"dup", "1"}, {"dup", "2"}},
        // What plain writing lost: a value ending in backslashes swallowed the next field, one
        // starting with "=" lost it, a separator inside split the pair.
        {{"Title", "list C:\\"}, {"Section", "1"}},
        {{"Browser", "C:\\bin\\\\"}, {"Host", "h"}},
        {{"v", "=x"}, {"w", "==y="}, {"a=b", "c"}},
        {{"sep", "a|b||c|"}, {"nl", "a\nb\n\n"}, {"back", "\\|\\\\|\\"}},
        {{"name\\", "\\"}, {"\\", ""}, {"x", "\\=\\"}},
        {{"|", "|"}, {"=", "="}, {"\\\\", "\\\\"}},
    };
    for (const Pairs& pairs : lists) {
        // Each list is written with both separators, since a bar is plain text in a list separated
        // by newlines and the other way round.
        for (char separator : {'|', '\n'}) {
            AttrValArray written = listOf(pairs);
            AttrValArray read;
            read.initFromRep(written.rep(separator), separator);
            EXPECT_EQ(pairs, pairsOf(read));
        }
    }
}

TEST(AttrValArray, ReadsItsOwnPairText)
{
    AttrValArray list = listOf({{"inner", "a=1|b=2"}});
    // The text being read belongs to an element of the list that is emptied for the result, so it
    // must outlive the old contents.
    list.initFromRep(list[0].value(), '|');
    EXPECT_EQ((Pairs {{"a", "1"}, {"b", "2"}}), pairsOf(list));
}

TEST(AttrValArray, GetValue)
{
    AttrValArray list = listOf({{"Name", "first"}, {"Name", "second"}, {"Empty", ""}});
    EXPECT_EQ(list.getValue(JmStr("Name")), "first");
    // Names match in full and in exact case. A missing name and one with an empty value both give
    // "", so this call cannot tell them apart.
    EXPECT_EQ(list.getValue("name"), "");
    EXPECT_EQ(list.getValue("Nam"), "");
    EXPECT_EQ(list.getValue("Missing"), "");
    EXPECT_EQ(list.getValue("Empty"), "");
}

TEST(AttrValArray, FindMatchesNamesWhateverTheValue)
{
    AttrValArray list = listOf({{"a", "1"}, {"b", "2"}, {"a", "3"}});
    EXPECT_EQ(0, list.find(AttrVal(JmStr("a"), JmStr("other"))));
    // The last argument is the index to start from: from 1 on, the first "a" at index 0 is passed
    // over and the one at 2 is found.
    EXPECT_EQ(2, list.find(AttrVal(JmStr("a"), JmStr("")), 1));
    EXPECT_EQ(-1, list.find(AttrVal(JmStr("c"), JmStr("1"))));
}

TEST(AttrValArray, ListOperations)
{
    AttrValArray list = listOf({{"b", "2"}, {"a", "1"}, {"c", "3"}});
    AttrValArray copied(list);
    list.qsort();
    EXPECT_EQ((Pairs {{"a", "1"}, {"b", "2"}, {"c", "3"}}), pairsOf(list));
    EXPECT_EQ((Pairs {{"b", "2"}, {"a", "1"}, {"c", "3"}}), pairsOf(copied));
    // cut() takes out two pairs from index 1 and returns them, leaving only "a". Inserting them at
    // 0 gives b, c, a, and removing one pair at index 2 drops "a" again.
    AttrValArrayBasic tail = list.cut(1, 2);
    EXPECT_EQ(1u, list.length());
    EXPECT_EQ(tail[1].value(), "3");
    list.insert(tail, 0);
    list.remove(2, 1);
    EXPECT_EQ((Pairs {{"b", "2"}, {"c", "3"}}), pairsOf(list));
    copied = list;
    EXPECT_EQ(pairsOf(list), pairsOf(copied));
    EXPECT_STREQ("ARRAY", list.className());
}

TEST(AttrValArray, IndexPastTheEndFails)
{
    AttrValArray list = listOf({{"a", "1"}});
    // Index 1 is the first one past a list of one pair. The assertion ends the process, which is
    // why the access runs as a death test.
    EXPECT_DEATH(list[1], assertionPattern("index*sizeof(AttrVal) < num", "AttrVal"));
}

} // namespace
