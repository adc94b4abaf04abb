#ifndef TESTS_SRC_SOURCETESTAPP_H
#define TESTS_SRC_SOURCETESTAPP_H

// Tests of the sources that need the application: its settings (resources), its shared error
// dialog and widgets to show pages in. The toolkit keeps per-display caches, so one
// application serves the whole test program; between these tests it is out of sight
// (theApplication is null), so other tests see the built-in settings. Each test sets the
// resources it relies on.

// GoogleTest comes before the X headers, whose macros (None) clash with its names.
#include <gtest/gtest.h>

#include "platform/wf/WfApp.h"

#include <string>

class SourceAppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Sets an application resource, as a line of the resource file would.
    void setResource(const std::string& name, const std::string& value);

    WfApp* app = nullptr;
};

#endif
