// Plug-ins load from the absolute folders of a search path only; sequences are snapshots.
#include "qvm_fixture.h"

#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "fixtures/jqr/plugins/testlog.h"

namespace {

namespace fs = std::filesystem;

// Follows plug-in loading and sequence walking through the public calls. The first test copies one
// built plug-in into a relative and an absolute folder, makes their parent the working directory,
// and reads from a log handed over in the info record what was loaded and destroyed. The second
// opens a book between two sequence starts and compares what each sequence yields.
TEST_F(QvmServerTest, APlugInLoadsFromAnAbsoluteFolderAndNotFromARelativeOne)
{
    const fs::path built = VORDIX_BINARY_DIR "/test-plugins/qvmnote.so";
    for (const char* folder : {"relative", "absolute"}) {
        fs::create_directories(dirs.file(folder));
        fs::copy_file(built, fs::path(dirs.file(folder)) / "qvmnote.so");
    }
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // From here the name "relative" does resolve to a folder holding the plug-in, so an empty log
    // shows the entry was refused, not that the file was missing.
    ASSERT_EQ(chdir(dirs.path().c_str()), 0);
    TestPluginLog log = {};
    QvmPluginInfo info = {context, &log, nullptr, nullptr};
    // The relative folder holds the plug-in, and the working directory is its parent.
    EXPECT_EQ(QVMpluginInit(&info, " qvmnote.so ", "relative ; ./relative"), 0);
    EXPECT_STREQ(log.events, "");
    EXPECT_EQ(messages.count(2000), 1);
    // A second initialisation is refused and leaves no pool.
    EXPECT_EQ(QVMpluginInit(&info, "qvmnote.so", "relative"), -1);
    EXPECT_EQ(QVMpluginAdd(&info, "qvmnote.so", "QVM_PLUGINinit", "QVM_PLUGINdestroy"), -1);
    std::string path = "relative; " + dirs.file("absolute");
    // The refused call left nothing initialised, so this one starts afresh. It passes over the
    // relative entry and loads from the absolute one.
    EXPECT_EQ(QVMpluginInit(&info, "qvmnote.so", path.c_str()), 0);
    EXPECT_STREQ(log.events, "qvm+");
    // A name that carries a folder is refused, climbing or absolute, although both spellings reach
    // the file just loaded.
    EXPECT_EQ(QVMpluginAdd(&info, "../absolute/qvmnote.so", "QVM_PLUGINinit", nullptr), -1);
    EXPECT_EQ(QVMpluginAdd(&info, (dirs.file("absolute") + "/qvmnote.so").c_str(), "QVM_PLUGINinit",
                           nullptr),
              -1);
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(QVMpluginSetDestroyCallback(&info, reinterpret_cast<QvmPluginDestroyProc>(&log)), 0);
    EXPECT_EQ(QVMpluginInqDestroyCallback(&info), reinterpret_cast<QvmPluginDestroyProc>(&log));
    // Destroying the context also destroys the plug-in, which adds "qvm-" to the log.
    QVMdestroyContext(context);
    context = nullptr;
    EXPECT_STREQ(log.events, "qvm+qvm-");
}

TEST_F(QvmServerTest, ASequenceIsASnapshotTakenAtItsStart)
{
    _Ilist* before = QVMstartBookSequence(context);
    ASSERT_NE(before, nullptr);
    QvmBookId guide = openSample("guide");
    ASSERT_NE(guide, nullptr);
    _Ilist* after = QVMstartBookSequence(context);
    EXPECT_EQ(QVMnextBookSequence(before), nullptr);
    EXPECT_EQ(QVMnextBookSequence(after), guide);
    EXPECT_EQ(QVMnextBookSequence(after), nullptr);
    // An exhausted sequence keeps answering null when asked again.
    EXPECT_EQ(QVMnextBookSequence(after), nullptr);
    QVMdestroyBookSequence(before);
    QVMdestroyBookSequence(after);
    _Ilist* views = QVMstartViewSequence(guide);
    EXPECT_EQ(QVMnextViewSequence(views), nullptr);
    QVMdestroyViewSequence(views);
    _Ilist* windows = QVMstartColWinSequence(context);
    EXPECT_EQ(QVMnextColWinSequence(windows), nullptr);
    QVMdestroyColWinSequence(windows);
    EXPECT_EQ(QVMstartTocViewSequence(nullptr), nullptr);
    EXPECT_EQ(QVMnextTocViewSequence(nullptr), nullptr);
}

} // namespace
