// Test fixture of the checker: runs the built markvet program (one run per process, as the
// checker expects) and keeps what it printed.
#pragma once
#include <stdlib.h>
#include <fstream>
#include <sstream>
#include "support/ReadFile.h"
#include "tok_fixture.h"
#include "tok_reader.h"
#include "vordix_build_paths.h"

struct MarkvetRun {
    int status;
    std::string output;

    bool has(const std::string& text) const { return output.find(text) != std::string::npos; }
    int count(const std::string& text) const
    {
        int n = 0;
        for (size_t p = output.find(text); p != std::string::npos; p = output.find(text, p + 1))
            n++;
        return n;
    }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
};

class MarkvetTest : public TokTest {
protected:
    void SetUp() override
    {
        TokTest::SetUp();
        // The data directory is the built-in one, not one of a configuration file.
        unsetenv("JQRRC");
    }

    // Everything goes to standard error (the engine's print functions write there).
    MarkvetRun markvet(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv = {VORDIX_MARKVET};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string out = dir + "/markvet.out", err = dir + "/markvet.err";
        int status = runProgramToFiles(argv, out, err);
        return {status, readFile(out) + readFile(err)};
    }
};
