// One run of TeX behind its fence: a new session without a terminal, standard input and output
// on /dev/null, standard error on the descriptor given, bounded processor time, wall-clock time and file size, its whole process group
// ended when the run ends for any reason.
#pragma once
#include <string>
#include <vector>

class TexFence;

struct TexBounds {
    int cpuSeconds;
    // No longer than the processor-time bound: a TeX waiting on something is ended as soon
    // as one computing would be.
    int wallSeconds;
    long fileBytes; // each file TeX writes
};

enum class TexEnd {
    kFinished, // TeX exited by itself
    kBound, // ended on a bound (why says which)
    kStopped, // ended because jqrtex was asked to stop
    kNotRun // could not be started or fenced (why says)
};

// Installs the stop signals' handler and blocks them: they are taken only while TeX runs
// (a stop that came earlier is taken then), so the private folder is always cleaned away.
void texHoldStopSignals();
// Whether a stop signal came.
bool texStopAsked();

// The Landlock fence is entered in the child before TeX starts; null when the program run is
// itself the fence (bubblewrap running TeX).
TexEnd texRun(const std::string& program, const std::vector<std::string>& argv,
              const std::vector<std::string>& env, const std::string& dir, int errors,
              const TexFence* fence, const TexBounds& bounds, std::string* why);
