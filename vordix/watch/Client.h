// Connections to monitor daemons: finds each through the portmapper and exchanges framed
// messages (a 4-byte big-endian length, then the bytes) with it.
#ifndef VORDIX_CLIENT_H
#define VORDIX_CLIENT_H

#include <cstddef>

enum { CLIENT_INPUT_SIZE = 3000, CLIENT_WORD_SIZE = 4 };

struct ServerEntry {
    int fd;
    ServerEntry* nextEntry;
    int ready; // a complete message is waiting in buffer
    int full; // buffer is full; nothing more is read until a message is taken
    char* readPos;
    char* endPos;
    char buffer[CLIENT_INPUT_SIZE];
    int eof;
    // Bytes still to skip of a message too large for buffer.
    size_t discard;
};

class Client {
public:
    Client();
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // address in host byte order. Returns the socket, or -1 (no port known), -2 (no socket),
    // -3 (no connection, or one to a server neither root's nor this user's).
    int AddServer(long address, unsigned long program, unsigned long version);
    // Puts an entry for a connected socket at the head of the list; the client owns it then.
    int AddSocket(int fd);
    ServerEntry* FirstEntry() const { return _entries; }

    int WriteToServer(int fd, const char* data, int length);
    int DoClientIn(ServerEntry* entry);
    int ReadFromServer(int fd, char* dst, int max);

private:
    ServerEntry* findEntry(int fd) const;

    ServerEntry* _entries;
};

// 32-bit values on the wire, most significant byte first.
long getword(const unsigned char* src);
void putword(unsigned char* dst, long value);

#endif
