/*
 * Puts a length word before each outgoing message and cuts incoming bytes back into messages,
 * however the stream splits them.
 */
#include "tools/famd/FamdFrame.h"

#include <cstdint>

enum { WORD = 4 };

std::string famdFrame(const std::string& body)
{
    uint32_t n = (uint32_t)body.size();
    std::string out;
    out.reserve(WORD + body.size());
    // A body of 300 bytes (0x12C) gets the word 00 00 01 2C.
    out.push_back((char)(n >> 24));
    out.push_back((char)(n >> 16));
    out.push_back((char)(n >> 8));
    out.push_back((char)n);
    return out + body;
}

namespace {

size_t lengthWord(const std::string& buf)
{
    const unsigned char* p = (const unsigned char*)buf.data();
    return ((size_t)p[0] << 24) | ((size_t)p[1] << 16) | ((size_t)p[2] << 8) | p[3];
}

} // namespace

bool FamdFrameReader::complete() const
{
    if (_buf.size() < WORD)
        return false;
    size_t n = lengthWord(_buf);
    // Over the limit counts as complete, so that the caller goes on to next and gets its -1.
    return n > _max || _buf.size() >= WORD + n;
}

int FamdFrameReader::next(std::string* message)
{
    if (_buf.size() < WORD)
        return 0;
    size_t n = lengthWord(_buf);
    if (n > _max)
        return -1;
    if (_buf.size() < WORD + n)
        return 0;
    message->assign(_buf, WORD, n);
    _buf.erase(0, WORD + n);
    return 1;
}
