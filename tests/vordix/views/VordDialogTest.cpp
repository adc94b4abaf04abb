/*
 * Posts VordDialog with many combinations of kind, tab and flags and compares the paragraphs it
 * builds with expected lists. The resource database is filled first with texts equal to their own
 * names, so the last word of a paragraph tells which hint it is. Other tests read fonts, form
 * attachments and widget names from the posted dialog, and listen for the words typed to narrow a
 * search. Closing removes the widgets but keeps the VordDialog object, which can be posted again.
 * The last test needs no such texts: it reads the application's resource file and looks for every
 * hint name.
 */
#include <gtest/gtest.h>

#include <X11/IntrinsicP.h>
#include <X11/Xatom.h>
#include <Xm/Form.h>
#include <Xm/MessageB.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "vordix/widgets/TCMLText.h"
#include "ViewsTestSupport.h"
#include "vordix/dialogs/VordDialog.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfComponentList.h"
#include "vordix/widgets/_textSeg.h"
#include "vordix_build_paths.h"

namespace {

// Every paragraph the dialog can show, for any tab.
const char* const hintNames[] = {
    "tmiIntro",          "tmiIndexExpand",   "tmiTreeExpand", "tmiTitlesOnly",  "tmiUseMaxDocs",
    "tmiLimitSearch",    "tmiAddWords",      "tmiNarrow",     "tmiEcho",        "tmiTryOther",
    "tmiHowToVord",      "tmiIndexVord",     "tmiTreeVord",   "tmiSearchVord",  "nriIntro",
    "nriHowToNoSel",     "nriIndexNoSel",    "nriTreeNoSel",  "nriSearchNoSel", "nriNoSel",
    "nriIndexHasParent", "nriTreeHasParent", "nriFullText",   "nriKillMaxDocs", "nriAddSources",
    "nriModifyQuery",    "nriEcho",          "nriTryOther",   "nriHowToVord",   "nriIndexVord",
    "nriTreeVord",       "nriSearchVord",    "nriTamberly",
};

// The test's own texts: each paragraph's text is its resource name, so what is shown names
// itself. "tmiLimitSearch" is left unset: it must make no paragraph.
void putTestResources()
{
    // The database is shared by all tests of the process, so one filling is enough.
    static bool done = false;
    if (done)
        return;
    done = true;
    XrmDatabase db = XtDatabase(theApplication->display());
    for (const char* name : hintNames)
        if (std::string(name) != "tmiLimitSearch")
            XrmPutLineResource(&db, ("*" + std::string(name) + ": " + name).c_str());
    // "tmiTitle" has no line here, so the title test can see the fallback to the resource name.
    // The head for "tmiHowToVord" is set only to prove that it is not shown. The two fonts differ
    // in weight, which is what the bold test reads.
    const char* const lines[] = {
        "*nriTitle: Not the Right Information",
        "*tmiEchoRunin: Echo:",
        "*tmiHowToVordRunin: NeverShown",
        "*dialogFont: -misc-fixed-medium-r-normal--13-*-*-*-*-*-iso8859-1",
        "*dialogBoldFont: -misc-fixed-bold-r-normal--13-*-*-*-*-*-iso8859-1",
    };
    for (const char* line : lines)
        XrmPutLineResource(&db, line);
}

TCMLText* paragraph(VordDialog* d, int i)
{
    // The list must exist and hold index i. The cast relies on the paragraphs being TCMLText
    // objects, as the dialog builds them.
    return static_cast<TCMLText*>((*d->paragraphs())[i]);
}

// The words of a paragraph, blanks left out.
std::vector<std::string> wordsOf(TCMLText* text)
{
    std::vector<std::string> out;
    const tsPtrArray& segs = text->segments();
    // Separators appear as segments of one blank or of no characters; both are skipped.
    for (unsigned int i = 0; i < segs.length(); i++)
        if (segs[i]->len > 0 && std::string(segs[i]->str) != " ")
            out.push_back(segs[i]->str);
    return out;
}

std::vector<std::string> shownNames(VordDialog* d)
{
    std::vector<std::string> out;
    // A paragraph with a head reads "Echo:" then "tmiEcho", so the last word is the hint's name.
    // Every paragraph must have a word, since back() on an empty list is undefined. With nothing
    // posted the list is null and the result is empty.
    for (int i = 0; d->paragraphs() && i < d->paragraphs()->size(); i++)
        out.push_back(wordsOf(paragraph(d, i)).back());
    return out;
}

// The font's weight ("Bold", "Medium"), from its properties.
std::string fontWeight(XFontStruct* font)
{
    Display* dpy = theApplication->display();
    unsigned long atom = 0;
    // The property's value is itself an atom, whose name is the weight. A null font, or one
    // without the property, gives an empty string.
    if (!font || !XGetFontProperty(font, XInternAtom(dpy, "WEIGHT_NAME", False), &atom))
        return "";
    char* name = XGetAtomName(dpy, static_cast<Atom>(atom));
    std::string out = name ? name : "";
    XFree(name);
    return out;
}

std::string shellTitle(VordDialog* d)
{
    char* title = nullptr;
    // The title belongs to the dialog shell, the parent of the message box. The string remains the
    // shell's, so it is copied and not freed.
    XtVaGetValues(XtParent(d->baseWidget()), XmNtitle, &title, nullptr);
    return title ? title : "";
}

class VordDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The texts must be in the database before the dialog looks them up.
        putTestResources();
        dialog = new VordDialog("vordDialog");
    }
    void TearDown() override { delete dialog; }
    // A real click: the dialog goes away from inside the button's own event. A gadget has
    // no window of its own; its parent's window takes the click at the gadget's place.
    void click(Widget button)
    {
        Widget target = button;
        Position x = 3, y = 3;
        // A gadget at (40, 200) in its parent is clicked at (43, 203) in the parent's window.
        if (XmIsGadget(button)) {
            target = XtParent(button);
            x += button->core.x;
            y += button->core.y;
        }
        ASSERT_TRUE(waitViewable(target));
        sendButton(target, ButtonPress, 1, x, y);
        sendButton(target, ButtonRelease, 1, x, y);
    }
    void pressContinue()
    {
        click(XmMessageBoxGetChild(dialog->baseWidget(), XmDIALOG_OK_BUTTON));
        // Waits until the widgets are gone, so the dialog can be posted again or deleted after
        // this.
        EXPECT_TRUE(pumpUntil([&] { return dialog->baseWidget() == nullptr; }));
    }

    VordDialog* dialog = nullptr;
};

enum { TMI = 0, NRI = 1 };

TEST_F(VordDialogTest, ParagraphsFollowKindTabAndFlags)
{
    // These close every list of their kind. "nriEcho" is not in the second one because a flag can
    // leave it out.
    const std::vector<std::string> tmiTail = {"tmiEcho",      "tmiTryOther", "tmiHowToVord",
                                              "tmiIndexVord", "tmiTreeVord", "tmiSearchVord"};
    const std::vector<std::string> nriTail = {"nriTryOther", "nriHowToVord",  "nriIndexVord",
                                              "nriTreeVord", "nriSearchVord", "nriTamberly"};
    // The head is taken by value, so it can be extended in place: "tmiNarrow" alone becomes the
    // intro, "tmiNarrow" and the six closing hints.
    auto tmi = [&](std::vector<std::string> head) {
        head.insert(head.begin(), "tmiIntro");
        head.insert(head.end(), tmiTail.begin(), tmiTail.end());
        return head;
    };
    auto nri = [&](std::vector<std::string> head, bool echo) {
        head.insert(head.begin(), "nriIntro");
        if (echo)
            head.push_back("nriEcho");
        head.insert(head.end(), nriTail.begin(), nriTail.end());
        return head;
    };
    struct Case {
        const char* name;
        int kind;
        int tab;
        // As the rows show, 0x1 means expandable, 0x2 full text, 0x20 no selection, 0x40 has a
        // parent, 0x100 a maximum is set and 0x200 nothing was found. So 0x120 on the search tab
        // gives the hints for no selection and for the maximum, plus "nriFullText" because 0x2 is
        // missing. Tabs run from 0 to 3, and -1 stands for none.
        int flags;
        std::vector<std::string> shown;
    } cases[] = {
        {"tmi how-do-i", TMI, 0, 0, tmi({"tmiNarrow"})},
        {"tmi how-do-i ignores expand", TMI, 0, 0x1, tmi({"tmiNarrow"})},
        {"tmi index expandable", TMI, 1, 0x1, tmi({"tmiIndexExpand", "tmiNarrow"})},
        {"tmi index not expandable", TMI, 1, 0, tmi({"tmiNarrow"})},
        {"tmi tree expandable", TMI, 2, 0x1, tmi({"tmiTreeExpand", "tmiNarrow"})},
        {"tmi search full text", TMI, 3, 0x2,
         tmi({"tmiTitlesOnly", "tmiUseMaxDocs", "tmiAddWords"})},
        {"tmi search titles only", TMI, 3, 0, tmi({"tmiUseMaxDocs", "tmiAddWords"})},
        {"tmi no tab", TMI, -1, 0x3, tmi({"tmiNarrow"})},
        {"tmi ignores the nri flags", TMI, 1, 0x360, tmi({"tmiNarrow"})},
        {"nri how-do-i without selection", NRI, 0, 0x20, nri({"nriHowToNoSel"}, true)},
        {"nri index with parent", NRI, 1, 0x40, nri({"nriIndexHasParent"}, true)},
        {"nri tree both", NRI, 2, 0x60, nri({"nriTreeNoSel", "nriTreeHasParent"}, true)},
        {"nri search full text, no maximum", NRI, 3, 0x2,
         nri({"nriAddSources", "nriModifyQuery"}, true)},
        {"nri search titles only with maximum", NRI, 3, 0x120,
         nri({"nriSearchNoSel", "nriFullText", "nriKillMaxDocs", "nriAddSources", "nriModifyQuery"},
             true)},
        {"nri nothing found leaves out echo", NRI, 1, 0x220, nri({"nriIndexNoSel"}, false)},
        {"nri no tab", NRI, -1, 0x20, nri({"nriNoSel"}, true)},
        {"nri ignores expand", NRI, 2, 0x1, nri({}, true)},
        {"another kind shows nothing", 2, 1, 0x3ff, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One dialog object serves all rows, so this also checks that nothing remains from the row
        // before.
        dialog->postWithOpts(c.kind, c.tab, c.flags);
        ASSERT_NE(dialog->baseWidget(), nullptr);
        EXPECT_EQ(shownNames(dialog), c.shown);
        // The field for narrowing words exists only for the first kind.
        EXPECT_EQ(dialog->narrowEntry() != nullptr, c.kind == TMI);
        if (c.kind == NRI) {
            EXPECT_EQ(shellTitle(dialog), "Not the Right Information");
        } else if (c.kind == TMI) {
            EXPECT_EQ(shellTitle(dialog), "tmiTitle"); // unset: the resource name itself
        }
        unsigned char style = 0;
        // The style is an unsigned char resource, and the variable must have that size because Xt
        // writes through its address.
        XtVaGetValues(dialog->baseWidget(), XmNdialogStyle, &style, nullptr);
        EXPECT_EQ(style, XmDIALOG_FULL_APPLICATION_MODAL);
        // The shell has to be on screen before the click can reach a button in it.
        ASSERT_TRUE(waitViewable(XtParent(dialog->baseWidget())));
        pressContinue();
        EXPECT_EQ(dialog->baseWidget(), nullptr);
        EXPECT_EQ(dialog->paragraphs(), nullptr);
    }
}

TEST_F(VordDialogTest, AnotherKindShowsOnlyContinue)
{
    // A kind that is neither TMI nor NRI still posts a box, which keeps its button but has no
    // paragraphs.
    dialog->postWithOpts(7, 0, 0);
    Widget box = dialog->baseWidget();
    EXPECT_TRUE(XtIsManaged(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON)));
    EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON)));
    EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON)));
    EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(box, XmDIALOG_MESSAGE_LABEL)));
    XmString label = nullptr;
    // Reading the label returns a copy, so both the compound string and the text made from it are
    // freed below.
    XtVaGetValues(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON), XmNlabelString, &label, nullptr);
    char* text = static_cast<char*>(
        XmStringUnparse(label, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    EXPECT_STREQ(text, "Continue");
    XtFree(text);
    XmStringFree(label);
    EXPECT_EQ(dialog->paragraphWidgets().length(), 0u);
}

TEST_F(VordDialogTest, AHeadIsBoldAndSubItemsHaveNone)
{
    dialog->postWithOpts(TMI, 0, 0);
    std::vector<std::string> names = shownNames(dialog);
    // Found by name, so the test does not depend on where the two hints stand; -1 means not shown.
    int echo = -1, howTo = -1;
    for (int i = 0; i < static_cast<int>(names.size()); i++) {
        if (names[i] == "tmiEcho")
            echo = i;
        if (names[i] == "tmiHowToVord")
            howTo = i;
    }
    ASSERT_GE(echo, 0);
    ASSERT_GE(howTo, 0);
    const tsPtrArray& segs = paragraph(dialog, echo)->segments();
    // At least the head, one separator and the text.
    ASSERT_GE(segs.length(), 3u);
    EXPECT_STREQ(segs[0]->str, "Echo:");
    EXPECT_EQ(fontWeight(segs[0]->font), "Bold");
    _textSeg* last = segs[segs.length() - 1];
    EXPECT_STREQ(last->str, "tmiEcho");
    EXPECT_EQ(fontWeight(last->font), "Medium");
    // Between head and text: blanks only, in the plain font.
    for (unsigned int i = 1; i + 1 < segs.length(); i++) {
        EXPECT_TRUE(segs[i]->len == 0 || std::string(segs[i]->str) == " ");
        EXPECT_EQ(segs[i]->font, last->font);
    }
    // A head is set for this hint in the resources, yet its text is the only word: sub items
    // ignore theirs.
    EXPECT_EQ(wordsOf(paragraph(dialog, howTo)), (std::vector<std::string> {"tmiHowToVord"}));
}

TEST_F(VordDialogTest, ParagraphsStackByStyleAndSkipMissingTexts)
{
    // The search tab with full text shows both hints around the missing one, "tmiUseMaxDocs" and
    // "tmiAddWords".
    dialog->postWithOpts(TMI, 3, 0x2);
    std::vector<std::string> names = shownNames(dialog);
    const WidgetArray& widgets = dialog->paragraphWidgets();
    // The paragraphs, then the narrowing row.
    ASSERT_EQ(widgets.length(), names.size() + 1);
    for (unsigned int i = 0; i < widgets.length(); i++) {
        SCOPED_TRACE(i < names.size() ? names[i] : "narrowRow");
        unsigned char topAttach = 0;
        Widget topWidget = nullptr;
        int top = 0, left = 0, right = 0;
        XtVaGetValues(widgets[i], XmNtopAttachment, &topAttach, XmNtopWidget, &topWidget,
                      XmNtopOffset, &top, XmNleftOffset, &left, XmNrightOffset, &right, nullptr);
        if (i == 0) {
            EXPECT_EQ(topAttach, XmATTACH_FORM);
        } else {
            EXPECT_EQ(topAttach, XmATTACH_WIDGET);
            // Each row hangs from the one directly before it, so a skipped hint must not leave a
            // widget or a gap in the chain.
            EXPECT_EQ(topWidget, widgets[i - 1]);
        }
        std::string name = i < names.size() ? names[i] : "";
        bool intro = name == "tmiIntro";
        // The length test keeps the subtraction from wrapping for the narrowing row, whose name is
        // empty here.
        bool sub = name.size() > 4 && name.compare(name.size() - 4, 4, "Vord") == 0;
        // The intro is set furthest left, sub items such as "tmiTreeVord" deepest, and other hints
        // and the narrowing row between them. Sub items also sit closer to the row above, 8
        // instead of 15.
        EXPECT_EQ(left, intro ? 10 : sub ? 50 : 30);
        EXPECT_EQ(top, sub ? 8 : 15);
        EXPECT_EQ(right, 10);
    }
    // "tmiLimitSearch" has no text: "tmiAddWords" sits right under "tmiUseMaxDocs".
    EXPECT_EQ(std::vector<std::string>(names.begin() + 1, names.begin() + 4),
              (std::vector<std::string> {"tmiTitlesOnly", "tmiUseMaxDocs", "tmiAddWords"}));
    ASSERT_TRUE(waitViewable(XtParent(dialog->baseWidget())));
    // Attachments alone do not prove a layout, so this waits until the form has really placed
    // "tmiAddWords" below "tmiUseMaxDocs".
    EXPECT_TRUE(pumpUntil([&] {
        Position y1 = 0, y2 = 0;
        XtVaGetValues(widgets[2], XmNy, &y1, nullptr);
        XtVaGetValues(widgets[3], XmNy, &y2, nullptr);
        return y2 > y1;
    }));
}

TEST_F(VordDialogTest, ParagraphNamesKeepCountingAcrossPosts)
{
    dialog->postWithOpts(NRI, 0, 0);
    // If the first post makes 8 paragraphs they are text0 to text7; the second post then starts at
    // text8 and the third at text16.
    int first = dialog->paragraphs()->size();
    EXPECT_STREQ((*dialog->paragraphs())[0]->name(), "text0");
    EXPECT_EQ(std::string((*dialog->paragraphs())[first - 1]->name()),
              "text" + std::to_string(first - 1));
    pressContinue();
    dialog->postWithOpts(NRI, 0, 0);
    EXPECT_EQ(std::string((*dialog->paragraphs())[0]->name()), "text" + std::to_string(first));
    // A second post while one is up replaces it.
    bool replaced = false;
    XtAddCallback(
        XtParent(dialog->baseWidget()), XmNdestroyCallback,
        [](Widget, XtPointer flag, XtPointer) { *static_cast<bool*>(flag) = true; }, &replaced);
    dialog->postWithOpts(TMI, 0, 0);
    // No events are pumped before this check, so the old shell must be destroyed by the time
    // postWithOpts returns.
    EXPECT_TRUE(replaced);
    EXPECT_TRUE(dialog->baseWidget() != nullptr);
    EXPECT_EQ(std::string((*dialog->paragraphs())[0]->name()), "text" + std::to_string(2 * first));
}

// Listens to the narrowing request.
class NarrowListener : public WfCallbackObject {
public:
    void narrow(WfCallbackObject*, void*, void* callData)
    {
        // Copied at once, so the words stay valid after the dialog is gone.
        words.push_back(static_cast<const char*>(callData));
    }
    std::vector<std::string> words;
};

TEST_F(VordDialogTest, TypedWordsAskForANarrowing)
{
    NarrowListener listener;
    dialog->addCallback(VordDialog::ndNarrowCallback, &listener, &NarrowListener::narrow);
    struct Case {
        const char* name;
        const char* typed;
        const char* press; // widget that acts: the field (Return) or the button
        std::vector<std::string> heard;
        // Words close the dialog, while an empty field sends no request and leaves it up.
        bool stillUp;
    } cases[] = {
        {"return in the field", "laser printer", "*narrowEntry", {"laser printer"}, false},
        {"the narrow button", "toner", "*narrowButton", {"toner"}, false},
        {"nothing typed", "", "*narrowButton", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        listener.words.clear();
        dialog->postWithOpts(TMI, 1, 0);
        ASSERT_TRUE(waitViewable(XtParent(dialog->baseWidget())));
        XmTextFieldSetString(dialog->narrowEntry(), const_cast<char*>(c.typed));
        // The leading star lets the name match at any depth below the message box.
        Widget actor = XtNameToWidget(dialog->baseWidget(), c.press);
        // Return is imitated by calling the field's activate callbacks directly, while the button
        // gets a real click and so closes the dialog from inside its own event.
        if (actor == dialog->narrowEntry())
            XtCallCallbacks(actor, XmNactivateCallback, nullptr);
        else
            click(actor);
        if (!c.heard.empty())
            pumpUntil([&] { return !listener.words.empty(); });
        // Handles what is still queued, so a second request, or one sent for an empty field, would
        // show up in the comparison.
        pumpPending();
        EXPECT_EQ(listener.words, c.heard);
        EXPECT_EQ(dialog->baseWidget() != nullptr, c.stillUp);
        // Only the row with nothing typed gets here, and it closes the dialog before the test
        // ends.
        if (dialog->baseWidget())
            pressContinue();
    }
}

TEST_F(VordDialogTest, TheResourceFileWordsEveryHint)
{
    std::ifstream file(std::string(VORDIX_SOURCE_DIR) + "/data/app-defaults/Vordix");
    ASSERT_TRUE(file.good());
    std::set<std::string> defined;
    std::string line;
    while (std::getline(file, line)) {
        // Only entries that begin with a star count; comments and continued lines are passed over.
        if (line.empty() || line[0] != '*')
            continue;
        // From "*nriEcho: text" the name "nriEcho" is kept. A line that ends at its colon defines
        // nothing.
        std::string::size_type colon = line.find(':');
        if (colon != std::string::npos && colon + 1 < line.size())
            defined.insert(line.substr(1, colon - 1));
    }
    // Includes "tmiLimitSearch", which the other tests leave unset: the real file has to word it.
    std::vector<std::string> wanted(std::begin(hintNames), std::end(hintNames));
    for (const char* name :
         {"tmiTitle", "nriTitle", "dialogFont", "dialogBoldFont", "historyClose", "historyLabel"})
        wanted.push_back(name);
    for (const std::string& name : wanted)
        EXPECT_TRUE(defined.count(name)) << name;
}

} // namespace
