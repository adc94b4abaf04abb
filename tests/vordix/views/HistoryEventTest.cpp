/*
 * Checks how a history event turns its kind, number and words into text, who frees the state
 * attached to it, and how a sorted array orders events. The cases build word arrays with wordsOf,
 * wrap them in events and compare the resulting strings, signs or pointers. Ownership is watched
 * from outside through a counter raised by the state's destructor, so an early, missing or
 * repeated deletion shows as a wrong number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vordix/models/HistoryArray.h"
#include "vordix/models/HistoryEvent.h"
#include "vordix/models/HistoryModel.h"
#include "vordix/controller/VordState.h"

namespace {

JmStrArray wordsOf(const std::vector<const char*>& words)
{
    JmStrArray a;
    for (const char* w : words)
        a.append(JmStr(w));
    return a;
}

// A state that counts its deletions.
struct CountedState : VordState {
    // The counter is borrowed, so it must outlive every event copy that holds this state; the
    // tests declare it before the history for that reason.
    explicit CountedState(int* deleted) : deleted(deleted) { }
    ~CountedState() override { ++*deleted; }
    int* deleted;
};

TEST(HistoryEventTest, DescriptionsOfEveryKind)
{
    // For index and tree events the first word is an id that neither text shows. A tree keeps up
    // to four texts whole; with more, the first two and last two stay around "...", so a, b, c, d,
    // e gives a/b/.../d/e.
    struct Case {
        const char* name;
        HistoryEvent::EventType kind;
        std::vector<const char*> words;
        int number;
        const char* withHeading;
        const char* plain;
    } cases[] = {
        {"how-do-i",
         HistoryEvent::HowToEvent,
         {"print", "a file"},
         3,
         "[3] How Do I: print/a file",
         "print/a file"},
        {"index drops its id",
         HistoryEvent::IndexEvent,
         {"i42", "printers", "setup"},
         7,
         "[7] Index: printers/setup",
         "printers/setup"},
        {"search",
         HistoryEvent::SearchEvent,
         {"printer setup"},
         12,
         "[12] Search: printer setup",
         "printer setup"},
        {"narrowing", HistoryEvent::NarrowEvent, {"laser"}, 2, "[2]   -- Narrow: laser", "laser"},
        {"tree of four texts is whole",
         HistoryEvent::TreeEvent,
         {"t9", "a", "b", "c", "d"},
         1,
         "[1] Tree: a/b/c/d",
         "a/b/c/d"},
        {"tree of five texts is cut",
         HistoryEvent::TreeEvent,
         {"t9", "a", "b", "c", "d", "e"},
         4,
         "[4] Tree: a/b/.../d/e",
         "a/b/.../d/e"},
        {"tree six levels down",
         HistoryEvent::TreeEvent,
         {"t1", "top", "two", "three", "four", "five", "six"},
         9,
         "[9] Tree: top/two/.../five/six",
         "top/two/.../five/six"},
        {"no kind has no label", HistoryEvent::NoEvent, {"x"}, 0, "[0] x", "x"},
        {"index without words", HistoryEvent::IndexEvent, {}, 0, "[0] Index: ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryEvent event(c.kind, wordsOf(c.words), c.number, nullptr);
        EXPECT_STREQ(event.description(1), c.withHeading);
        EXPECT_STREQ(event.description(0), c.plain);
    }
}

TEST(HistoryEventTest, FullPathKeepsEveryTextButTheId)
{
    // The same five texts that description cuts come back whole here, while the id t9 is still
    // dropped.
    HistoryEvent tree(HistoryEvent::TreeEvent, wordsOf({"t9", "a", "b", "c", "d", "e"}), 1,
                      nullptr);
    EXPECT_STREQ(tree.fullPathDesc(), "a/b/c/d/e");
    HistoryEvent howTo(HistoryEvent::HowToEvent, wordsOf({"print", "a file"}), 1, nullptr);
    EXPECT_STREQ(howTo.fullPathDesc(), "print/a file");
}

TEST(HistoryEventTest, ADefaultEventIsEmpty)
{
    HistoryEvent event;
    EXPECT_EQ(event.kind(), HistoryEvent::NoEvent);
    EXPECT_EQ(event.words().length(), 0u);
    EXPECT_EQ(event.number(), 0);
    EXPECT_EQ(event.state(), nullptr);
}

TEST(HistoryEventTest, CopiesShareTheStateAndTheLastCopyDeletesIt)
{
    int deleted = 0;
    CountedState* state = new CountedState(&deleted);
    {
        HistoryModel history;
        {
            HistoryEvent event(HistoryEvent::TreeEvent, wordsOf({"t1", "a"}), 5, state);
            history.add(event);
            HistoryEvent copy(event);
            EXPECT_EQ(copy.state(), state);
        }
        // Both local events are gone by now, so the copy inside the history is what keeps the
        // state alive.
        EXPECT_EQ(deleted, 0);
        // Growing the history moves the events; the state stays with them.
        for (int i = 0; i < 100; i++)
            history.add(HistoryEvent(HistoryEvent::SearchEvent, wordsOf({"x"}), i, nullptr));
        EXPECT_EQ(history.event(0).state(), state);
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 1);
}

TEST(HistoryEventTest, ClearingTheHistoryReleasesTheStates)
{
    int deleted = 0;
    HistoryModel history;
    history.add(
        HistoryEvent(HistoryEvent::TreeEvent, wordsOf({"t1"}), 1, new CountedState(&deleted)));
    history.add(
        HistoryEvent(HistoryEvent::SearchEvent, wordsOf({"q"}), 1, new CountedState(&deleted)));
    EXPECT_EQ(history.numEvents(), 2);
    history.clear();
    EXPECT_EQ(history.numEvents(), 0);
    // Counted while the history still exists, so the deletions come from clear and not from its
    // destructor.
    EXPECT_EQ(deleted, 2);
}

TEST(HistoryEventTest, SortingOrdersByTheJoinedWords)
{
    HistoryArray events;
    for (auto words :
         {wordsOf({"a1", "printers"}), wordsOf({"z9", "disks", "setup"}), wordsOf({"m5", "disks"})})
        events.append(HistoryEvent(HistoryEvent::IndexEvent, words, 0, nullptr));
    // Ordering by id would put a1 (printers) first; the expected order shows that the ids take no
    // part.
    events.qsort();
    std::vector<std::string> order;
    for (unsigned int i = 0; i < events.length(); i++)
        order.push_back(std::string(events[i].description(0)));
    EXPECT_EQ(order, (std::vector<std::string> {"disks", "disks/setup", "printers"}));
    EXPECT_LT(events[0].compare(&events[1]), 0);
    EXPECT_EQ(events[1].compare(&events[1]), 0);
    EXPECT_GT(events[2].compare(&events[0]), 0);
}

TEST(HistoryEventTest, AnIndexOutsideTheHistoryFailsItsAssertion)
{
    // The block runs in a child process, so its abort does not end the test run. The pattern is a
    // regular expression, hence the escaped star and parentheses. With one event stored, 1 is the
    // first index past the end.
    EXPECT_DEATH(
        {
            HistoryModel history;
            history.add(HistoryEvent());
            (void)history.event(1);
        },
        "index\\*sizeof\\(HistoryEvent\\) < num, file HistoryModel");
    EXPECT_DEATH((void)HistoryModel().event(-1), "HistoryModel");
}

} // namespace
