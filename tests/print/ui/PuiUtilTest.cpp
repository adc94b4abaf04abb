// File-name expansion, the text fields' character filter and the root-window widget.

#include "PrintUiFixture.h"
#include "print/ui/PuiRootWin.h"
#include "print/ui/PuiUtil.h"

#include <Xm/Xm.h>

#include <pwd.h>
#include <stdlib.h>

namespace {

std::string expand(const char* text)
{
    char* copy = XtNewString(text);
    char* out = _PuiExpandFilenames(copy);
    std::string s = out ? out : "<null>";
    XtFree(out);
    XtFree(copy);
    return s;
}

struct HomeGuard {
    std::string saved;
    bool had;
    HomeGuard() : had(getenv("HOME") != nullptr) { saved = had ? getenv("HOME") : ""; }
    ~HomeGuard()
    {
        if (had)
            setenv("HOME", saved.c_str(), 1);
        else
            unsetenv("HOME");
    }
};

TEST(PuiExpand, NamesAreSplitTildeExpandedAndJoined)
{
    HomeGuard guard;
    setenv("HOME", "/home/u", 1);
    struct passwd* pw = getpwuid(0);
    ASSERT_TRUE(pw);
    std::string rootHome = pw->pw_dir;
    const struct {
        const char* text;
        std::string expected;
    } cases[] = {
        {"~/a.ps  b.ps", "/home/u/a.ps b.ps"},
        {"\t~\t", "/home/u"},
        {"~root/x ~root", rootHome + "/x " + rootHome},
        {"~nosuchuser/x", "~nosuchuser/x"},
        {"plain/~/x", "plain/~/x"},
        {"   \t  ", "<null>"},
        {"", "<null>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expand(c.text), c.expected) << '"' << c.text << '"';
    unsetenv("HOME");
    EXPECT_EQ(expand("~ ~/x"), "~ ~/x");
}

TEST(PuiExpand, LongNamesAreCutToTheBufferNotOverrun)
{
    std::string user(400, 'u');
    char target[_PuiEXPAND_SIZE];
    _PuiExpandTilde(("~" + user + "/f").c_str(), target);
    EXPECT_EQ(std::string(target), "~" + user + "/f");
    std::string huge(5000, 'x');
    _PuiExpandTilde(huge.c_str(), target);
    EXPECT_EQ(strlen(target), size_t(_PuiEXPAND_SIZE - 1));
    _PuiExpandTilde(nullptr, target);
    EXPECT_STREQ(target, "");
    _PuiExpandTilde("x", nullptr);
}

TEST(PuiCharacterVerify, AnEditHoldingAForbiddenCharacterIsRefusedWhole)
{
    const struct {
        const char* inserted;
        bool accepted;
    } cases[] = {{"a;b", false}, {"abc", true}, {"a b.ps", true}, {"x`y", false},
                 {"(", false},   {"^", false},  {"~/f", true}};
    char forbidden[] = "><&;|\"'`()^";
    for (const auto& c : cases) {
        std::string text = c.inserted;
        XmTextBlockRec block = {&text[0], int(text.size()), XmFMT_8_BIT};
        XmTextVerifyCallbackStruct v = {};
        v.reason = XmCR_MODIFYING_TEXT_VALUE;
        v.doit = True;
        v.text = &block;
        _PuiCharacterVerifyCB(nullptr, forbidden, &v);
        EXPECT_EQ(bool(v.doit), c.accepted) << c.inserted;
    }
    // A deletion inserts nothing and passes.
    XmTextBlockRec empty = {nullptr, 0, XmFMT_8_BIT};
    XmTextVerifyCallbackStruct v = {};
    v.doit = True;
    v.text = &empty;
    _PuiCharacterVerifyCB(nullptr, forbidden, &v);
    EXPECT_TRUE(v.doit);
}

TEST(PuiRootWin, OneWidgetPerWindowAndItsEventsReachXtHandlers)
{
    Widget parent = puiTop();
    puiTakeWarnings();
    Widget a = _PuiCreateRootWin(parent, "rootA", nullptr, 0);
    Widget b = _PuiCreateRootWin(parent, "rootB", nullptr, 0);
    EXPECT_EQ(a, b);
    EXPECT_STREQ(XtName(a), "rootA") << XtClass(a)->core_class.class_name;
    EXPECT_EQ(XtWindow(a), DefaultRootWindow(puiDisplay()));

    // Another client's map on the screen reaches a handler on the widget.
    static int maps;
    maps = 0;
    XtAddEventHandler(
        a, SubstructureNotifyMask, False,
        [](Widget, XtPointer, XEvent* e, Boolean*) { maps += e->type == MapNotify; }, nullptr);
    XSync(puiDisplay(), False); // the selection reaches the server before the window is made
    Display* other = XOpenDisplay(nullptr);
    ASSERT_TRUE(other);
    Window w = XCreateSimpleWindow(other, DefaultRootWindow(other), 10, 10, 50, 50, 0, 0, 0);
    XMapWindow(other, w);
    XFlush(other);
    EXPECT_TRUE(puiPump([] { return maps > 0; }));
    XCloseDisplay(other);

    Arg arg;
    XtSetArg(arg, PuiNwindow, XtWindow(puiTop()));
    XtSetValues(a, &arg, 1);
    EXPECT_EQ(XtWindow(a), DefaultRootWindow(puiDisplay()));
    std::vector<std::string> warnings = puiTakeWarnings();
    ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
    EXPECT_EQ(warnings[0], "PuiRootWin - cannot change PuiNwindow after widget realization");
    XtDestroyWidget(a);
    puiPump([] { return false; }, 20);
    EXPECT_EQ(XtWindowToWidget(puiDisplay(), DefaultRootWindow(puiDisplay())), nullptr);
}

} // namespace
