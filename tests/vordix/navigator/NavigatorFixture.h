// A main window with its controller over a private home directory; the running system's
// release comes from a stand-in command printing $NAVTEST_RELEASE.
#ifndef NAVIGATOR_FIXTURE_H
#define NAVIGATOR_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/TempDir.h"

class Vord;
class VordixMainWindow;

class NavigatorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string rcPath() const { return home.file(".vordixrc"); }
    std::string lib() const { return home.file("lib"); }

    TempDir home;
    VordixMainWindow* window = nullptr;
    Vord* vord = nullptr;
};

#endif
