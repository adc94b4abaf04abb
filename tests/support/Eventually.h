#ifndef TESTS_SUPPORT_EVENTUALLY_H
#define TESTS_SUPPORT_EVENTUALLY_H

// Waiting for what another process or thread makes true: the condition is looked at again
// every few milliseconds until it holds or the bound passes, never for a guessed time.
// (Tests with an X application pump its events instead: pumpUntil in XTestSupport.h.)

#include <chrono>
#include <functional>
#include <thread>

// Long enough for a loaded machine; a test that passes never waits it out.
const int eventuallyBoundMs = 20000;

// True as soon as cond holds; false when it still does not after boundMs milliseconds.
inline bool eventually(const std::function<bool()>& cond, int boundMs = eventuallyBoundMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return cond();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

#endif
