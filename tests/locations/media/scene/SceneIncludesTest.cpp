// The scene toolkit's file-include and texture nodes are the checked ones only while a checked
// read lasts: the process's other reads, before and after, make the toolkit's own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <typeinfo>

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoFile.h>
#include <Inventor/nodes/SoTexture2.h>

#include "locations/media/scene/JmSceneIncludes.h"

namespace {

int openNothing(int, const char*)
{
    return -1;
}

// Whether the nodes of the two types that a read makes are the toolkit's own classes.
bool toolkitsOwn()
{
    auto* file = static_cast<SoNode*>(SoFile::getClassTypeId().createInstance());
    auto* texture = static_cast<SoNode*>(SoTexture2::getClassTypeId().createInstance());
    file->ref();
    texture->ref();
    bool own = typeid(*file) == typeid(SoFile) && typeid(*texture) == typeid(SoTexture2);
    file->unref();
    texture->unref();
    return own;
}

TEST(SceneIncludes, TheCheckedNodesStandInOnlyDuringACheckedRead)
{
    SoDB::init();
    int folder = open("/", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    EXPECT_TRUE(toolkitsOwn());
    {
        JmSceneIncludes includes(folder, openNothing);
        EXPECT_FALSE(toolkitsOwn());
    }
    EXPECT_TRUE(toolkitsOwn()) << "the checked nodes stayed for the process's other reads";
    {
        JmSceneIncludes again(folder, openNothing);
        EXPECT_FALSE(toolkitsOwn());
    }
    EXPECT_TRUE(toolkitsOwn());
    close(folder);
}

} // namespace
