#include <gtest/gtest.h>

#include <string>

#include "SearchKind.h"
#include "vordix/models/SearchState.h"
#include "SearchTabFixture.h"

namespace {

// X has the sub-types a and b, Y none, Z the sub-type c; Mute cannot search.
class StateText : public SearchTabTest {
protected:
    void SetUp() override
    {
        SearchTabTest::SetUp();
        open(sources.registry);
    }
    std::string rep() { return std::string(view->curStateRep()); }
    void read(const std::string& text)
    {
        JmStr t(text.c_str());
        view->setCurState(t);
    }

    SearchRegistry sources {{"K0|type=X|search=3|subsets=a,b", "K1|type=Y|search=1",
                             "K2|type=Z|search=2|subsets=c", "K3|type=Mute|search=0"}};
};

TEST_F(StateText, ReadingAndWriting)
{
    const std::string base = "X:a:b;Y;Z:c;!Mute";
    struct Case {
        const char* text;
        std::string written;
    } cases[] = {
        {"", base},
        {"TitlesOnly;MaxDocs=50;X;!Y", "TitlesOnly;MaxDocs=50;X:a:b;!Y;Z:c;!Mute"},
        {"TitlesOnly", "TitlesOnly;" + base},
        {"TitlesOnly;;;", "TitlesOnly;" + base},
        {";TitlesOnly", "TitlesOnly;" + base},
        {"titlesonly", base},
        {"MaxDocs=100", "MaxDocs=100;" + base},
        {"MaxDocs=7", "MaxDocs=7;" + base},
        // Too short for a limit: a source of that name, which does not exist.
        {"MaxDocs=", base},
        {"MaxDocs=abc", "MaxDocs=0;" + base},
        // Named sub-types change; the others keep their flags.
        {"!X:a", "!X:a:b;Y;Z:c;!Mute"},
        {"X:!b:!a", "X:!a:!b;Y;Z:c;!Mute"},
        {"X::!b", "X:a:!b;Y;Z:c;!Mute"},
        {"!Z:c", "X:a:b;Y;!Z:c;!Mute"},
        // Sub-types are looked up in their own source only.
        {"X:zz:!c", base},
        {"Nope:a;!Y", "X:a:b;!Y;Z:c;!Mute"},
        {":a", base},
        {"!", base},
        {"!:a", base},
        {"Mute", "X:a:b;Y;Z:c;Mute"},
        {"Y:a;;X:!a;Z:!c:c", "X:!a:b;Y;Z:c;!Mute"},
    };
    for (const Case& c : cases) {
        // Options the text does not name go back to their defaults.
        read("TitlesOnly;MaxDocs=250");
        view->showContentTypes();
        read(c.text);
        EXPECT_EQ(c.written, rep()) << "\"" << c.text << "\"";
        // What was written reads back as it stands.
        read("!X:!a:!b;!Y;!Z:!c;!Mute");
        read(c.written);
        EXPECT_EQ(c.written, rep()) << "\"" << c.text << "\"";
    }
}

TEST_F(StateText, WidgetsShowWhatWasRead)
{
    read("TitlesOnly;MaxDocs=100;!Y");
    EXPECT_TRUE(XmToggleButtonGetState(view->titlesOnlyToggle()));
    EXPECT_TRUE(XmToggleButtonGetState(view->maxDocsToggle()));
    EXPECT_TRUE(XtIsSensitive(view->optionMenu()->baseWidget()));
    EXPECT_STREQ("sv100Docs", view->optionMenu()->selected());
    EXPECT_EQ(0, view->fullText());
    EXPECT_EQ(1, view->useMaxDocs());
    EXPECT_EQ(100, view->maxDocs());
    EXPECT_FALSE(XmToggleButtonGetState(row("text1")));
    read("");
    EXPECT_FALSE(XmToggleButtonGetState(view->titlesOnlyToggle()));
    EXPECT_FALSE(XmToggleButtonGetState(view->maxDocsToggle()));
    EXPECT_FALSE(XtIsSensitive(view->optionMenu()->baseWidget()));
    EXPECT_STREQ("sv25Docs", view->optionMenu()->selected());
    EXPECT_EQ(1, view->fullText());
    EXPECT_EQ(25, view->maxDocs());
}

TEST_F(StateText, MissingSubtypeFlagIsWrittenOff)
{
    std::unique_ptr<VordState> saved(view->curState());
    SearchState* state = static_cast<SearchState*>(saved.get());
    state->_subToggles[0].resize(1);
    state->_subToggles[0][0] = 1;
    view->setState(state);
    EXPECT_EQ("X:a:!b;Y;Z:c;!Mute", rep());
}

// While the rows wait for a new registry, the text is kept and answered back unchanged; the
// rows apply it once built. Settings given back after a registry change survive it.
TEST_F(SearchTabTest, StateTextWaitsForTheRows)
{
    SearchRegistry first {{"K0|type=X|search=3|subsets=a,b", "K1|type=Y|search=1"}};
    SearchRegistry second {
        {"K0|type=Y|search=1", "K1|type=W|search=1", "K2|type=X|search=3|subsets=b,a"}};
    view->setInfoMgr(&first.registry);
    EXPECT_EQ("", std::string(view->curStateRep()));
    JmStr text("TitlesOnly;X:!a");
    view->setCurState(text);
    EXPECT_EQ("TitlesOnly;X:!a", std::string(view->curStateRep()));
    view->setupContentTypes();
    EXPECT_EQ("TitlesOnly;X:!a:b;Y", std::string(view->curStateRep()));

    // As the controller replaces a registry.
    JmStr changed("!Y");
    view->setCurState(changed);
    JmStr kept = view->curStateRep();
    EXPECT_EQ("X:!a:b;!Y", std::string(kept));
    view->setInfoMgr(&second.registry);
    view->setCurState(kept);
    EXPECT_EQ("X:!a:b;!Y", std::string(view->curStateRep()));
    view->setupContentTypes();
    EXPECT_EQ("!Y;W;X:b:!a", std::string(view->curStateRep()));
    view->setInfoMgr(nullptr);
}

} // namespace
