/*
 * Starts real child processes to check how a command becomes words, how a child's end comes back,
 * and which children get killed. run() gives a handle that tells the child's pid, state and exit
 * status, even after the program object is gone. Exits are reported through the event loop, so the
 * tests pump it before they read a status. That status is the exit code, or 128 plus the signal
 * number for a child ended by a signal.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wf/WfApp.h"
#include "platform/wf/WfProgram.h"
#include "WfTestSupport.h"

TEST(WfProgram, SplitsACommandIntoWordsWithoutAShell)
{
    // Quotes join words and are dropped, a backslash keeps the next character, and an empty pair
    // of quotes still makes a word. With no shell reading them, $HOME and the semicolon stay plain
    // text.
    struct Case {
        const char* command;
        std::vector<std::string> words;
    } cases[] = {
        {"netscape -remote openURL(x)", {"netscape", "-remote", "openURL(x)"}},
        {"  a   b\t c ", {"a", "b", "c"}},
        {"sh -c 'echo $HOME; ls'", {"sh", "-c", "echo $HOME; ls"}},
        {"say \"a \\\"b\\\" c\" d\\ e", {"say", "a \"b\" c", "d e"}},
        {"x '' y", {"x", "", "y"}},
        {"a;rm -rf /", {"a;rm", "-rf", "/"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WfProgram::splitCommand(c.command), c.words) << c.command;
}

namespace {

class ExitListener : public WfCallbackObject {
public:
    std::vector<int> statuses;
    std::vector<WfCallbackObject*> callers;
    void exited(WfCallbackObject* caller, void* clientData, void* callData)
    {
        EXPECT_EQ(clientData, this);
        callers.push_back(caller);
        // The status travels in the pointer value itself, so callData must not be dereferenced.
        statuses.push_back(static_cast<int>(reinterpret_cast<intptr_t>(callData)));
    }
};

} // namespace

TEST(WfProgram, ReportsEachChildsExitThroughTheLoop)
{
    struct Case {
        std::vector<const char*> argv;
        int status;
    } cases[] = {
        {{"sh", "-c", "exit 3", nullptr}, 3},
        {{"true", nullptr}, 0},
        {{"sh", "-c", "kill -9 $$", nullptr}, 128 + 9},
    };
    for (const Case& c : cases) {
        // Declared before the program, so it is destroyed after it and the registered callback
        // never outlives its listener.
        ExitListener listener;
        WfProgram program(c.argv.data(), 0);
        program.addCallback(WfProgram::exitCallback, &listener, &ExitListener::exited, &listener);
        WfSubProcess child = program.run();
        ASSERT_TRUE(child);
        EXPECT_GT(child->pid(), 0);
        ASSERT_TRUE(pumpUntil([&] { return !listener.statuses.empty(); }, 10000)) << c.argv[0];
        EXPECT_EQ(listener.statuses, std::vector<int> {c.status});
        EXPECT_EQ(listener.callers, std::vector<WfCallbackObject*> {&program});
        EXPECT_FALSE(child->isRunning());
        EXPECT_EQ(child->exitStatus(), c.status);
    }
}

TEST(WfProgram, KillEndsTheChildAndAMissingProgramGivesNoHandle)
{
    ExitListener listener;
    WfProgram program("sleep 30", 1);
    program.addCallback(WfProgram::exitCallback, &listener, &ExitListener::exited, &listener);
    WfSubProcess child = program.run();
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->isRunning());
    EXPECT_TRUE(child->kill());
    ASSERT_TRUE(pumpUntil([&] { return !listener.statuses.empty(); }, 10000));
    // kill() without an argument sent SIGTERM, hence 128 + 15 = 143.
    EXPECT_EQ(listener.statuses, std::vector<int> {128 + SIGTERM});
    EXPECT_FALSE(child->kill()) << "no signal to a child that has ended";

    WfProgram missing("/nonexistent/program --flag", 0);
    // A command that cannot be executed shows as an empty handle, not as a child with an error
    // status.
    EXPECT_FALSE(missing.run());
    WfProgram empty("", 0);
    EXPECT_TRUE(empty.run().isNull());
}

TEST(WfProgram, AChildOutlivingItsProgramObjectIsStillReaped)
{
    // Declared outside the block, so the handle outlives the program object that started the
    // child.
    WfSubProcess child;
    {
        WfProgram program("sh -c 'exit 5'", 0);
        child = program.run();
    }
    ASSERT_TRUE(child);
    ASSERT_TRUE(pumpUntil([&] { return !child->isRunning(); }, 10000));
    EXPECT_EQ(child->exitStatus(), 5);
}

TEST(WfProgram, OnlyChildrenMarkedForItAreKilledWhenTheApplicationEnds)
{
    WfProgram marked("sleep 30", 1);
    WfProgram kept("sleep 30", 0);
    WfSubProcess a = marked.run();
    WfSubProcess b = kept.run();
    ASSERT_TRUE(a && b);
    // Called directly, so the test can go on and look at both children afterwards.
    WfSubProcessRep::killChildrenOnExit();
    ASSERT_TRUE(pumpUntil([&] { return !a->isRunning(); }, 10000));
    EXPECT_EQ(a->exitStatus(), 128 + SIGTERM);
    EXPECT_TRUE(b->isRunning());
    // The kept child would otherwise sleep on after the test.
    EXPECT_TRUE(b->kill(SIGKILL));
    ASSERT_TRUE(pumpUntil([&] { return !b->isRunning(); }, 10000));
    EXPECT_EQ(b->exitStatus(), 128 + SIGKILL);
}
