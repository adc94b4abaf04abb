// Stand-alone toc views in a host's widget: their outline read through the interface, the
// selection walked and copied, entries activated with the pointer, and two toc views of one
// book kept apart.
#include "qvmview_fixture.h"

namespace {

struct Activations {
    std::vector<std::pair<unsigned long, int>> seen;
    // The interface hands both arguments over as pointers, but they carry plain integers, so they
    // are converted through uintptr_t and intptr_t and never dereferenced. The pointer given at
    // registration comes back as self.
    static int record(QvmTocViewId, void* self, void* element, void* clicks)
    {
        static_cast<Activations*>(self)->seen.emplace_back((unsigned long)(uintptr_t)element,
                                                           (int)(intptr_t)clicks);
        return 0;
    }
};

struct Walk {
    // Returned from each visit and so steers the walk: 1 lets it run on to its closing call with
    // element 0, while 0 ends it after the first entry.
    int answer = 1;
    std::vector<unsigned long> elements;
    static int visit(QvmTocViewId, void* self, unsigned long element)
    {
        auto* walk = static_cast<Walk*>(self);
        walk->elements.push_back(element);
        return walk->answer;
    }
};

class QvmTocViewTest : public QvmViewTest {
protected:
    // Returns a toc view only when it is ready for pointer input, and null if it could not be
    // created or did not appear in time. The host form is kept in the fixture's form member.
    QvmTocViewId shownTocView(QvmBookId book, int width, int height)
    {
        form = hostForm(width, height);
        QvmTocViewId tocView = QVMnewTocViewFromX(book, form, "toc", 1, nullptr, nullptr, 0);
        if (!tocView)
            return nullptr;
        // Attaching all four sides makes the outline fill the host's form, so its size follows the
        // width and height asked for.
        XtVaSetValues(QVMinqTocViewWidget(tocView), XmNtopAttachment, XmATTACH_FORM,
                      XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                      XmNrightAttachment, XmATTACH_FORM, nullptr);
        QVMmapTocView(tocView);
        bool shown = pumpPg(
            pg, [&] { return viewable(QVMinqTocViewWidget(tocView)) && tocView->toc->bottomNode; });
        shown = shown && drawnTocNode(tocView->toc, QVMgetTocElement(tocView, 0));
        return shown ? tocView : nullptr;
    }
};

TEST_F(QvmTocViewTest, TheOutlineThroughTheInterface)
{
    QvmBookId book = openGuide();
    ASSERT_NE(book, nullptr);
    QvmTocViewId tocView = shownTocView(book, 400, 400);
    ASSERT_NE(tocView, nullptr);
    screenshot("stand-alone-toc-view", "qvmview");
    EXPECT_EQ(QVMinqTocViewBook(tocView), book);
    ASSERT_NE(QVMinqTocViewGUI(tocView), nullptr);
    EXPECT_EQ(QVMinqTocViewGUI(tocView)->window, QVMinqTocViewWidget(tocView));
    long size = QVMgetTocSize(tocView);
    ASSERT_GT(size, 3);
    unsigned long second = QVMgetTocElement(tocView, 1);
    ASSERT_NE(second, 0ul);
    // Records count from 0, so the second entry is record 1. Looking up an element and looking up
    // its record are inverse for an element that has an entry.
    EXPECT_EQ(QVMgetTocRecord(tocView, second), 1);
    EXPECT_EQ(QVMgetTocRecord(tocView, second + 1), 1) << "an element inside the entry";
    EXPECT_EQ(QVMgetTocRecord(tocView, 1), -1) << "the book's root is in no entry";
    // A line past the end gives element 0, the value that stands for no element.
    EXPECT_EQ(QVMgetTocElement(tocView, size + 10), 0ul);
    EXPECT_EQ(QVMgetTocTop(tocView), 0);
    EXPECT_GE(QVMgetTocBottom(tocView), 0);

    // Modes, copy forms and the active section, by their results.
    struct Case {
        const char* what;
        int result, expected;
    } cases[] = {
        {"mode 2", QVMsetTocMode(tocView, 2), -1},
        {"mode 1", QVMsetTocMode(tocView, 1), 0},
        {"copy form 2", QVMcopyToc(tocView, 2), -1},
        {"copy form 4", QVMcopyToc(tocView, 4), -1},
        {"section past the book", QVMsetTocActiveSection(tocView, QVMgetLastElement(book, 1) + 3),
         9},
        {"section", QVMsetTocActiveSection(tocView, second), 0},
        {"null toc view", QVMsetTocMode(nullptr, 1), -1},
    };
    // The calls already ran, from top to bottom, while the array was initialised; the loop only
    // compares their results.
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    // The section past the book was refused and the one after it accepted, so the active record is
    // that of the second entry.
    EXPECT_EQ(QVMgetTocActiveRecord(tocView), 1);

    // Three selected entries: four calls, the last with element 0; a walk stopped at once: one.
    EXPECT_EQ(QVMgetTocSelectionStatus(tocView), 0);
    // The last argument 1 adds the line to the selection and keeps the earlier ones, which is why
    // the walk below sees three entries.
    for (long line : {0, 1, 2})
        EXPECT_EQ(QVMselectTocRecord(tocView, line, 1), 0);
    EXPECT_EQ(QVMgetTocSelectionStatus(tocView), 1);
    Walk all;
    EXPECT_EQ(QVMgenerateTocSelections(tocView, Walk::visit, &all), 0);
    ASSERT_EQ(all.elements.size(), 4u);
    EXPECT_EQ(all.elements.back(), 0ul);
    Walk stopped;
    stopped.answer = 0;
    EXPECT_EQ(QVMgenerateTocSelections(tocView, Walk::visit, &stopped), -1);
    EXPECT_EQ(stopped.elements.size(), 1u);
    // This copy runs with three entries selected, whereas the refused forms above were tried
    // before anything was selected.
    EXPECT_EQ(QVMcopyToc(tocView, 5), 0);
    QVMdestroyTocView(tocView);
    QVMdestroyBook(book);
}

TEST_F(QvmTocViewTest, AnActivatedEntryReachesTheCallback)
{
    QvmBookId book = openGuide();
    ASSERT_NE(book, nullptr);
    QvmTocViewId tocView = shownTocView(book, 400, 400);
    ASSERT_NE(tocView, nullptr);
    Activations activations;
    QVMaddTocViewCallback(tocView, 1, Activations::record, &activations);
    unsigned long element = QVMgetTocElement(tocView, 0);
    ASSERT_TRUE(clickTocEntry(tocView->toc, element));
    // The click travels through the X server, so events must be pumped until the callback has run.
    ASSERT_TRUE(pumpPg(pg, [&] { return !activations.seen.empty(); }));
    EXPECT_EQ(activations.seen[0].first, element);
    EXPECT_EQ(activations.seen[0].second, 1);
    QVMdestroyTocView(tocView);
    QVMdestroyBook(book);
}

// Both toc views share book, sheet and root, the key by which QVMgetTocView looks them up.
// Destroying one must leave the other to be found, and only after both are gone does the lookup
// give null.
TEST_F(QvmTocViewTest, TwoTocViewsUnderOneKey)
{
    QvmBookId book = openGuide();
    ASSERT_NE(book, nullptr);
    Widget host = hostForm(300, 300);
    QvmTocViewId first = QVMnewTocViewFromX(book, host, "toc", 1, nullptr, nullptr, 0);
    QvmTocViewId second = QVMnewTocViewFromX(book, host, "toc", 1, nullptr, nullptr, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(QVMnewTocViewFromX(book, host, "no-such-sheet", 1, nullptr, nullptr, 0), nullptr);
    // The failed creation leaves its reason in the error value, read here before another call is
    // made.
    EXPECT_EQ(QVMgetError(), 10);
    QVMdestroyTocView(first);
    EXPECT_EQ(QVMgetTocView(context, qvmSamples(), "guide", "toc", 1), second);
    // A reset to a missing sheet fails but leaves the toc view usable: the next reset succeeds and
    // its root is 1.
    EXPECT_EQ(QVMresetTocView(second, 1, "no-such-sheet"), -1);
    EXPECT_EQ(QVMresetTocView(second, 1, "toc"), 0);
    EXPECT_EQ(second->root, 1ul);
    QVMdestroyTocView(second);
    EXPECT_EQ(QVMgetTocView(context, qvmSamples(), "guide", "toc", 1), nullptr);
    QVMdestroyBook(book);
}

} // namespace
