// The request texts the client writes and the event texts it reads.
#include "vordix/watch/DWKMessage.h"

#include "support/WireText.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

// The first group travels in the request text itself, so this part holds the others, led by their
// count: 20, 995, 996 gives " 2 995 996". With one group or none it is empty.
TEST(DWKMessage, GroupPartNamesTheFurtherGroups)
{
    struct Case {
        std::vector<gid_t> groups;
        std::string part;
    };
    for (const Case& c : std::vector<Case> {
             {{}, ""}, {{20}, ""}, {{20, 995}, " 1 995"}, {{20, 995, 996}, " 2 995 996"}}) {
        EXPECT_EQ(c.part, DWKgroupPart(c.groups.data(), (int)c.groups.size()));
    }
}

// The text holds the letter, request number, user, first group and path in that order. A group
// part, when there is one, follows as a second text after the first.
TEST(DWKMessage, WatchRequestCarriesTheGroupPartOnlyWithFurtherGroups)
{
    struct Case {
        char letter;
        std::vector<gid_t> groups;
        std::string message;
    };
    for (const Case& c : std::vector<Case> {
             {'M', {20}, z("M7 1000 20 /usr/lib/x\n")},
             {'W', {20}, z("W7 1000 20 /usr/lib/x\n")},
             {'M', {20, 995, 996}, z("M7 1000 20 /usr/lib/x\n") + z(" 2 995 996")},
             {'M', {}, z("M7 1000 " + std::to_string(getgid()) + " /usr/lib/x\n")},
         }) {
        EXPECT_EQ(c.message, DWKwatchMessage(c.letter, 7, 1000, c.groups.data(),
                                             (int)c.groups.size(), "/usr/lib/x"));
    }
}

// Blanks need no quoting because the path is the last field and runs to the newline. A relative
// path is not made absolute.
TEST(DWKMessage, PathIsSentAsGiven)
{
    gid_t g = 5;
    EXPECT_EQ(z("M1 0 5 relative/dir with blanks\n"),
              DWKwatchMessage('M', 1, 0, &g, 1, "relative/dir with blanks"));
}

// The second part also carries the depth and the mask, so it is needed even without further
// groups. It then begins with a plain 0 for their count, "0 2 *.c", and otherwise with the group
// part, " 2 995 996 2 *.c".
TEST(DWKMessage, CollectionRequestAlwaysHasASecondPart)
{
    gid_t one[] = {20};
    gid_t three[] = {20, 995, 996};
    EXPECT_EQ(z("F3 1000 20 /d\n") + z("0 2 *.c\n"),
              DWKcollectionMessage(3, 1000, one, 1, "/d", 2, "*.c"));
    EXPECT_EQ(z("F3 1000 20 /d\n") + z(" 2 995 996 2 *.c\n"),
              DWKcollectionMessage(3, 1000, three, 3, "/d", 2, "*.c"));
}

// The three requests on an existing watch differ by their letter alone. Opening uses number 0 and
// adds the client's name.
TEST(DWKMessage, ShortRequests)
{
    EXPECT_EQ(z("S4 1000 100\n"), DWKrequestMessage('S', 4, 1000, 100));
    EXPECT_EQ(z("U4 1000 100\n"), DWKrequestMessage('U', 4, 1000, 100));
    EXPECT_EQ(z("C4 1000 100\n"), DWKrequestMessage('C', 4, 1000, 100));
    EXPECT_EQ(z("N0 1000 100 vordix\n"), DWKopenMessage(1000, 100, "vordix"));
}

// A "c" event has one word to skip before the name, so in "c9 nameless" the only word is skipped
// and the name is empty. The other letters take everything after the first blank, blanks included.
// An empty text gives a zero letter and number 0.
TEST(DWKMessage, EventTextsAreTakenApart)
{
    struct Case {
        std::string text;
        char letter;
        int reqnum;
        std::string name;
    };
    // The word to skip has no fixed length, and one of 150 characters must be passed over whole.
    std::string longWord(150, 'w');
    for (const Case& c : std::vector<Case> {
             {z("c7 info /dir/file\n"), 'c', 7, "/dir/file"},
             {z("F12 new file\n"), 'F', 12, "new file"},
             {z("P3 /dir\n"), 'P', 3, "/dir"},
             {z("G3\n"), 'G', 3, ""},
             {z("c9 " + longWord + " name\n"), 'c', 9, "name"},
             {z("c9 nameless\n"), 'c', 9, ""},
             {z("A5 \n"), 'A', 5, ""},
             {"", '\0', 0, ""},
         }) {
        SCOPED_TRACE(c.text);
        DWKEventText ev = DWKparseEvent(c.text.data(), c.text.size());
        EXPECT_EQ(c.letter, ev.letter);
        EXPECT_EQ(c.reqnum, ev.reqnum);
        EXPECT_EQ(c.name, ev.name);
    }
}

TEST(DWKMessage, EventWithoutTerminatorIsReadOnlyToItsLength)
{
    std::string text = "e1 " + std::string(1500, 'n');
    // The text is 1503 characters long and has no newline or zero byte within the 1024 given. The
    // parser must stop at the length: 1024 less the three of "e1 " leaves 1021.
    DWKEventText ev = DWKparseEvent(text.data(), 1024);
    EXPECT_EQ(std::string(1021, 'n'), ev.name);
}

} // namespace
