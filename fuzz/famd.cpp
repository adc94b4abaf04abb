// The monitor daemon's side of the protocol: bytes from a client cut into framed messages
// (in pieces of the sizes the first byte gives) and each message read as a request.
#include "fuzz_support.h"

#include "tools/famd/FamdConnection.h"
#include "tools/famd/FamdFrame.h"
#include "tools/famd/FamdRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size < 1 || size > 65536)
        return 0;
    size_t piece = data[0] % 64 + 1;
    FamdFrameReader reader(FamdConnection::MAX_REQUEST);
    std::string message;
    for (size_t at = 1; at < size; at += piece) {
        reader.append(reinterpret_cast<const char*>(data) + at, std::min(piece, size - at));
        int got;
        for (;;) {
            // What complete() promises is what next() then does.
            bool whole = reader.complete();
            got = reader.next(&message);
            if (whole != (got != 0))
                __builtin_trap();
            if (got != 1)
                break;
            FamdRequest request;
            famdParseRequest(message, &request);
        }
        if (got < 0)
            break;
    }
    return 0;
}
