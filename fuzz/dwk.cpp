// The navigator's side of the monitor protocol: whatever a daemon sends on the connection,
// read as events until the connection ends.
#include "fuzz_support.h"

#include "vordix/watch/Client.h"
#include "vordix/watch/DWK.h"

#include <sys/socket.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 32768)
        return 0;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        abort();
    // Far less than a socket's buffer, so the whole input is written before it is read.
    for (size_t at = 0; at < size;) {
        ssize_t n = write(ends[1], data + at, size - at);
        if (n <= 0)
            abort();
        at += static_cast<size_t>(n);
    }
    close(ends[1]);
    Client client;
    client.AddSocket(ends[0]);
    DWKConnection conn = {ends[0], &client};
    DWKEvent event;
    for (int i = 0; i < 10000; i++)
        if (DWKNextEvent(&conn, &event) < 0)
            break;
    return 0;
}
