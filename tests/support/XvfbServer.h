// An X server of the test's own, of a chosen depth (8 gives PseudoColor, 1 StaticGray) and,
// when asked, a font path of the test's choosing. It picks a free display number itself and
// goes away with the object.
#ifndef TESTS_SUPPORT_XVFB_SERVER_H
#define TESTS_SUPPORT_XVFB_SERVER_H

#include <string>
#include <vector>
#include <sys/types.h>

class XvfbServer {
public:
    // resets: the server resets when its last client leaves, as a bare Xvfb does.
    explicit XvfbServer(int depth, const std::string& fontPath = std::string(), int width = 640,
                        int height = 480, bool resets = false);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool ok() const { return !display_.empty(); }
    // ":N", for DISPLAY and XOpenDisplay.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// A program (argument vector, no shell) run with DISPLAY set to the display, its standard
// output collected. The test keeps serving its own X requests (a selection the program asks
// for, say) while polling finished().
class DisplayProgram {
public:
    DisplayProgram(const std::string& display, const std::vector<std::string>& argv);
    ~DisplayProgram();
    DisplayProgram(const DisplayProgram&) = delete;
    DisplayProgram& operator=(const DisplayProgram&) = delete;

    // Reads what is there without blocking; true once the program has ended.
    bool finished();
    const std::string& output() const { return output_; }
    // The wait status, -1 while it runs.
    int status() const { return status_; }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    int status_ = -1;
    std::string output_;
};

// Runs a program to its end (for programs that need nothing of this process).
std::string runOnDisplay(const std::string& display, const std::vector<std::string>& argv,
                         int* status = nullptr);

#endif
