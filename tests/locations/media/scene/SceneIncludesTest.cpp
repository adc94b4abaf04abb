// The scene toolkit's file-include and texture nodes are the checked ones only while a checked
// read lasts: the process's other reads, before and after, make the toolkit's own. Scenes that
// would crash the viewer, hold it for minutes or load a library into it are refused, each with
// its reason, and the toolkit's own sample models all pass.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <typeinfo>
#include <vector>

#include <Inventor/SoDB.h>
#include <Inventor/SoInteraction.h>
#include <Inventor/SoLists.h>
#include <Inventor/engines/SoEngine.h>
#include <Inventor/nodes/SoFile.h>
#include <Inventor/nodes/SoTexture2.h>

#include <Inventor/nodes/SoSeparator.h>

#include "engine/base/os.h"
#include "locations/media/scene/JmSceneIncludes.h"
#include "locations/media/scene/JmSceneRead.h"
#include "support/ReadFile.h"
#include "support/TempDir.h"

// The scene toolkit keeps the nodes of a scene file it could not read (this program links none
// of the X test support, whose list says the same).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libInventor\n";
}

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

// The scene file of folder read under the checks: "" when it would be shown, else the reason.
std::string readScene(const std::string& folder, const std::string& file)
{
    // The toolkit set up whole, as its window layer sets it up in the viewer.
    SoInteraction::init();
    int held = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int fd = open((folder + "/" + file).c_str(), O_RDONLY | O_CLOEXEC);
    std::string reason = "not opened";
    if (held >= 0 && fd >= 0) {
        SoSeparator* scene = JmSceneRead(fd, held, OSopenUnder, reason);
        if (scene) {
            scene->unref();
            reason.clear();
        }
    }
    if (fd >= 0)
        close(fd);
    if (held >= 0)
        close(held);
    return reason;
}

std::string repeat(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; i++)
        all += text;
    return all;
}

// Includes that each name the next one twice, levels deep.
std::vector<std::pair<std::string, std::string>> doubling(int levels)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < levels; i++) {
        std::string next = "\"l" + std::to_string(i + 1) + ".iv\"";
        files.push_back(
            {"l" + std::to_string(i) + ".iv", "#Inventor V2.1 ascii\nSeparator { File { name " +
                                                  next + " } File { name " + next + " } }\n"});
    }
    files.push_back({"l" + std::to_string(levels) + ".iv", "#Inventor V2.1 ascii\nCube {}\n"});
    files.push_back({"scene.iv", "#Inventor V2.1 ascii\nFile { name \"l0.iv\" }\n"});
    return files;
}

// Each level a separator drawing the one below twice.
std::string shared(int levels)
{
    std::string text = "#Inventor V2.1 ascii\nSeparator { DEF L0 Separator { Cube {} }\n";
    for (int i = 1; i <= levels; i++) {
        std::string below = "USE L" + std::to_string(i - 1);
        text += "DEF L" + std::to_string(i) + " Separator { " + below + " " + below + " }\n";
    }
    return text + "}\n";
}

const char kHeader[] = "#Inventor V2.1 ascii\n";

TEST(SceneRead, HostileScenesAreRefusedWithTheirReason)
{
    const std::string coordinates = "Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] } ";
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files; // the scene is scene.iv
        const char* reason;
    } cases[] = {
        {"includes itself",
         {{"scene.iv", std::string(kHeader) + "Separator { File { name \"scene.iv\" } }\n"}},
         "a file already being read"},
        {"two files naming each other",
         {{"scene.iv", std::string(kHeader) + "File { name \"other.iv\" }\n"},
          {"other.iv", std::string(kHeader) + "File { name \"scene.iv\" }\n"}},
         "a file already being read"},
        {"includes doubling per level, 7 levels", doubling(7), "includes more than 100 files"},
        {"includes doubling per level, 20 levels", doubling(20), "more than 8 deep"},
        {"include named with a folder",
         {{"scene.iv", std::string(kHeader) + "File { name \"../scene.iv\" }\n"}},
         "names a folder"},
        {"font name climbing out",
         {{"scene.iv", std::string(kHeader) +
                           "Separator { Font { name \"../../../../../../etc/shadow\" } "
                           "Text2 { string \"x\" } }\n"}},
         "font name"},
        {"index far past the coordinates",
         {{"scene.iv", std::string(kHeader) + "Separator { " + coordinates +
                           "IndexedFaceSet { coordIndex [ 0, 1, 200000000, -1 ] } }\n"}},
         "coordinate index 200000000 is past the 3 given"},
        {"negative index",
         {{"scene.iv", std::string(kHeader) + "Separator { " + coordinates +
                           "IndexedFaceSet { coordIndex [ 0, 1, -5, -1 ] } }\n"}},
         "coordinate index -5"},
        {"vertex count past the coordinates",
         {{"scene.iv", std::string(kHeader) + "Separator { " + coordinates +
                           "FaceSet { numVertices [ 2000000000 ] } }\n"}},
         "takes 2000000000 coordinates where 3 are given"},
        {"20,000 nested separators",
         {{"scene.iv", kHeader + repeat("Separator { ", 20000) + repeat("} ", 20000)}},
         "nested more than 200 deep"},
        {"100,000 nested separators",
         {{"scene.iv", kHeader + repeat("Separator { ", 100000) + repeat("} ", 100000)}},
         "nested more than 200 deep"},
        {"a huge picture in 80 bytes",
         {{"scene.iv", std::string(kHeader) + "Texture2 { image 32767 32767 4 0 0 0 }\n"}},
         "32767 by 32767 pixels"},
        {"a picture's size with a sign glued to its field's name",
         {{"scene.iv", std::string(kHeader) + "Texture2 { image+2 1 3 0xff0000 0x00ff00 }\n"}},
         "picture in it of -2 by 1 pixels and 3 channels has no size a picture may have"},
        {"a picture's channels with a plus sign, which the toolkit reads as minus",
         {{"scene.iv", std::string(kHeader) + "Texture2 { image 2 1 +3 0xff0000 0x00ff00 }\n"}},
         "2 by 1 pixels and -3 channels"},
        {"a number longer than the toolkit's buffer for one",
         {{"scene.iv", std::string(kHeader) + "Separator { " + coordinates +
                           "IndexedFaceSet { coordIndex [ 0, 1, 2, " + repeat("1", 100) +
                           " ] } }\n"}},
         "a word of 100 characters"},
        {"zero bytes in a number",
         {{"scene.iv", std::string(kHeader) + "Separator { " + coordinates +
                           "IndexedFaceSet { coordIndex [ 0, 1" + std::string(60, '\0') +
                           " ] } }\n"}},
         "a zero byte"},
        {"shared parts doubling per level",
         {{"scene.iv", shared(40)}},
         "more than 20000 shapes (a shared part counted each time it is drawn)"},
        {"a node type the toolkit does not know",
         {{"scene.iv", std::string(kHeader) + "Separator { libmemusage { } }\n"}},
         "node of type \"libmemusage\", which the viewer does not know"},
        // Its flags make the toolkit's stand-in for it an engine, which it could not free.
        {"an unknown type in the binary form, flagged as an engine",
         {{"scene.iv", std::string("#Inventor V2.1 binary  \n"
                                   "\0\0\0\x09"
                                   "SeparatoR\0\0\0"
                                   "\xff\xff\xff\xff\xff\xff\xff\xff"
                                   "\0\0\0\x0f"
                                   "MaterialBinding\0",
                                   68)}},
         "node of type \"SeparatoR\", which the viewer does not know"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const auto& file : c.files)
            dir.write(file.first, file.second);
        auto start = std::chrono::steady_clock::now();
        std::string reason = readScene(dir.path(), "scene.iv");
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        // A guard against a hang only: each takes a small part of a second on an idle machine.
        EXPECT_LT(seconds, 60) << reason;
        printf("%s: %.3f s: %s\n", c.name, seconds, reason.c_str());
    }
    // No library was loaded for the unknown type.
    EXPECT_EQ(readFile("/proc/self/maps").find("libmemusage"), std::string::npos);
    // The reader still reads a scene after the refusals.
    TempDir dir;
    dir.write("scene.iv", std::string(kHeader) + "Separator { Cube {} }\n");
    EXPECT_EQ(readScene(dir.path(), "scene.iv"), "");
}

// True when the file names one of the toolkit's engines, or a node animated by one. Built with
// the address checker, the toolkit's own reader crashes on them (a rotor, with no check of ours).
bool namesAnEngine(const std::string& path)
{
    SoInteraction::init();
    SoTypeList engines;
    SoType::getAllDerivedFrom(SoEngine::getClassTypeId(), engines);
    for (const char* animated : {"Rotor", "Pendulum", "Shuttle", "Blinker"})
        engines.append(SoType::fromName(animated));
    std::string bytes = readFile(path);
    for (int i = 0; i < engines.getLength(); i++)
        if (bytes.find(engines[i].getName().getString()) != std::string::npos)
            return true;
    return false;
}

// The checks are far above what real models need: every sample model of the toolkit, in its
// text and binary forms, passes them.
TEST(SceneRead, TheToolkitsSampleModelsPass)
{
    namespace fs = std::filesystem;
    const fs::path models = "/usr/share/inventor/data/models";
    ASSERT_TRUE(fs::is_directory(models));
    int read = 0;
    for (const auto& entry : fs::recursive_directory_iterator(models)) {
        if (entry.path().extension() != ".iv" || !entry.is_regular_file())
            continue;
#if defined(__SANITIZE_ADDRESS__) || (defined(__has_feature) && __has_feature(address_sanitizer))
        if (namesAnEngine(entry.path().string()))
            continue;
#endif
        SCOPED_TRACE(entry.path().string());
        std::string reason =
            readScene(entry.path().parent_path().string(), entry.path().filename().string());
        // One names a file by an absolute name (which does not exist here).
        if (reason.find("names a folder") == std::string::npos)
            EXPECT_EQ(reason, "");
        read++;
    }
    EXPECT_GT(read, 50);
}

} // namespace
