#ifndef TESTS_SUPPORT_PIPERELEASE_H
#define TESTS_SUPPORT_PIPERELEASE_H

// A step that must refuse a named pipe in place of its file, run where a step that waits on
// the pipe instead cannot hang the test: in a thread of its own, waited for with a bound, and
// let go at the bound (a writer opens the pipe and closes it, so that its open returns).

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "support/Eventually.h"

// True when the step ended by itself, without a writer on the pipe.
inline bool endsWithoutAWriter(const std::string& pipe, const std::function<void()>& step)
{
    std::atomic<bool> done {false};
    std::thread run([&] {
        step();
        done = true;
    });
    bool ended = eventually([&] { return done.load(); });
    if (!ended)
        close(open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    run.join();
    return ended;
}

#endif
