// The print dialog's tests: one X server of the program's own with twm managing its windows,
// one application on it, and a spooler world per test (print/SpoolFixture.h): a System V
// spool tree made by the test, or a private CUPS scheduler.
#ifndef TESTS_PRINT_UI_PRINTUIFIXTURE_H
#define TESTS_PRINT_UI_PRINTUIFIXTURE_H

#include "print/SpoolFixture.h"
#include "print/ui/PuiPrintBox.h"
#include "print/ui/PuiPrintBoxP.h"

#include <X11/Intrinsic.h>

#include <functional>
#include <string>
#include <vector>

// The program's application: display, context and a realized top-level shell.
XtAppContext puiApp();
Display* puiDisplay();
Widget puiTop();
// Runs the event loop until cond holds or about ms milliseconds have passed.
bool puiPump(const std::function<bool()>& cond, int ms = 15000);
// Warnings the toolkit gave since the last call.
std::vector<std::string> puiTakeWarnings();
// Saves the screen as test-artifacts/print-ui/<name>.ppm under the build tree.
void puiScreenshot(const std::string& name);
// The position of w's top-left corner on the screen.
void puiRootPosition(Display* dpy, Window w, int* x, int* y);
// What a user sees in a text field, and a press of a push button.
std::string puiFieldText(Widget field);
void puiPress(Widget button);
// The environment variable that makes this program an option panel (TestPanel.cpp).
extern const char* const puiPanelVariable;

// While one lives, what is allocated is never reported as leaked (for leaks of the libraries
// underneath).
struct LeaksIgnored {
    LeaksIgnored();
    ~LeaksIgnored();
    LeaksIgnored(const LeaksIgnored&) = delete;
    LeaksIgnored& operator=(const LeaksIgnored&) = delete;
};

// Records callbacks of a box: reasons in order, and the last record's printer and value.
struct CallbackLog {
    std::vector<int> reasons;
    std::string printer;
    int position = 0;
    int value = 0;
    std::string jobId;
    void attach(Widget box);
};

class PrintBoxTest : public SpoolTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A spool tree printer with the interface lines given.
    void printer(const std::string& name, const std::string& description);
    void makeClass(const std::string& name, const std::string& member);
    // A box with these resources in a dialog shell (dialog) or straight in a shell of its own.
    Widget makeBox(std::vector<Arg> args = {}, bool dialog = true);
    // The lines of the printer list.
    std::vector<std::string> listLines(Widget box);
    std::string fieldText(Widget field) { return puiFieldText(field); }
    void type(Widget field, const std::string& text);
    void press(Widget button) { puiPress(button); }

    std::string root;
    std::vector<Widget> shells;
    CallbackLog log;
};

#endif
