// The navigator's text fields take no control characters: Ctrl+A and its kind typed into a
// query enter nothing.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <Xm/Xm.h>

#include <functional>
#include <memory>
#include <string>

#include "ViewsTestSupport.h"
#include "platform/wf/WfApp.h"
#include "vordix/dialogs/NarrowDialog.h"
#include "vordix/dialogs/VordDialog.h"
#include "vordix/views/SearchView.h"
#include "vordix/widgets/ActiveFinder.h"

namespace {

// A field made for a test, shown, with what takes it away again.
struct Made {
    // Null when the lookup by name finds nothing; the test checks this before typing.
    Widget field;
    std::function<void()> drop;
};

// The name also becomes part of the test's name, and make may ignore the shell, as the dialogs do.
struct QueryField {
    const char* name;
    std::function<Made(Widget shell)> make;
};

// The component must come from new, since drop deletes it. The leading asterisk in the field names
// lets XtNameToWidget find the field at any depth below the base widget.
template <class T>
Made shownIn(Widget shell, T* component, const char* field)
{
    component->show();
    XtRealizeWidget(shell);
    return {XtNameToWidget(component->baseWidget(), field), [component] { delete component; }};
}

const QueryField fields[] = {
    {"search",
     [](Widget shell) {
         return shownIn(shell, new SearchView("searchView", shell), "*svKeywordBox");
     }},
    {"index finder",
     [](Widget shell) { return shownIn(shell, new ActiveFinder("ivFind", shell), "*entry"); }},
    {"narrow",
     [](Widget) {
         NarrowDialog* dialog = new NarrowDialog("narrowDialog");
         // The dialogs are not built in the test's shell, so they are put up here by their own
         // calls instead of through shownIn.
         XtManageChild(dialog->prepost());
         return Made {dialog->keywordEntry(), [dialog] { delete dialog; }};
     }},
    {"retrieval hints' narrow",
     [](Widget) {
         VordDialog* dialog = new VordDialog("vordDialog");
         dialog->postWithOpts(VordDialog::TooMuchInfo, 0, 0);
         return Made {dialog->narrowEntry(), [dialog] { delete dialog; }};
     }},
};

class QueryFields : public ::testing::TestWithParam<QueryField> { };

TEST_P(QueryFields, ControlKeysEnterNothing)
{
    Widget shell = makeShell("fieldShell", 560, 480);
    Made made = GetParam().make(shell);
    ASSERT_NE(made.field, nullptr);
    // The plain letters on either side show that the field accepts typing both before and after
    // Ctrl+A, so an empty or dead field cannot pass.
    EXPECT_EQ(typeInto(made.field, {{XK_a, 0}, {XK_a, ControlMask}, {XK_b, 0}}), "ab");
    // The component goes first, while the shell that may hold its widgets still exists.
    made.drop();
    XtDestroyWidget(shell);
    pumpPending();
}

INSTANTIATE_TEST_SUITE_P(Navigator, QueryFields, ::testing::ValuesIn(fields),
                         [](const ::testing::TestParamInfo<QueryField>& info) {
                             // Test names may not hold spaces or punctuation, so "retrieval hints'
                             // narrow" becomes "retrievalhintsnarrow". Entries that differ only in
                             // such characters would clash.
                             std::string name;
                             for (char c : std::string(info.param.name))
                                 if (isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

} // namespace
