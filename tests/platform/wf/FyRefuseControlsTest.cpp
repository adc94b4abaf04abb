// Single-line text fields that refuse control characters: typed, pasted or set.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <Xm/Form.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include <functional>
#include <string>

#include "platform/fy/FyRefuseControls.h"
#include "WfTestSupport.h"

namespace {

// The two kinds of single-line field, with their own calls.
struct FieldKind {
    const char* name;
    WidgetClass widgetClass;
    std::function<std::string(Widget)> value;
    std::function<void(Widget, int, int, const char*)> replace;
    std::function<void(Widget, const char*)> set;
};

// Takes over the string a Motif getter allocated: copies it, then frees it. A null becomes an
// empty string, and XtFree accepts null.
std::string textOf(char* text)
{
    std::string value = text ? text : "";
    XtFree(text);
    return value;
}

const FieldKind kinds[] = {
    {"text field", xmTextFieldWidgetClass, [](Widget w) { return textOf(XmTextFieldGetString(w)); },
     [](Widget w, int from, int to, const char* text) {
         XmTextFieldReplace(w, from, to, const_cast<char*>(text));
     },
     [](Widget w, const char* text) { XmTextFieldSetString(w, const_cast<char*>(text)); }},
    {"single-line text", xmTextWidgetClass, [](Widget w) { return textOf(XmTextGetString(w)); },
     [](Widget w, int from, int to, const char* text) {
         XmTextReplace(w, from, to, const_cast<char*>(text));
     },
     [](Widget w, const char* text) { XmTextSetString(w, const_cast<char*>(text)); }},
};

class RefuseControls : public ::testing::TestWithParam<FieldKind> {
protected:
    void SetUp() override
    {
        shell = makeShell("fieldShell", 300, 40);
        // Both classes are created with the same arguments: Xt passes over XmNeditMode for the
        // text field, which has no such resource, while for the text widget it settles the
        // single-line mode.
        field = XtVaCreateManagedWidget("field", GetParam().widgetClass, shell, XmNeditMode,
                                        XmSINGLE_LINE_EDIT, nullptr);
        FyRefuseControls(field);
        XtRealizeWidget(shell);
        ASSERT_TRUE(waitViewable(field));
    }
    void TearDown() override { XtDestroyWidget(shell); }
    std::string value() { return GetParam().value(field); }
    void replace(int from, int to, const char* text) { GetParam().replace(field, from, to, text); }

    Widget shell = nullptr;
    Widget field = nullptr;
};

TEST_P(RefuseControls, ControlKeysEnterNothing)
{
    // Control with a, e and [ yields the characters 0x01, 0x05 and 0x1b. Only the plain a and b
    // around them may arrive, and the b shows that the field still takes keys afterwards.
    EXPECT_EQ(typeInto(field, {{XK_a, 0},
                               {XK_a, ControlMask},
                               {XK_e, ControlMask},
                               {XK_bracketleft, ControlMask},
                               {XK_b, 0}}),
              "ab");
}

TEST_P(RefuseControls, PastedTextLosesItsControlsAndKeepsItsWordsApart)
{
    // Tab, newline and carriage return each turn into a blank, so "line\nend\r" ends with one. The
    // other controls in the table, DEL, 0x85, 0x9b and 0x9f among them, simply vanish.
    struct Paste {
        const char* text;
        const char* kept;
    } pastes[] = {
        {"two\twords", "two words"},
        {"line\nend\r", "line end "},
        {"bell\a and\x7f del\x1b", "bell and del"},
        {"plain é", "plain é"},
        {"c1\x85 and\x9b\x9f eight", "c1 and eight"},
    };
    for (const Paste& paste : pastes) {
        SCOPED_TRACE(paste.text);
        // Empties the field for the next row. A replacement that is empty from the start must
        // still delete, unlike one whose characters were all refused.
        replace(0, static_cast<int>(value().size()), "");
        replace(0, 0, paste.text);
        EXPECT_EQ(value(), paste.kept);
    }
}

// A text set whole loses its controls as a pasted one does.
TEST_P(RefuseControls, TextSetWholeLosesItsControls)
{
    GetParam().set(field, "notes\x01\x1b.list\x9b");
    EXPECT_EQ(value(), "notes.list");
}

// A control character alone does not replace what it would have: a selection stays.
TEST_P(RefuseControls, ControlsAloneChangeNothing)
{
    replace(0, 0, "kept");
    // Replaces all four characters with a lone 0x01. Filtering it to nothing and then going on
    // with the replacement would delete "kept", so the whole change has to be dropped.
    replace(0, 4, "\x01");
    EXPECT_EQ(value(), "kept");
}

INSTANTIATE_TEST_SUITE_P(Kinds, RefuseControls, ::testing::ValuesIn(kinds),
                         [](const ::testing::TestParamInfo<FieldKind>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the labels, with their blanks and hyphen, cannot serve as
                             // they are.
                             return std::string(info.param.name) == "text field" ? "TextField"
                                                                                 : "Text";
                         });

} // namespace
