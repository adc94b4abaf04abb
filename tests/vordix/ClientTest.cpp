// Framed input and output of the daemon connection.
#include "vordix/watch/Client.h"
#include "DWKFakeDaemon.h"

#include <gtest/gtest.h>

namespace {

using famdtest::FramedSocket;

// Builds a length word by itself, so a test can announce a length that its body does not have, as
// word(10) followed by "abc" does.
std::string word(uint32_t n)
{
    unsigned char w[4];
    putword(w, (long)n);
    return std::string((const char*)w, 4);
}

// Checks putword and getword against each other and against fixed bytes, so that an error made
// alike in both still shows.
TEST(ClientWords, AreMostSignificantByteFirst)
{
    struct Case {
        long value;
        const char* bytes;
    };
    // 3000 is 0x0bb8, hence the bytes 00 00 0b b8. The byte strings hold zero bytes, which is why
    // they are compared with memcmp over four bytes and not as C strings.
    for (const Case& c : {Case {0, "\x00\x00\x00\x00"}, Case {1, "\x00\x00\x00\x01"},
                          Case {0x01020304, "\x01\x02\x03\x04"},
                          Case {0xfffffffe, "\xff\xff\xff\xfe"}, Case {3000, "\x00\x00\x0b\xb8"}}) {
        unsigned char w[4];
        putword(w, c.value);
        EXPECT_EQ(0, memcmp(w, c.bytes, 4)) << c.value;
        // 0xfffffffe has its top bit set and must come back as 4294967294, not as -2.
        EXPECT_EQ(c.value, getword(w));
    }
}

// The test plays the daemon on d.peer(). Bytes sent there wait in the socket until readUntil lets
// DoClientIn move them into the ServerEntry, and ReadFromServer then takes one whole message out
// of it. The tests watch the entry's own fields to see each state between these steps.
class ClientFraming : public ::testing::Test {
protected:
    // Reads into the entry until the condition holds (bounded).
    bool readUntil(bool (*cond)(const ServerEntry*))
    {
        ServerEntry* e = d.entry();
        return eventually([&] {
            // The zero timeout keeps DoClientIn from being called when there is no input. The
            // repeated waiting is left to eventually, and the condition is checked on every pass,
            // with or without new bytes.
            pollfd p = {e->fd, POLLIN, 0};
            if (poll(&p, 1, 0) > 0)
                d.conn.client->DoClientIn(e);
            return cond(e);
        });
    }

    static bool ready(const ServerEntry* e) { return e->ready; }
    // An entry with equal positions but a discard still outstanding does not count as empty.
    static bool empty(const ServerEntry* e) { return e->readPos == e->endPos && !e->discard; }

    std::string take(int max = 1024)
    {
        std::vector<char> buf(max);
        int n = d.conn.client->ReadFromServer(d.conn.fd, buf.data(), max);
        // ReadFromServer returns the message's full length even when it stored less, so the length
        // is held to max before it is used to read buf.
        return n < 0 ? "<error>" : std::string(buf.data(), std::min(n, max));
    }

    DWKFakeDaemon d;
};

TEST_F(ClientFraming, WriteSendsTheLengthWordAndTheData)
{
    EXPECT_EQ(5, d.conn.client->WriteToServer(d.conn.fd, "hello", 5));
    std::string got;
    ASSERT_TRUE(d.peer().receive(&got));
    EXPECT_EQ("hello", got);
}

// Writing to a socket whose other end is closed raises SIGPIPE by default, which would end the
// test program. The client has to turn that into a plain -1.
TEST_F(ClientFraming, WriteToAClosedPeerFailsWithoutEndingTheProcess)
{
    d.closePeer();
    EXPECT_EQ(-1, d.conn.client->WriteToServer(d.conn.fd, "x", 1));
}

TEST_F(ClientFraming, MessageIsReadyOnlyWhenComplete)
{
    std::string msg = FramedSocket::frame("partial message");
    // Seven bytes are the four of the length word and "par", so the length is known while the body
    // is still short.
    ASSERT_TRUE(d.peer().sendRaw(msg.substr(0, 7)));
    // Waiting for all seven bytes first gives the next check its meaning: ready is false because
    // the message is incomplete, not because nothing has arrived.
    ASSERT_TRUE(readUntil([](const ServerEntry* e) { return e->endPos - e->readPos == 7; }));
    EXPECT_FALSE(d.entry()->ready);
    ASSERT_TRUE(d.peer().sendRaw(msg.substr(7)));
    ASSERT_TRUE(readUntil(ready));
    EXPECT_EQ("partial message", take());
    EXPECT_FALSE(d.entry()->ready);
}

TEST_F(ClientFraming, SeveralMessagesInOneReadAreTakenInTurn)
{
    ASSERT_TRUE(d.peer().sendRaw(FramedSocket::frame("one") + FramedSocket::frame("") +
                                 FramedSocket::frame("three")));
    // The three frames take 4+3, 4+0 and 4+5 bytes, 20 in all, so the whole lot is in the buffer
    // before the first is taken.
    ASSERT_TRUE(readUntil([](const ServerEntry* e) { return e->endPos - e->readPos == 20; }));
    EXPECT_EQ("one", take());
    // The empty message counts as a message: it keeps ready set and is taken with length 0, which
    // take() tells apart from an error.
    EXPECT_TRUE(d.entry()->ready);
    EXPECT_EQ("", take());
    EXPECT_EQ("three", take());
    EXPECT_FALSE(d.entry()->ready);
}

TEST_F(ClientFraming, LongMessageIsCutToTheDestination)
{
    std::string body(2000, 'x');
    body[0] = 'a';
    ASSERT_TRUE(d.peer().sendFramed(body + "tail"));
    ASSERT_TRUE(readUntil(ready));
    std::vector<char> buf(1024);
    // The return value is the sent length, 2000 + 4, although 1024 bytes were stored. The 980 left
    // over are dropped with the message and do not turn up in the next read.
    EXPECT_EQ(2004, d.conn.client->ReadFromServer(d.conn.fd, buf.data(), 1024));
    EXPECT_EQ(std::string(body, 0, 1024), std::string(buf.data(), 1024));
    EXPECT_TRUE(empty(d.entry()));
}

TEST_F(ClientFraming, MessageLargerThanTheBufferIsSkippedAndTheNextIsTaken)
{
    // With its length word the smallest of these takes 3001 bytes. None of them may set ready,
    // since the first message taken has to be "after".
    for (size_t size : {2997, 3000, 10000, 70000}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(d.peer().sendFramed(std::string(size, 'o')));
        ASSERT_TRUE(d.peer().sendFramed("after"));
        ASSERT_TRUE(readUntil(ready));
        EXPECT_EQ("after", take());
        EXPECT_TRUE(empty(d.entry()));
        EXPECT_FALSE(d.entry()->full);
    }
}

TEST_F(ClientFraming, LargestMessageThatFitsIsTaken)
{
    // The body and its length word fill the input buffer to the last byte. That sets full, and
    // taking the message must clear it again.
    std::string body(CLIENT_INPUT_SIZE - CLIENT_WORD_SIZE, 'f');
    ASSERT_TRUE(d.peer().sendFramed(body));
    ASSERT_TRUE(readUntil(ready));
    EXPECT_TRUE(d.entry()->full);
    std::vector<char> buf(body.size());
    EXPECT_EQ((int)body.size(),
              d.conn.client->ReadFromServer(d.conn.fd, buf.data(), (int)buf.size()));
    EXPECT_FALSE(d.entry()->full);
}

TEST_F(ClientFraming, ClosedConnectionSetsEof)
{
    d.closePeer();
    ASSERT_TRUE(readUntil([](const ServerEntry* e) { return e->eof != 0; }));
}

TEST_F(ClientFraming, ReadingAnUnknownSocketFails)
{
    char buf[8];
    // errno is cleared first, so that the value checked below can only come from this call.
    errno = 0;
    EXPECT_EQ(-1, d.conn.client->ReadFromServer(d.conn.fd + 1000, buf, sizeof buf));
    EXPECT_EQ(ENOENT, errno);
}

TEST_F(ClientFraming, IncompleteMessageCannotBeTaken)
{
    ASSERT_TRUE(d.peer().sendRaw(word(10) + "abc"));
    ASSERT_TRUE(readUntil([](const ServerEntry* e) { return e->endPos - e->readPos == 7; }));
    // Even with this byte only four of the ten announced have been sent, so the message is
    // incomplete whether or not the client reads once more.
    ASSERT_TRUE(d.peer().sendRaw("d"));
    char buf[16];
    errno = 0;
    EXPECT_EQ(-1, d.conn.client->ReadFromServer(d.conn.fd, buf, sizeof buf));
    EXPECT_EQ(ENOLINK, errno);
}

} // namespace
