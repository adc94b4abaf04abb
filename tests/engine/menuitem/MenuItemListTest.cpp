// The menu model headless, through an observer that records every hook and can refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/menuitem/MenuItemList.h"

namespace {

// Drives the menu item list without a display: a subclass overrides its hooks, logs each call in
// the order it comes and answers with numbers the test sets. The tests add and remove items and
// ask for separators, then compare the log and the order read back through the list's own cursor.
// A separator asked for stays pending until an item follows it, so many cases turn on when it
// becomes an item of its own. Result codes are compared as plain numbers, and a refusal from a
// hook must come back to the caller.
class Recorder : public MenuItemList {
public:
    int handleItemNameChange(MenuItem* item, const char* name) override
    {
        // Logs both the new name and the item's current one, so "name renamed renamed" proves that
        // the item already has its new name when the hook runs.
        log.push_back("name " + std::string(name) + " " + label(item));
        return answer;
    }
    int handleItemStateChange(MenuItem* item, MenuItemState state) override
    {
        log.push_back("state " + std::to_string(state) + " " + label(item));
        return answer;
    }
    int handleItemAdd(MenuItem* item) override
    {
        log.push_back("add " + label(item));
        // The item's own address serves as its internal representation, which lets a test look an
        // item up by passing the item itself.
        item->internalRep = item;
        return 0;
    }
    int handleItemRemove(MenuItem* item) override
    {
        log.push_back("remove " + label(item));
        return refuseRemove;
    }
    int initMenu() override
    {
        log.push_back("init");
        return refuseInit;
    }

    // A separator is an item with a null name, and a null pointer must not reach std::string.
    static std::string label(MenuItem* item) { return item->name ? item->name : "|"; }
    // The items in order: names, "|" for a separator; a trailing "|?" for a pending one.
    std::string shape()
    {
        std::string out;
        MenuItem* item = nullptr;
        // The cursor belongs to the list, so it must be rewound first; calling shape() inside
        // another walk would move that walk's place.
        startSeq();
        while (nextSeq(&item))
            out += label(item) + " ";
        if (separatorPending)
            out += "|? ";
        return out;
    }
    MenuItem* add(const char* name, MenuItemType type = MENU_ITEM_COMMAND)
    {
        // Starts from a junk address, so the pointer handed back is known to come from the add and
        // not from an initial null.
        MenuItem* item = reinterpret_cast<MenuItem*>(1);
        EXPECT_EQ(addMenuItem(&item, name, type, nullptr, nullptr), 0);
        return item;
    }

    std::vector<std::string> log;
    int answer = 0, refuseRemove = 0, refuseInit = 0;
};

} // namespace

// Each case builds a list from a script (a name adds an item, "|" asks for a separator, "-x"
// removes item x) and checks the items' order and the pending flag.
TEST(MenuItemList, SeparatorsStayBetweenItems)
{
    // A separator needs an item on both sides. In "a | b -a" it would lead the list, so it goes
    // and "b " is left; in "a | b -b" it would trail, so it turns pending again, and a later "c"
    // brings it back as "a | c ".
    struct Case {
        std::vector<std::string> script;
        const char* shape;
    } cases[] = {
        {{"|", "|", "a"}, "a "},
        {{"a", "|", "|", "b"}, "a | b "},
        {{"a", "|"}, "a |? "},
        {{"a", "|", "b", "-b"}, "a |? "},
        {{"a", "|", "b", "-b", "c"}, "a | c "},
        {{"a", "|", "b", "-a"}, "b "},
        {{"a", "|", "b", "|", "c", "-b"}, "a | c "},
        {{"a", "b", "|", "c", "-b"}, "a | c "},
        {{"a", "|", "b", "-b", "-a"}, ""},
        {{"a", "-a", "|", "b"}, "b "},
    };
    for (const Case& c : cases) {
        Recorder list;
        std::string context;
        for (const std::string& step : c.script) {
            // Collects the steps run so far, so a failure shows the script up to the step that
            // broke.
            context += step + " ";
            if (step == "|") {
                EXPECT_EQ(list.addSeparator(), 0);
            } else if (step[0] == '-') {
                MenuItem* item = nullptr;
                list.startSeq();
                // The null test comes first because separators have no name to compare; the walk
                // passes over them to the named item.
                while (list.nextSeq(&item) && (!item->name || step.substr(1) != item->name))
                    ;
                ASSERT_TRUE(item && item->name) << context;
                EXPECT_EQ(list.removeMenuItem(item), 0) << context;
            } else {
                list.add(step.c_str());
            }
        }
        EXPECT_EQ(list.shape(), c.shape) << context;
    }
}

TEST(MenuItemList, HooksRunInOrderAndInitMenuOnEachFirstItem)
{
    Recorder list;
    MenuItem* one = list.add("one");
    list.addSeparator();
    MenuItem* two = list.add("two");
    EXPECT_EQ(list.removeMenuItem(two), 0);
    EXPECT_EQ(list.removeMenuItem(one), 0);
    list.add("three");
    // The separator is added only when "two" arrives, and removing "two" takes the separator out
    // before the item itself. Emptying the list makes the next add call initMenu again.
    EXPECT_EQ(list.log,
              (std::vector<std::string> {"init", "add one", "add |", "add two", "remove |",
                                         "remove two", "remove one", "init", "add three"}));
}

TEST(MenuItemList, AddingASeparatorTypeOnlyAsksForOne)
{
    Recorder list;
    MenuItem* out = reinterpret_cast<MenuItem*>(1);
    EXPECT_EQ(list.addMenuItem(&out, "x", MENU_ITEM_SEPARATOR, nullptr, nullptr), 0);
    EXPECT_EQ(out, nullptr);
    list.add("a");
    EXPECT_EQ(list.addMenuItem(&out, "y", MENU_ITEM_SEPARATOR, nullptr, nullptr), 0);
    EXPECT_EQ(out, nullptr);
    list.add("b");
    EXPECT_EQ(list.shape(), "a | b ");
}

TEST(MenuItemList, StateChangesAndTheCheckedBit)
{
    Recorder list;
    MenuItem* plain = list.add("plain");
    MenuItem* toggle = list.add("toggle", MENU_ITEM_CHECKABLE);
    EXPECT_EQ(plain->state, MENU_ITEM_ENABLED);
    list.log.clear();

    // An item that is not checkable refuses the checked bit before the hook is asked: its state
    // stays and the log below has no line for it.
    EXPECT_EQ(plain->setState(MENU_ITEM_CHECKED, 1), 170);
    EXPECT_EQ(plain->state, MENU_ITEM_ENABLED);
    EXPECT_EQ(plain->setState(MENU_ITEM_ENABLED, 0), 0);
    EXPECT_EQ(plain->state, 0u);
    EXPECT_EQ(toggle->setState(MENU_ITEM_CHECKED, 1), 0);
    EXPECT_EQ(toggle->state, MENU_ITEM_ENABLED | MENU_ITEM_CHECKED);
    list.answer = 9;
    EXPECT_EQ(toggle->setState(MENU_ITEM_CHECKED, 0), 9); // the observer's answer
    // The observer's 9 is returned, yet the new name is kept: this answer reports and does not
    // undo.
    EXPECT_EQ(toggle->setName("renamed"), 9);
    EXPECT_STREQ(toggle->name, "renamed");
    EXPECT_EQ(list.log, (std::vector<std::string> {"state 0 plain", "state 3 toggle",
                                                   "state 1 toggle", "name renamed renamed"}));
}

TEST(MenuItemList, CallbackGetsTheListsClientData)
{
    struct Seen {
        void* clientData;
        MenuItem* item;
        void* userData;
    } seen = {};
    // A lambda without captures becomes a plain function pointer, so it can reach the local record
    // only through a static.
    static Seen* target;
    target = &seen;
    Recorder list;
    int owner = 0, mine = 0;
    list.clientData = &owner;
    MenuItem* item = nullptr;
    ASSERT_EQ(list.addMenuItem(
                  &item, "go", MENU_ITEM_COMMAND,
                  [](void* c, MenuItem* i, void* u) {
                      *target = {c, i, u};
                  },
                  &mine),
              0);
    EXPECT_EQ(item->callCallback(), 0);
    EXPECT_EQ(seen.clientData, &owner);
    EXPECT_EQ(seen.item, item);
    EXPECT_EQ(seen.userData, &mine);
}

TEST(MenuItemList, QueriesOnANeverUsedList)
{
    Recorder list;
    MenuItem* out = reinterpret_cast<MenuItem*>(1);
    int pos = 7;
    EXPECT_EQ(list.inqNumItems(), 0);
    EXPECT_EQ(list.getMenuItemFromInternalRep(&out, nullptr), 14);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(list.inqPosition(&pos, nullptr), 14);
    EXPECT_EQ(list.removeMenuItem(nullptr), 150);
    list.startSeq();
    EXPECT_FALSE(list.nextSeq(&out));
}

TEST(MenuItemList, PositionsAndLookupsCountSeparators)
{
    Recorder list;
    MenuItem* a = list.add("a");
    list.addSeparator();
    MenuItem* b = list.add("b");
    int pos = 0;
    EXPECT_EQ(list.inqNumItems(), 3);
    EXPECT_EQ(list.inqPosition(&pos, b), 0);
    // Positions count from 1 and separators take a place: a is 1, the separator 2, b 3.
    EXPECT_EQ(pos, 3);
    // Built by hand for this list but never added, so lookups must fail by membership, not by a
    // null pointer.
    MenuItem stranger("s", MENU_ITEM_COMMAND, nullptr, nullptr, &list);
    EXPECT_EQ(list.inqPosition(&pos, &stranger), 3);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(list.removeMenuItem(&stranger), 1);
    MenuItem* found = nullptr;
    EXPECT_EQ(list.getMenuItemFromInternalRep(&found, a), 0);
    EXPECT_EQ(found, a);
    EXPECT_EQ(list.getMenuItemFromInternalRep(&found, &stranger), 3);
    list.startSeq();
    EXPECT_FALSE(list.nextSeq(nullptr));
}

TEST(MenuItemList, RefusalsLeaveTheListAsItWas)
{
    Recorder list;
    list.refuseInit = 150;
    MenuItem* out = reinterpret_cast<MenuItem*>(1);
    // The refusal comes before anything is stored, so the count stays 0 and the out pointer is
    // cleared.
    EXPECT_EQ(list.addMenuItem(&out, "a", MENU_ITEM_COMMAND, nullptr, nullptr), 150);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(list.inqNumItems(), 0);

    list.refuseInit = 0;
    MenuItem* a = list.add("a");
    list.addSeparator();
    MenuItem* b = list.add("b");
    list.refuseRemove = 7;
    EXPECT_EQ(list.removeMenuItem(b), 7); // stops at the separator's refusal
    EXPECT_EQ(list.shape(), "a | b ");
    list.refuseRemove = 0;
    EXPECT_EQ(list.removeMenuItem(a), 0);
    EXPECT_EQ(list.shape(), "b ");
}
