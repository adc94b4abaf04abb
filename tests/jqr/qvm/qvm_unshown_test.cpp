// A host's framed view that was never shown goes cleanly however it goes: with itself, with its
// book or with the context, or opened and closed again by a history; with and without its
// search panel and menu bar, on a bare server with no window manager. The host is a program of
// its own, as a user's would be, so that nothing of the test process's setup reaches it.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>

#include "jqr/qvm/qvm_fixture.h"
#include "support/ScopedEnv.h"
#include "support/XvfbServer.h"

namespace {

TEST(QvmUnshownView, AFramedViewNeverShownIsDestroyedCleanly)
{
    XvfbServer server(24);
    ASSERT_TRUE(server.ok());
    TempDir dirs;
    ASSERT_EQ(mkdir(dirs.file("p").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dirs.file("q").c_str(), 0755), 0);
    // Xt keeps its shared graphics contexts until the process ends. The X libraries have no
    // frame pointers, so a sanitized host needs the full unwinder to see that Xt made them.
    std::string options = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
    ScopedEnv asan("ASAN_OPTIONS", (options + ":fast_unwind_on_malloc=0").c_str());
    ScopedEnv lsan("LSAN_OPTIONS",
                   ("suppressions=" + dirs.write("lsan.supp", "leak:XtAllocateGC\n")).c_str());
    for (const char* flags : {"0x40", "0x41", "0x01"}) {
        for (const char* how : {"view", "book", "context", "history"}) {
            SCOPED_TRACE(std::string("flags ") + flags + ", " + how);
            DisplayProgram host(server.display(),
                                {VORDIX_BINARY_DIR "/qvm_unshown_view",
                                 VORDIX_SOURCE_DIR "/data/jqr", dirs.file("p"), dirs.file("q"),
                                 qvmSamples(), "guide", flags, how});
            bool ended = false;
            for (int waited = 0; !(ended = host.finished()) && waited < 120000; waited += 10)
                poll(nullptr, 0, 10);
            ASSERT_TRUE(ended) << "the host did not end";
            ASSERT_TRUE(WIFEXITED(host.status()))
                << "the host died of signal " << WTERMSIG(host.status());
            EXPECT_EQ(WEXITSTATUS(host.status()), 0);
        }
    }
}

} // namespace
