// The navigator's resource file as a user gets it: a chosen term of the Index and How Do I tabs
// is readable, and a set toggle does not look like an unset one.
#include <gtest/gtest.h>

#include <Xm/Form.h>
#include <Xm/ToggleB.h>
#include <Xm/ToggleBG.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "platform/wf/WfApp.h"
#include "TabTestSupport.h"
#include "TabViews.h"
#include "ViewsTestSupport.h"
#include "vordix_build_paths.h"

namespace {

// Relative luminance of a pixel of the default colour map, as contrast measures take it.
double luminance(Widget w, Pixel pixel)
{
    XColor colour = {};
    colour.pixel = pixel;
    XQueryColor(XtDisplay(w), DefaultColormapOfScreen(XtScreen(w)), &colour);
    auto channel = [](unsigned short value) {
        double c = value / 65535.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red) + 0.7152 * channel(colour.green) +
           0.0722 * channel(colour.blue);
}

double contrast(Widget w, Pixel a, Pixel b)
{
    double la = luminance(w, a), lb = luminance(w, b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Text read at length wants 7:1 at least (black on red only reaches 5.3:1); marks that are not
// text, 3:1.
const double kTextContrast = 7.0;
const double kMarkContrast = 3.0;

class ResourceColoursTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the file's colours: the tests after these in the process keep their resources.
        XrmDatabase db = XtDatabase(theApplication->display());
        std::ifstream file(VORDIX_SOURCE_DIR "/data/app-defaults/Vordix");
        ASSERT_TRUE(file.good());
        int colours = 0;
        for (std::string line; std::getline(file, line);)
            if (line.find("conceptSelect:") != std::string::npos ||
                line.find("selectColor:") != std::string::npos) {
                XrmPutLineResource(&db, line.c_str());
                colours++;
            }
        ASSERT_GT(colours, 0);
        shell = makeShell("coloursShell", 500, 600);
    }
    void TearDown() override
    {
        XtDestroyWidget(shell);
        pumpPending();
    }
    static void choose(Widget row)
    {
        ASSERT_NE(row, nullptr);
        XtCallCallbacks(row, XmNactivateCallback, nullptr);
        pumpPending();
    }
    void expectReadable(Widget row)
    {
        Pixel background = backgroundOf(row), foreground = 0;
        XtVaGetValues(row, XmNforeground, &foreground, nullptr);
        EXPECT_GE(contrast(row, foreground, background), kTextContrast);
    }

    Widget shell = nullptr;
};

TEST_F(ResourceColoursTest, AChosenHowToWordIsReadable)
{
    auto* view = new TestHowToView("howToViewUI", shell);
    view->show();
    XtRealizeWidget(shell);
    view->openHowTo(const_cast<char*>(VORDIX_TEST_FIXTURES "/structs/sample.howto"));
    pumpPending();
    Widget verb = rowButton(view->verbList(), "verb0");
    choose(verb);
    EXPECT_EQ(backgroundOf(verb),
              namedPixel(view->baseWidget(), "conceptSelect", "Background", "red"));
    expectReadable(verb);
    delete view;
}

TEST_F(ResourceColoursTest, AChosenIndexTermIsReadable)
{
    auto* view = new TestIndexView("indexViewUI", shell);
    view->show();
    XtRealizeWidget(shell);
    view->openIndex(const_cast<char*>(VORDIX_TEST_FIXTURES "/structs/sample.index"));
    pumpPending();
    // A term without subterms is chosen at the first click.
    Widget term = rowButton(view->list(), "i1");
    choose(term);
    EXPECT_EQ(backgroundOf(term),
              namedPixel(view->list()->baseWidget(), "conceptSelect", "Background", "red"));
    expectReadable(term);
    delete view;
}

TEST_F(ResourceColoursTest, ASetToggleStandsOutFromAnUnsetOne)
{
    Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell, nullptr);
    struct Case {
        const char* name;
        WidgetClass kind;
    } cases[] = {{"widget", xmToggleButtonWidgetClass}, {"gadget", xmToggleButtonGadgetClass}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Widget toggle = XtVaCreateManagedWidget(c.name, c.kind, form, nullptr);
        Pixel set = 0, unset = 0;
        XtVaGetValues(toggle, XmNselectColor, &set, XmNunselectColor, &unset, nullptr);
        EXPECT_GE(contrast(form, set, unset), kMarkContrast);
        EXPECT_GE(contrast(form, set, backgroundOf(form)), kMarkContrast);
    }
}

} // namespace
