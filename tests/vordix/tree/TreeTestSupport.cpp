/*
 * Before main runs, hands GoogleTest an environment with the function that creates the WfApp the
 * tests share.
 */
#include <gtest/gtest.h>

#include "TreeTestSupport.h"

#include "platform/wf/WfApp.h"

namespace {

int testArgc = 1;
char testProgram[] = "treetest";
char* testArgv[] = {testProgram, nullptr};

const ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(
    new XTestApplication([] { new WfApp("Vordix", &testArgc, testArgv); }));

} // namespace
