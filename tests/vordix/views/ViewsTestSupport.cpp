/*
 * During static initialization, registers the gtest environment that creates the one WfApp, with a
 * writable argument vector and the fallback texts and link looks that the view tests use.
 */
#include <gtest/gtest.h>

#include "ViewsTestSupport.h"

#include "platform/wf/WfApp.h"

namespace {

int testArgc = 1;
char testProgram[] = "viewstest";
char* testArgv[] = {testProgram, nullptr};

const char* const testResources[] = {
    "*svSearchButtonMsg: Starts the search",
    "*linkColor: blue",
    "*underlineLink: True",
    "*finderLabel.labelString: Find:",
    nullptr,
};

const ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(
    new XTestApplication([] { new WfApp("Vordix", &testArgc, testArgv); }, testResources));

} // namespace
