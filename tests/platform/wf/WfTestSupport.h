// Shared helpers of the framework tests: one application per test process whose command line
// a test may set, and the X test helpers.
#ifndef WF_TEST_SUPPORT_H
#define WF_TEST_SUPPORT_H

#include "support/XTestSupport.h"

#include <vector>

// Replaces the application's argument vector (after the program name) with args.
void setTestCommandLine(const std::vector<char*>& args);
char** testCommandLine();

#endif
