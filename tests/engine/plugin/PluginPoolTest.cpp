// The plug-in pool over small shared objects that the build makes for these tests: the search
// path, the order of directories, init and clean-up calls with the init's result, iteration,
// and names that must never be loaded.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "vordix_build_paths.h"
#include "engine/base/ili.h"
#include "engine/plugin/Plugin.h"
#include "engine/plugin/PluginPool.h"
#include "engine/plugin/pluginlist.h"
#include "support/ReadFile.h"
#include "support/TempDir.h"
#include "fixtures/jqr/plugins/testlog.h"

namespace {

const char* kInit = "QVM_PLUGINinit";
const char* kDestroy = "QVM_PLUGINdestroy";

std::string builtPlugin(const std::string& name)
{
    return std::string(VORDIX_BINARY_DIR) + "/test-plugins/" + name + ".so";
}

// List positions count from 1 up to and including ILISTinqPosnL. A null name is turned into "", so
// these comparisons do not tell a null entry from an empty one.
std::vector<std::string> names(_Ilist* list)
{
    std::vector<std::string> out;
    for (int n = 1; n <= ILISTinqPosnL(list); n++) {
        const char* name = ILISTinqNameN(list, n);
        out.push_back(name ? name : "");
    }
    return out;
}

// Folders under one temporary directory, each given copies of built plug-ins under chosen
// file names.
class PluginFolders {
public:
    std::string folder(const std::string& name)
    {
        std::string path = temp.file(name);
        mkdir(path.c_str(), 0755);
        return path;
    }
    // Copies the bytes of a built shared object, so the name a file gets here need not match the
    // plug-in inside it. The tests use that to tell which folder a file was taken from.
    void put(const std::string& folderName, const std::string& fileName, const std::string& built)
    {
        temp.write(folderName + "/" + fileName, readFile(builtPlugin(built)));
    }
    // Each test declares its PluginFolders before the pool, so the pool is destroyed first, while
    // this member still exists.
    TempDir temp;
};

// Asks the loaded code itself which plug-in it is, since the file name may differ. A failed lookup
// gives "", so a comparison fails instead of a null pointer being called.
const char* pluginName(Plugin* plugin)
{
    auto fn = reinterpret_cast<const char* (*)(void)>(plugin->lookupFunction((char*)"plugin_name"));
    return fn ? fn() : "";
}

} // namespace

TEST(PluginStringToIlist, SplitsTrimsAndSkipsEmptyEntries)
{
    // Blanks and tabs go from both ends of an entry but stay inside it, as in "two two"; a
    // trailing slash is kept. Text with no entries at all is still a success, with an empty list.
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    } cases[] = {
        {" ;/opt/a/ ; ;;/opt/b ; ", {"/opt/a/", "/opt/b"}},
        {"x  ", {"x"}},
        {"\t one\t;two two ;", {"one", "two two"}},
        {"", {}},
        {";;;", {}},
    };
    for (const Case& c : cases) {
        // A fresh list for each case, because the function adds to the list it is given and
        // earlier entries would spoil the comparison.
        _Ilist* list = ILISTnew(0, 1, nullptr, nullptr);
        EXPECT_EQ(PLUGINstringToIlist(list, c.text), 0) << c.text;
        EXPECT_EQ(names(list), c.expected) << "'" << c.text << "'";
        ILISTdestroy(list);
    }
    _Ilist* list = ILISTnew(0, 1, nullptr, nullptr);
    // Either argument being null gives 150, the same status the pool tests below expect for a
    // failure.
    EXPECT_EQ(PLUGINstringToIlist(list, nullptr), 150);
    EXPECT_EQ(PLUGINstringToIlist(nullptr, "a"), 150);
    ILISTdestroy(list);
}

TEST(PluginPool, DirectoriesEndWithTheEmptyEntry)
{
    // Starts at a value the constructor is not expected to give, so the check of 0 proves that it
    // stored a result.
    int status = -1;
    PluginPool pool(status, " ;/opt/a/ ; ;;/opt/b ; ");
    EXPECT_EQ(status, 0);
    // The string splitter drops empty entries, as the test above shows, so the last "" is added by
    // the pool itself.
    EXPECT_EQ(names(pool.directories), (std::vector<std::string> {"/opt/a/", "/opt/b", ""}));
    EXPECT_EQ(ILISTinqPosnL(pool.plugins), 0);
}

TEST(PluginPool, WithoutSearchPathEverythingFailsQuietly)
{
    int status = -1;
    TestPluginLog log = {};
    {
        // The inner block ends the pool's life before the log is read, so the destructor of a pool
        // that failed to set up is covered too.
        PluginPool pool(status, nullptr);
        EXPECT_EQ(status, 150);
        EXPECT_EQ(pool.addPlugin("alpha.so", &log, kInit, kDestroy), 150);
        EXPECT_EQ(pool.callAllDestroys(), 150);
        int iterStatus = -1;
        PluginPoolIterator it(iterStatus, pool);
        EXPECT_EQ(it(), nullptr);
    }
    EXPECT_STREQ(log.events, "");
}

TEST(PluginPool, LaterDirectoryServesWhenEarlierLacksTheFileOrItsInit)
{
    PluginFolders f;
    std::string a = f.folder("a"), b = f.folder("b"), c = f.folder("c");
    f.put("a", "first.so", "noinit"); // loadable, but no init entry: the next folder is tried
    f.put("c", "first.so", "beta");
    f.put("b", "second.so", "alpha"); // only in the second folder
    f.put("c", "second.so", "beta");
    int status = -1;
    TestPluginLog log = {};
    // The second folder is given with a trailing slash and the others without, so both forms must
    // lead to the file. For first.so, folder a has no init and b has no such file, so c serves it
    // with beta; for second.so, b comes before c, so alpha wins.
    PluginPool pool(status, (a + ";" + b + "/;" + c).c_str());
    ASSERT_EQ(status, 0);
    EXPECT_EQ(pool.addPlugin("first.so", &log, kInit, kDestroy), 0);
    EXPECT_EQ(pool.addPlugin("second.so", &log, kInit, kDestroy), 0);
    int iterStatus = -1;
    PluginPoolIterator it(iterStatus, pool);
    ASSERT_EQ(iterStatus, 0);
    // Iteration begins with the plug-in added last: second.so comes first, then first.so, then
    // null.
    Plugin* newest = it();
    Plugin* oldest = it();
    ASSERT_TRUE(newest && oldest);
    EXPECT_EQ(it(), nullptr);
    EXPECT_STREQ(pluginName(newest), "alpha");
    EXPECT_STREQ(pluginName(oldest), "beta");
    // Init calls follow the order of adding, the reverse of the iteration order.
    EXPECT_STREQ(log.events, "beta+alpha+");
}

TEST(PluginPool, InitsOnceAndCleansUpOnceWithTheInitResultNewestFirst)
{
    PluginFolders f;
    std::string dir = f.folder("p");
    f.put("p", "alpha.so", "alpha");
    f.put("p", "beta.so", "beta");
    f.put("p", "noclean.so", "noclean");
    TestPluginLog log = {};
    {
        int status = -1;
        PluginPool pool(status, dir.c_str());
        ASSERT_EQ(status, 0);
        ASSERT_EQ(pool.addPlugin("alpha.so", &log, kInit, kDestroy), 0);
        ASSERT_EQ(pool.addPlugin("beta.so", &log, kInit, kDestroy), 0);
        ASSERT_EQ(pool.addPlugin("noclean.so", &log, kInit, kDestroy), 0);

        int iterStatus = -1;
        PluginPoolIterator it(iterStatus, pool);
        std::vector<Plugin*> order;
        while (Plugin* plugin = it())
            order.push_back(plugin);
        ASSERT_EQ(order.size(), 3u);
        // A missing clean-up function does not keep a plug-in out of the pool, unlike a missing
        // init function.
        EXPECT_EQ(order[0]->destroyFunction, nullptr); // noclean, the newest
        EXPECT_STREQ(pluginName(order[1]), "beta");
        EXPECT_STREQ(pluginName(order[2]), "alpha");
        // The iterator has run to its end here; reset makes it start again from the newest.
        it.reset();
        EXPECT_EQ(it(), order[0]);

        EXPECT_EQ(order[1]->callInit(), 1); // already initialised: not called again
        EXPECT_STREQ(log.events, "alpha+beta+noclean+");

        // The result is 0 even though noclean has nothing to call. It adds no event of its own, so
        // the log goes straight on to beta and then alpha.
        EXPECT_EQ(pool.callAllDestroys(), 0);
        EXPECT_STREQ(log.events, "alpha+beta+noclean+beta-alpha-");
        // The Plugin object can still be asked after its clean-up, but finds no functions any
        // more. That is why the names were compared before callAllDestroys.
        EXPECT_EQ(order[2]->lookupFunction((char*)"plugin_name"), nullptr);
    }
    // The pool's own clean-up finds every plug-in cleaned up already.
    EXPECT_STREQ(log.events, "alpha+beta+noclean+beta-alpha-");
}

TEST(PluginPool, DestroyingThePoolCleansUpEveryPlugin)
{
    PluginFolders f;
    std::string dir = f.folder("p");
    f.put("p", "alpha.so", "alpha");
    f.put("p", "beta.so", "beta");
    TestPluginLog log = {};
    _Ilist* wanted = ILISTnew(0, 1, nullptr, nullptr);
    // The absent file stands in the middle, so beta.so is added only if the pool carries on after
    // a failure.
    PLUGINstringToIlist(wanted, "alpha.so; missing.so ;beta.so");
    {
        int status = -1;
        PluginPool pool(status, dir.c_str());
        EXPECT_EQ(pool.addPlugins(wanted, &log, kInit, kDestroy), 0);
        // Without an init name the whole call is refused, and the count below stays at the two
        // plug-ins from the first call.
        EXPECT_EQ(pool.addPlugins(wanted, &log, nullptr, kDestroy), 150);
        EXPECT_EQ(ILISTinqPosnL(pool.plugins), 2);
    }
    ILISTdestroy(wanted);
    // Nothing called callAllDestroys, so both clean-up events come from the pool's destructor,
    // newest first.
    EXPECT_STREQ(log.events, "alpha+beta+beta-alpha-");
}

TEST(PluginPool, PluginWithoutInitIsReportedAndNotKept)
{
    PluginFolders f;
    std::string dir = f.folder("p");
    f.put("p", "noinit.so", "noinit");
    TestPluginLog log = {};
    int status = -1;
    PluginPool pool(status, dir.c_str());
    EXPECT_EQ(pool.addPlugin("noinit.so", &log, kInit, kDestroy), 150);
    EXPECT_EQ(pool.addPlugin("absent.so", &log, kInit, kDestroy), 150);
    EXPECT_EQ(pool.addPlugin(nullptr, &log, kInit, kDestroy), 150);
    EXPECT_EQ(ILISTinqPosnL(pool.plugins), 0);

    int loadStatus = -1;
    // Built without a pool, the Plugin shows what the pool's 150 hides: status 1 stands for a file
    // that was opened but has no init entry. Calling init then fails with 150, while clean-up
    // gives 1 and logs nothing.
    Plugin direct(loadStatus, (dir + "/noinit.so").c_str(), &log, kInit, kDestroy);
    EXPECT_EQ(loadStatus, 1);
    EXPECT_EQ(direct.initFunction, nullptr);
    EXPECT_EQ(direct.destroyFunction, nullptr);
    EXPECT_EQ(direct.callInit(), 150);
    EXPECT_EQ(direct.callDestroy(), 1);
    EXPECT_STREQ(log.events, "");
}

// Only the listed absolute folders are searched: not the loader's own search, not the working
// directory, not a name that leaves its folder.
TEST(PluginPool, NamesOutsideTheListedDirectoriesAreNeverLoaded)
{
    PluginFolders f;
    // The listed folder stays empty, so any plug-in that did get added would have come from
    // outside it.
    std::string listed = f.folder("listed"), outside = f.folder("outside");
    f.put("outside", "alpha.so", "alpha");
    TestPluginLog log = {};
    int status = -1;
    // The two relative entries do not make the constructor fail; they must simply lead to no file.
    PluginPool pool(status, (listed + ";.;outside").c_str());
    ASSERT_EQ(status, 0);

    // The working directory belongs to the whole process, so it is kept here and put back for
    // later tests. The checks in between use EXPECT, which does not leave the function, so the way
    // back is reached even when one fails.
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    // From here "." and "outside" name real folders, one of them holding alpha.so. Without this
    // step the relative entries would find nothing anyway and the refusals would prove little.
    ASSERT_EQ(chdir(f.temp.path().c_str()), 0);
    const char* refused[] = {
        "../outside/alpha.so", // climbs out of the listed folder
        "outside/alpha.so", // reached only through the relative folders
        "listed/../outside/alpha.so",
    };
    for (const char* name : refused)
        EXPECT_EQ(pool.addPlugin(name, &log, kInit, kDestroy), 150) << name;
    // The absolute path of an existing plug-in is refused as well: a full path does not bypass the
    // list of folders.
    EXPECT_EQ(pool.addPlugin((outside + "/alpha.so").c_str(), &log, kInit, kDestroy), 150);
    // A library the loader would find by its own search, with a harmless function as "init".
    EXPECT_EQ(pool.addPlugin("libc.so.6", &log, "getpid", nullptr), 150);
    ASSERT_EQ(chdir(cwd), 0);

    EXPECT_EQ(ILISTinqPosnL(pool.plugins), 0);
    EXPECT_STREQ(log.events, "");
}
