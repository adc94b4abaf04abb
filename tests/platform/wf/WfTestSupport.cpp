/*
 * Registers, before main runs, the gtest environment that creates the one application with a fixed
 * resource database, using an argument vector that tests can refill in place.
 */
#include <gtest/gtest.h>

#include "WfTestSupport.h"

#include "platform/wf/WfApp.h"

namespace {

int testArgc = 1;
char testProgram[] = "wftest";
// Room for the program name, 14 arguments and the closing null; setTestCommandLine drops what goes
// beyond.
char* testArgv[16] = {testProgram, nullptr};

const char* const testResources[] = {
    "*testGreeting: Hello from the test database",
    "*testMsg: The value of testMsg",
    "*tabLabelTest.tabLabel: Resource Tab",
    "*colorProbe.probeColor: red",
    "*colorProbe.probeCount: 42",
    nullptr,
};

const ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(
    new XTestApplication([] { new WfApp("WfTest", &testArgc, testArgv); }, testResources));

} // namespace

void setTestCommandLine(const std::vector<char*>& args)
{
    testArgc = 0;
    testArgv[testArgc++] = testProgram;
    for (char* a : args)
        if (testArgc < 15)
            testArgv[testArgc++] = a;
    testArgv[testArgc] = nullptr;
}

char** testCommandLine()
{
    return testArgv;
}
