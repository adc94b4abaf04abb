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
#include "support/XvfbServer.h"

namespace {

TEST(QvmUnshownView, AFramedViewNeverShownIsDestroyedCleanly)
{
    XvfbServer server(24);
    ASSERT_TRUE(server.ok());
    TempDir dirs;
    ASSERT_EQ(mkdir(dirs.file("p").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dirs.file("q").c_str(), 0755), 0);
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
