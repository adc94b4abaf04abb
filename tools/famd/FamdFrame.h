// Framing of the monitor protocol: a 4-byte big-endian length, then the message bytes.
#ifndef FAMD_FRAME_H
#define FAMD_FRAME_H

#include <cstddef>
#include <string>

std::string famdFrame(const std::string& body);

// Collects bytes from a stream and hands out whole messages.
class FamdFrameReader {
public:
    explicit FamdFrameReader(size_t maxMessage) : _max(maxMessage) { }

    void append(const char* data, size_t n) { _buf.append(data, n); }
    // 1: a message was taken; 0: none complete yet; -1: a message longer than the limit.
    int next(std::string* message);
    // Whether a whole message (or one over the limit) waits to be taken.
    bool complete() const;

private:
    size_t _max;
    std::string _buf;
};

#endif
