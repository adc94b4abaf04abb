// The fence TeX runs behind where the kernel offers Landlock (elsewhere TexNamespace.h gives
// the same reach): a ruleset the kernel enforces on the TeX process and everything it starts.
// TeX may read its private folder, the folders named as its inputs, its own installation
// (program, shared libraries, formats, fonts, configuration) and write only the files made for
// it; it may neither connect nor bind a TCP port, reach an abstract socket or signal a process
// outside the fence.
#pragma once
#include <string>
#include <vector>

// What TeX may reach, whichever fence keeps it there.
struct TexFenceRules {
    std::vector<std::string> readTrees; // folders read with all they hold
    std::vector<std::string> readFiles; // single files read
    std::vector<std::string> programFiles; // files run or mapped as code
    std::vector<std::string> programTrees; // folders of shared libraries
    std::vector<std::string> writeFiles; // existing files TeX may rewrite
};

class TexFence {
public:
    // The kernel's Landlock ABI version, 0 when it offers none (too old, or turned off).
    static int abi();
    // Builds the ruleset; false with the reason when it cannot be made. Paths that do not
    // exist are left out.
    bool build(const TexFenceRules& rules, std::string* why);
    // In the child between fork and exec: the process is fenced from here on, for good.
    // Only system calls, so it is safe after fork. False when the kernel refused.
    bool enter() const;
    ~TexFence();

private:
    bool add(const std::string& path, unsigned long long access, bool tree, std::string* why);
    int ruleset = -1;
    unsigned long long handled = 0;
};
