// The engine data directory of the build tree (the tree's own entries beside the outline fonts
// and font metrics made at build time), set before any test sets the tree's own: for the test
// programs whose pictures have text. Its program depends on the engine_data_dir target.
#ifndef VORDIX_TESTS_JQR_BUILD_DATA_DIR_H
#define VORDIX_TESTS_JQR_BUILD_DATA_DIR_H

#include <gtest/gtest.h>

#include "engine/base/os.h"
#include "vordix_build_paths.h"

class BuildDataDir : public ::testing::Environment {
public:
    void SetUp() override { OSinitData(VORDIX_BINARY_DIR "/data/jqr"); }
};

// One registration per program, whichever of its sources includes this first.
inline ::testing::Environment* const buildDataDir =
    ::testing::AddGlobalTestEnvironment(new BuildDataDir);

#endif
