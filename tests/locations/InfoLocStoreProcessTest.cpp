// The link store shared by processes: the whole-file lock, and a writer killed while it
// changes the store.

#include "InfoLocStoreFixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>

namespace {

// A child process running one function, with a pipe to it and one from it.
class Child {
public:
    explicit Child(const std::function<int(int toParent, int fromParent)>& body)
    {
        int up[2], down[2];
        if (pipe(up) != 0 || pipe(down) != 0)
            return;
        _pid = fork();
        if (_pid == 0) {
            ::close(up[0]);
            ::close(down[1]);
            _exit(body(up[1], down[0]));
        }
        ::close(up[1]);
        ::close(down[0]);
        _fromChild = up[0];
        _toChild = down[1];
    }
    ~Child()
    {
        if (_toChild >= 0)
            ::close(_toChild);
        if (_fromChild >= 0)
            ::close(_fromChild);
        if (_pid > 0 && !_reaped) {
            kill(_pid, SIGKILL);
            wait();
        }
    }
    bool started() const { return _pid > 0; }
    // Reads exactly size bytes; false at the end of the child's output.
    bool read(void* into, size_t size)
    {
        char* p = static_cast<char*>(into);
        while (size > 0) {
            ssize_t n = ::read(_fromChild, p, size);
            if (n <= 0)
                return false;
            p += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }
    void release() { (void)!::write(_toChild, "x", 1); }
    int wait()
    {
        int status = -1;
        waitpid(_pid, &status, 0);
        _reaped = true;
        return status;
    }
    void kill9() { kill(_pid, SIGKILL); }

private:
    pid_t _pid = -1;
    int _fromChild = -1;
    int _toChild = -1;
    bool _reaped = false;
};

class LinkStoreProcessTest : public LinkStoreTest {
protected:
    // Holds the store open in the given mode in a child until released; the child reports
    // whether its open succeeded.
    std::unique_ptr<Child> holder(InfoLocStore::Mode mode)
    {
        return std::unique_ptr<Child>(new Child([this, mode](int up, int down) {
            InfoLocStore mine(registry);
            RWCString message;
            char opened = mine.open(message, path.c_str(), mode, 0) ? 'y' : 'n';
            if (::write(up, &opened, 1) != 1)
                return 2;
            char go;
            (void)!::read(down, &go, 1);
            mine.close();
            return 0;
        }));
    }
};

TEST_F(LinkStoreProcessTest, TwoProcessesShareTheStoreThroughTheLock)
{
    ASSERT_TRUE(add("c1", "First"));
    store.close();
    const char* locked = "The database is locked by another process instance.";
    struct Case {
        InfoLocStore::Mode held, wanted;
        bool opens;
    } cases[] = {
        {InfoLocStore::Write, InfoLocStore::ReadOnly, false},
        {InfoLocStore::Write, InfoLocStore::Read, false},
        {InfoLocStore::Read, InfoLocStore::Write, false},
        {InfoLocStore::ReadOnly, InfoLocStore::Read, false},
        {InfoLocStore::ReadOnly, InfoLocStore::ReadOnly, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Child> child = holder(c.held);
        ASSERT_TRUE(child->started());
        char opened = 0;
        ASSERT_TRUE(child->read(&opened, 1));
        ASSERT_EQ('y', opened) << c.held;
        InfoLocStore other(registry);
        RWCString message;
        EXPECT_EQ(c.opens, other.open(message, path.c_str(), c.wanted, 0))
            << c.held << " " << c.wanted;
        EXPECT_EQ(c.opens ? "" : locked, message.str());
        other.close();
        child->release();
        int status = child->wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // Once the holder is gone the store opens for writing.
        ASSERT_TRUE(openStore(InfoLocStore::Write)) << lastMessage;
        EXPECT_EQ("/p", pathOf("c1"));
        store.close();
    }
}

// What the writer reports after each committed change: the link and its generation.
struct Committed {
    int link;
    int generation;
};

const int linkCount = 8;

std::string cookieOf(int i)
{
    return "cookie-" + std::to_string(i);
}

// Adds the links, then updates them round after round, each a new path "/<generation>", until
// it is killed.
int writeForever(InfoTypeMgr& registry, const std::string& path, int up)
{
    InfoLocStore writer(registry);
    RWCString message;
    if (!writer.open(message, path.c_str(), InfoLocStore::Write, 0))
        return 2;
    for (int generation = 0;; generation++) {
        for (int i = 0; i < linkCount; i++) {
            std::string text = cookieOf(i) + "|Alpha|Title=Link " + std::to_string(i) + "|Path=/" +
                               std::to_string(generation);
            InfoObj link(*registry.makeInfoLoc(text.c_str()));
            if (!(generation == 0 ? writer.add(link) : writer.update(link)))
                return 3;
            Committed done {i, generation};
            if (::write(up, &done, sizeof done) != sizeof done)
                return 4;
        }
    }
}

TEST_F(LinkStoreProcessTest, AWriterKilledMidChangeLosesNoCommittedLink)
{
    store.close();
    for (int killAfter : {1, 5, 13, 30}) {
        SCOPED_TRACE(killAfter);
        path = dir.file("round" + std::to_string(killAfter) + ".db");
        std::map<int, int> reported;
        {
            Child writer([this](int up, int) { return writeForever(registry, path, up); });
            ASSERT_TRUE(writer.started());
            Committed done;
            for (int seen = 0; seen < killAfter && writer.read(&done, sizeof done); seen++)
                reported[done.link] = done.generation;
            writer.kill9();
            while (writer.read(&done, sizeof done))
                reported[done.link] = done.generation;
            int status = writer.wait();
            ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself: " << status;
        }
        // Read-only first: the journal of the killed writer is read, not applied.
        for (InfoLocStore::Mode mode : {InfoLocStore::ReadOnly, InfoLocStore::Read}) {
            ASSERT_TRUE(openStore(mode)) << lastMessage;
            for (auto& [i, generation] : reported) {
                std::string at = pathOf(cookieOf(i));
                // The change after the last one reported may have been committed as well.
                EXPECT_TRUE(at == "/" + std::to_string(generation) ||
                            at == "/" + std::to_string(generation + 1))
                    << cookieOf(i) << " at " << at << ", reported " << generation;
                EXPECT_EQ(at, pathOfDefinition("Alpha:Link " + std::to_string(i)));
            }
            if (mode == InfoLocStore::Read) {
                testing::internal::CaptureStdout();
                EXPECT_TRUE(store.purify());
                EXPECT_EQ("", testing::internal::GetCapturedStdout());
            }
            store.close();
        }
    }
}

} // namespace
