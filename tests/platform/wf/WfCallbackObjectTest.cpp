/*
 * Checks how registered member functions are run, removed, and dropped when their target dies.
 * Listeners append a line per call to a log the test owns, so one comparison shows which callbacks
 * ran, in what order and with which data. The last test changes the list of callbacks while it is
 * being run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/wf/WfCallbackObject.h"

namespace {

class Listener : public WfCallbackObject {
public:
    Listener(std::vector<std::string>* log, const char* tag) : _log(log), _tag(tag) { }
    void heard(WfCallbackObject* caller, void* clientData, void* callData)
    {
        // Builds, for example, "b:cb:d" from the tag, the data given at registration and the data
        // given at the call. Both are read as strings, so neither may be null here.
        _log->push_back(_tag + ":" + static_cast<const char*>(clientData) + ":" +
                        static_cast<const char*>(callData) + (caller ? "" : ":nocaller"));
    }
    void other(WfCallbackObject*, void*, void*) { _log->push_back(_tag + ":other"); }

private:
    std::vector<std::string>* _log;
    std::string _tag;
};

class Sender : public WfCallbackObject { };

} // namespace

TEST(WfCallbackObject, RunsMembersInRegistrationOrderWithTheirData)
{
    std::vector<std::string> log;
    Sender s;
    Listener a(&log, "a"), b(&log, "b");
    char ca[] = "ca", cb[] = "cb", data[] = "d";
    s.addCallback("changed", &b, &Listener::heard, cb);
    s.addCallback("changed", &a, &Listener::heard, ca);
    s.addCallback("changed", &b, &Listener::other);
    s.addCallback("elsewhere", &a, &Listener::other);
    s.callCallbacks("changed", data);
    EXPECT_EQ(log, (std::vector<std::string> {"b:cb:d", "a:ca:d", "b:other"}));
    EXPECT_TRUE(s.hasCallbacks("elsewhere"));
    EXPECT_FALSE(s.hasCallbacks("nothing"));
}

TEST(WfCallbackObject, RemovalAndDestroyedTargetsStopCalls)
{
    std::vector<std::string> log;
    Sender s;
    Listener a(&log, "a");
    char cd[] = "c", data[] = "d";
    auto* b = new Listener(&log, "b");
    s.addCallback("x", &a, &Listener::heard, cd);
    s.addCallback("x", b, &Listener::other);
    s.addCallback("x", &a, &Listener::other);
    s.removeCallback("x", &a, &Listener::heard);
    // Nothing unregisters b explicitly: its destruction alone must take its entry out, or the call
    // below would run a member of a deleted object.
    delete b;
    s.callCallbacks("x", data);
    EXPECT_EQ(log, (std::vector<std::string> {"a:other"}));
    // Without a member named, whatever is left for that object goes; with one, as above, only that
    // pair does.
    s.removeCallback("x", &a);
    EXPECT_FALSE(s.hasCallbacks("x"));
}

namespace {

class SelfRemover : public WfCallbackObject {
public:
    Sender* sender = nullptr;
    WfCallbackObject* victim = nullptr;
    int calls = 0;
    void fire(WfCallbackObject*, void*, void*)
    {
        ++calls;
        // Runs in the middle of callCallbacks(), so the walk over the list must survive losing an
        // entry it has not reached yet.
        sender->removeCallback("x", victim);
    }
};

} // namespace

TEST(WfCallbackObject, CallbackRemovingALaterOneKeepsItFromRunning)
{
    std::vector<std::string> log;
    Sender s;
    SelfRemover first;
    Listener later(&log, "later");
    first.sender = &s;
    first.victim = &later;
    s.addCallback("x", &first, &SelfRemover::fire);
    s.addCallback("x", &later, &Listener::other);
    s.callCallbacks("x", nullptr);
    EXPECT_EQ(first.calls, 1);
    EXPECT_TRUE(log.empty());
}
