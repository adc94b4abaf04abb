/*
 * Follows topic-tree text from single lines to a whole model and back: how a line splits into its
 * fields, how levels become parents and children, and how the displayed marks turn into a
 * TreeState and its text. Whole-tree tests feed init a joined text and read the result back as one
 * short string, shape for the structure and displayedIds for the visible nodes, so a single
 * comparison covers the tree. The marks live in the nodes, so within a test each step starts from
 * what the step before left behind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vordix/models/JmTreeModel.h"
#include "vordix/models/TreeState.h"

namespace {

std::vector<std::string> refsOf(const JmTreeNode* n)
{
    std::vector<std::string> out;
    for (int i = 0; i < n->numInfoLocs(); i++)
        out.push_back(static_cast<const char*>(n->infoLoc(i)));
    return out;
}

std::string str(const JmStr& s)
{
    return static_cast<const char*>(s);
}

struct LineCase {
    const char* line;
    int level;
    const char* id;
    const char* data;
    const char* label;
    std::vector<std::string> refs;
};

class NodeLineTest : public testing::TestWithParam<LineCase> { };

TEST_P(NodeLineTest, ReadsFields)
{
    const LineCase& c = GetParam();
    JmTreeNode n;
    // The index comes from the caller and not from the line; 7 is used as no case has that level,
    // so the two can't be mixed up unnoticed.
    n.init(JmStr(c.line), 7);
    EXPECT_EQ(n.index(), 7);
    EXPECT_EQ(n.level(), c.level);
    EXPECT_EQ(str(n.id()), c.id);
    EXPECT_EQ(str(n.nData()), c.data);
    EXPECT_EQ(str(n.label()), c.label);
    EXPECT_EQ(refsOf(&n), c.refs);
    EXPECT_FALSE(n.displayed() || n.selected() || n.highlighted());
}

// Two bars in a row act as one separator, so "1|a||Label" puts Label in the data field; a field of
// a single blank is what keeps data empty and leaves Label as the label. Other blanks around a
// field stay part of it. References are split at runs of blanks, but a field that starts with a
// blank gives none, and a bar among them is kept, as in "x|y". A level may have leading blanks and
// a sign, is 0 when it is no number, and stops at INT32_MAX when too large. A line that starts
// with a bar is empty throughout.
INSTANTIATE_TEST_SUITE_P(
    Lines, NodeLineTest,
    testing::Values(LineCase {"2|print.queue| |Managing the print queue|c201 c202",
                              2,
                              "print.queue",
                              "",
                              "Managing the print queue",
                              {"c201", "c202"}},
                    LineCase {"1|a||Label", 1, "a", "Label", "", {}},
                    LineCase {"1|a| |Label", 1, "a", "", "Label", {}},
                    LineCase {"1|a|q|Printers|c1   c2", 1, "a", "q", "Printers", {"c1", "c2"}},
                    LineCase {"1|a|q|Printers| c1", 1, "a", "q", "Printers", {}},
                    LineCase {"1|a|q|P|x|y c3 ", 1, "a", "q", "P", {"x|y", "c3"}},
                    LineCase {"3|x", 3, "x", "", "", {}}, LineCase {"|a|b|c|d", 0, "", "", "", {}},
                    LineCase {"  -4|a", -4, "a", "", "", {}},
                    LineCase {"+5x|a", 5, "a", "", "", {}}, LineCase {"top|a", 0, "a", "", "", {}},
                    LineCase {"99999999999|a", INT32_MAX, "a", "", "", {}},
                    LineCase {"1| a | b | c ", 1, " a ", " b ", " c ", {}}));

// Builds a model from lines joined by newlines.
std::unique_ptr<JmTreeModel> modelOf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    auto m = std::make_unique<JmTreeModel>();
    m->init(text.c_str());
    return m;
}

// The shape of a subtree as "id(child child ...)".
std::string shape(const JmTreeNode* n)
{
    // A leaf is just its id, and an empty id prints as nothing, which is why a root r with a
    // nameless child and a reads "r( a)".
    std::string s = str(n->id());
    if (n->numImmediateChildren()) {
        s += "(";
        for (int i = 0; i < n->numImmediateChildren(); i++)
            s += (i ? " " : "") + shape(n->children(i));
        s += ")";
    }
    return s;
}

struct ShapeCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    std::vector<std::string> lines;
    const char* shape;
};

class TreeShapeTest : public testing::TestWithParam<ShapeCase> { };

TEST_P(TreeShapeTest, PlacesLinesByLevel)
{
    const ShapeCase& c = GetParam();
    auto m = modelOf(c.lines);
    // The root is dereferenced next, so a missing one has to end the test here.
    ASSERT_NE(m->root(), nullptr);
    EXPECT_EQ(shape(m->root()), c.shape);
    // No case has a blank line, so each line must have become one node, however odd its level.
    EXPECT_EQ(m->numNodes(), static_cast<int>(c.lines.size()));
    for (int i = 0; i < m->numNodes(); i++) {
        ASSERT_NE(m->find(i), nullptr);
        EXPECT_EQ(m->find(i)->index(), i);
        // A node is never its own ancestor.
        for (JmTreeNode* up = m->find(i)->parent(); up; up = up->parent())
            EXPECT_NE(up, m->find(i));
    }
}

// The first line is the root whatever its level says. Later lines with a level below 1 are taken
// as level 1, and a level that jumps too far is cut to one below the line before it: after r and
// a, "5|z" lands at depth 2 under a, and "9|y" at depth 3 under z. The cut depth is the one that
// counts afterwards, so in JumpThenBack "2|b" becomes a sibling of z and not its parent.
INSTANTIATE_TEST_SUITE_P(
    Levels, TreeShapeTest,
    testing::Values(
        ShapeCase {"WellFormed", {"0|r", "1|a", "2|a1", "2|a2", "1|b"}, "r(a(a1 a2) b)"},
        ShapeCase {"BackToRoot", {"0|r", "1|a", "2|b", "3|c", "1|d"}, "r(a(b(c)) d)"},
        ShapeCase {"RootLevelIgnored", {"7|r", "1|a"}, "r(a)"},
        ShapeCase {"NegativeRootLevel", {"-3|r", "1|a"}, "r(a)"},
        // Malformed levels hang under the deepest node they can reach.
        ShapeCase {"LevelZeroUnderRoot", {"0|r", "1|a", "2|b", "0|z"}, "r(a(b) z)"},
        ShapeCase {"NegativeUnderRoot", {"0|r", "1|a", "-5|z"}, "r(a z)"},
        ShapeCase {"JumpUnderDeepest", {"0|r", "1|a", "5|z", "9|y"}, "r(a(z(y)))"},
        ShapeCase {"JumpThenBack", {"0|r", "1|a", "4|z", "2|b"}, "r(a(z b))"},
        ShapeCase {"HugeLevel", {"0|r", "2147483647|z"}, "r(z)"},
        ShapeCase {"EmptyFirstField", {"0|r", "|z", "1|a"}, "r( a)"}),
    [](const testing::TestParamInfo<ShapeCase>& i) { return std::string(i.param.name); });

TEST(JmTreeModelTest, EmptyTextGivesNoRoot)
{
    // Blank lines alone are the same as no text at all: the model then has no root, and lookups
    // and states must still work.
    for (const char* text : {"", "\n\n\n"}) {
        JmTreeModel m;
        m.init(text);
        EXPECT_EQ(m.root(), nullptr);
        EXPECT_EQ(m.numNodes(), 0);
        EXPECT_EQ(m.find(0), nullptr);
        EXPECT_EQ(m.findId(JmStr("a")), nullptr);
        // The caller owns the state that curState returns, even an empty one, hence the
        // unique_ptr.
        std::unique_ptr<TreeState> s(m.curState());
        EXPECT_EQ(s->nodes.length(), 0u);
        m.setState(s.get());
        EXPECT_EQ(m.root(), nullptr);
    }
}

TEST(JmTreeModelTest, BlankLinesVanishAndRootIsDisplayed)
{
    JmTreeModel m;
    // Blank lines use up no index: with four of them in the text, r is still node 0 and a node 1.
    m.init("\n\n0|r\n\n\n1|a\n");
    ASSERT_EQ(m.numNodes(), 2);
    EXPECT_TRUE(m.root()->displayed());
    EXPECT_FALSE(m.find(1)->displayed());
    // Indexes past either end give null.
    EXPECT_EQ(m.find(2), nullptr);
    EXPECT_EQ(m.find(-1), nullptr);
}

TEST(JmTreeModelTest, FindIdGivesTheEarlierOfTwoLines)
{
    auto m = modelOf({"0|r", "1|dup|q|First", "1|b", "2|dup|q|Second"});
    // Marking the later duplicate shown and selected must not make the lookup prefer it; the order
    // of the lines decides.
    m->find(3)->setNodeDisplayed(1);
    m->find(3)->setSelected(1);
    JmTreeNode* n = m->findId(JmStr("dup"));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->index(), 1);
    // An id matches only in full and in the same case.
    EXPECT_EQ(m->findId(JmStr("DUP")), nullptr);
    EXPECT_EQ(m->findId(JmStr("du")), nullptr);
    EXPECT_EQ(m->findId(JmStr("r")), m->root());
}

// The tree of the display examples: root, A (A1, A2), B, D.
class DisplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        m = modelOf({"0|R|q|Root", "1|A|q|Alpha|c1", "2|A1|q|One|c2", "2|A2|q|Two|c1", "1|B|q|Beta",
                     "1|D|q|Delta|c4 c5"});
    }
    // Gives null for an id that SetUp does not list, and the tests use the result unchecked.
    JmTreeNode* n(const char* id) { return m->findId(JmStr(id)); }
    std::string displayedIds()
    {
        std::string s;
        for (int i = 0; i < m->numNodes(); i++)
            if (m->find(i)->displayed())
                s += (s.empty() ? "" : " ") + str(m->find(i)->id());
        return s;
    }
    // Marks the three nodes one by one, because setNodeDisplayed leaves children alone, whereas
    // setDisplayed also reaches the nodes below.
    void showFirstLevel()
    {
        for (const char* id : {"A", "B", "D"})
            n(id)->setNodeDisplayed(1);
    }
    std::unique_ptr<JmTreeModel> m;
};

TEST_F(DisplayTest, CurStateListsTheEndsOfOpenPaths)
{
    showFirstLevel();
    n("A1")->setNodeDisplayed(1);
    n("A2")->setNodeDisplayed(1);
    std::unique_ptr<TreeState> s(m->curState());
    // A is displayed too but left out, since its displayed children already imply it; B and D have
    // none and stand for themselves.
    EXPECT_EQ(str(s->rep()), "A1;A2;B;D");
}

TEST_F(DisplayTest, RootAloneIsItsOwnState)
{
    std::unique_ptr<TreeState> s(m->curState());
    EXPECT_EQ(str(s->rep()), "R");
}

TEST_F(DisplayTest, InitFromRepSkipsEmptyAndUnknownPieces)
{
    TreeState s;
    s.initFromRep(JmStr(";;A1;;Z9;B;"), m.get());
    EXPECT_EQ(str(s.rep()), "A1;B");
    // A second call replaces the earlier nodes, and a node named twice is kept twice.
    s.initFromRep(JmStr("B;B"), m.get());
    EXPECT_EQ(str(s.rep()), "B;B");
    s.initFromRep(JmStr(""), m.get());
    EXPECT_EQ(s.nodes.length(), 0u);
    EXPECT_EQ(str(s.rep()), "");
}

TEST_F(DisplayTest, SetStateOpensThePathToEachListedNode)
{
    // Showing a node also shows its ancestors and the siblings at each step: A1 brings in A with B
    // and D, and A2 beside itself. Naming A stops at the first level, and a text without a known
    // id leaves the root alone.
    struct {
        const char* rep;
        const char* shown;
    } cases[] = {
        {"A1", "R A A1 A2 B D"},   {"", "R"}, {"Z9", "R"}, {"A", "R A B D"},
        {"B;A2", "R A A1 A2 B D"},
    };
    for (auto& c : cases) {
        // Opens A's branch before each case, so that the result also proves that setState closes
        // what the new state does not call for.
        n("A")->setDisplayed(1);
        TreeState s;
        s.initFromRep(JmStr(c.rep), m.get());
        m->setState(&s);
        EXPECT_EQ(displayedIds(), c.shown) << c.rep;
    }
}

TEST_F(DisplayTest, StateTextRoundTrips)
{
    showFirstLevel();
    n("A")->setDisplayed(1); // A1 and A2 shown
    std::unique_ptr<TreeState> saved(m->curState());
    std::string before = displayedIds();
    // A null state closes everything below the root, so only the saved text can bring the display
    // back.
    m->setState(nullptr);
    EXPECT_EQ(displayedIds(), "R");
    TreeState s;
    s.initFromRep(saved->rep(), m.get());
    m->setState(&s);
    EXPECT_EQ(displayedIds(), before);
}

TEST_F(DisplayTest, RootKeepsItsDisplayedMark)
{
    showFirstLevel();
    m->root()->setDisplayed(0);
    EXPECT_EQ(displayedIds(), "R");
}

TEST_F(DisplayTest, DisplayedChildCount)
{
    int leaf = 0;
    n("D")->setNodeDisplayed(1);
    // The count includes the node itself, hence 1 for a displayed leaf, 0 for a hidden one, and 4
    // for the root with A, B and D.
    n("D")->numDisplayedChildren(&leaf);
    EXPECT_EQ(leaf, 1);
    int hidden = 0;
    n("A1")->numDisplayedChildren(&hidden);
    EXPECT_EQ(hidden, 0);
    showFirstLevel();
    int root = 0;
    m->root()->numDisplayedChildren(&root);
    EXPECT_EQ(root, 4);
}

TEST_F(DisplayTest, SelectionAndHighlightMarks)
{
    showFirstLevel();
    n("A1")->setSelected(1);
    // A1 is hidden, so it does not count as a selected child.
    EXPECT_FALSE(m->root()->anyChildrenSelected());
    n("A1")->setNodeDisplayed(1);
    EXPECT_TRUE(m->root()->anyChildrenSelected());
    EXPECT_TRUE(n("A")->anyChildrenSelected());
    // A selected node does not count among its own children.
    EXPECT_FALSE(n("A1")->anyChildrenSelected());
    m->root()->setAllSelected(0);
    EXPECT_FALSE(m->root()->anyChildrenSelected());

    // A highlight counts on a hidden node too: A2 is not displayed here, and A still reports it.
    n("A2")->setHighlighted(1);
    EXPECT_TRUE(n("A")->descendantHighlighted());
    EXPECT_FALSE(n("A2")->descendantHighlighted());
    m->root()->setAllHighlighted(0);
    EXPECT_FALSE(m->root()->descendantHighlighted());
}

TEST_F(DisplayTest, SubtreeReferenceCounts)
{
    // A reference is counted each time it is listed: c1 on A and on A2 counts twice, so A has 1 +
    // 1 + 1 = 3, and c4 and c5 on D make 5 for the root.
    EXPECT_EQ(m->root()->numSubtreeInfoLocs(), 5);
    EXPECT_EQ(n("A")->numSubtreeInfoLocs(), 3);
    EXPECT_EQ(n("B")->numSubtreeInfoLocs(), 0);
}

// A large tree: 20,000 nodes, half of them in a wide shape of four levels and the other half
// one chain of nested topics, ten thousand deep.
TEST(JmTreeModelLargeTest, TwentyThousandNodes)
{
    std::string text = "0|root| |Root\n";
    int lines = 1;
    for (int a = 0; a < 10 && lines < 20000; a++) {
        text += "1|a" + std::to_string(a) + "| |A|r" + std::to_string(a) + "\n";
        lines++;
        for (int b = 0; b < 30 && lines < 20000; b++) {
            std::string bid = "a" + std::to_string(a) + "b" + std::to_string(b);
            text += "2|" + bid + "| |B\n";
            lines++;
            for (int c = 0; c < 32 && lines < 20000; c++, lines++)
                text += "3|" + bid + "c" + std::to_string(c) + "| |C|x y\n";
        }
    }
    // The wide part takes 1 + 10 * (1 + 30 * (1 + 32)) = 9911 lines, which leaves 10089 for the
    // chain. Its first topic has level 1, so the chain hangs under the root beside a0 to a9.
    const int chain = 20000 - lines;
    for (int d = 1; d <= chain; d++, lines++)
        text += std::to_string(d) + "|deep" + std::to_string(d) + "| |D\n";
    ASSERT_EQ(lines, 20000);

    JmTreeModel m;
    m.init(text.c_str());
    ASSERT_EQ(m.numNodes(), 20000);
    for (int i = 0; i < m.numNodes(); i += 997) {
        JmTreeNode* n = m.find(i);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(m.findId(n->id()), n);
    }
    JmTreeNode* last = m.findId(JmStr(("deep" + std::to_string(chain)).c_str()));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->index(), 19999);
    EXPECT_EQ(m.findId(JmStr("a9b29c31"))->parent(), m.findId(JmStr("a9b29")));

    // Open everything, then round-trip the state through its text.
    m.root()->setDisplayed(1);
    std::unique_ptr<TreeState> state(m.curState());
    // With everything open the text names only the ends of the paths: the 10 * 30 * 32 = 9600
    // leaves of the wide part and the last topic of the chain.
    JmStr rep = state->rep();
    m.setState(nullptr);
    int shown = 0;
    m.root()->numDisplayedChildren(&shown);
    EXPECT_EQ(shown, 1);
    TreeState back;
    back.initFromRep(rep, &m);
    EXPECT_EQ(back.nodes.length(), state->nodes.length());
    m.setState(&back);
    shown = 0;
    m.root()->numDisplayedChildren(&shown);
    EXPECT_EQ(shown, 20000);
    EXPECT_EQ(str(std::unique_ptr<TreeState>(m.curState())->rep()), str(rep));
    EXPECT_EQ(chain, 10089);
    EXPECT_EQ(last->level(), chain);
    // Each of the ten first-level topics has one reference and each of the 9600 leaves has two, x
    // and y; the chain has none.
    EXPECT_EQ(m.root()->numSubtreeInfoLocs(), 10 + 2 * 10 * 30 * 32);
}

} // namespace
