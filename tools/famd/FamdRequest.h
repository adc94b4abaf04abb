// Requests of the monitor protocol as the client sends them.
#ifndef FAMD_REQUEST_H
#define FAMD_REQUEST_H

#include <string>
#include <sys/types.h>

struct FamdRequest {
    char letter = 0;
    int reqnum = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    std::string text; // the path of a watch, the application name of N
    int depth = 0; // F only
    std::string mask; // F only
};

// False for a message that is not a request of the protocol.
bool famdParseRequest(const std::string& message, FamdRequest* request);

#endif
