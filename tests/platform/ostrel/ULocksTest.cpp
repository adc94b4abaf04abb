// Arenas and their counting and poll semaphores.

#include "platform/ostrel/ulocks.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The zero timeout makes poll report the present state and return at once, so the check for an
// unreadable descriptor cannot hang.
bool readable(int fd)
{
    pollfd p {fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

TEST(ULocks, AnArenaIsFoundAgainByItsName)
{
    usptr_t* a = usinit("ulocks-test-a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(usinit("ulocks-test-a"), a);
    EXPECT_NE(usinit("ulocks-test-b"), a);
    EXPECT_EQ(usinit(nullptr), nullptr);
}

TEST(ULocks, CountingSemaphoreExcludesThreads)
{
    usptr_t* arena = usinit("ulocks-test-a");
    // A single starting unit makes the semaphore a mutex: one thread takes it, and the others wait
    // in uspsema until usvsema gives it back.
    usema_t* lock = usnewsema(arena, 1);
    ASSERT_NE(lock, nullptr);
    int counter = 0; // guarded only by the semaphore
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; i++) {
                // A failed assertion returns from the lambda only, so that thread stops early and
                // the total falls short of 40000.
                ASSERT_EQ(uspsema(lock), 1);
                counter++;
                usvsema(lock);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 40000);
    usfreesema(lock, arena);
}

TEST(ULocks, PollSemaphoreIsReadableWhileItHasUnits)
{
    usptr_t* arena = usinit("ulocks-test-a");
    usema_t* s = usnewpollsema(arena, 0);
    ASSERT_NE(s, nullptr);
    int fd = usopenpollsema(s, 0666);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(readable(fd));
    EXPECT_EQ(uspsema(s), 0); // never blocks
    // Two units go in, so two takes return 1 and the third returns 0; readability ends once both
    // are gone.
    usvsema(s);
    usvsema(s);
    EXPECT_TRUE(readable(fd));
    EXPECT_EQ(uspsema(s), 1);
    EXPECT_EQ(uspsema(s), 1);
    EXPECT_EQ(uspsema(s), 0);
    EXPECT_FALSE(readable(fd));
    EXPECT_EQ(usclosepollsema(s), 0);
    usfreepollsema(s, arena);
}

} // namespace
