// The texts of the monitor protocol as the client writes and reads them.
#ifndef VORDIX_DWKMESSAGE_H
#define VORDIX_DWKMESSAGE_H

#include <string>
#include <sys/types.h>

enum { DWK_MAX_GROUPS = 16 };

// " <count of further groups> <second> ... <last>", empty with fewer than two groups.
std::string DWKgroupPart(const gid_t* groups, int count);

// An M or W request: first part and its zero byte, then the group part and a zero byte when
// there is one.
std::string DWKwatchMessage(char letter, int reqnum, uid_t uid, const gid_t* groups, int count,
                            const char* path);

// An F request: first part, zero byte, then the group part (or 0), depth and mask.
std::string DWKcollectionMessage(int reqnum, uid_t uid, const gid_t* groups, int count,
                                 const char* path, int depth, const char* mask);

// S, U or C for one request, with its zero byte.
std::string DWKrequestMessage(char letter, int reqnum, uid_t uid, gid_t gid);

// N with the application name, with its zero byte.
std::string DWKopenMessage(uid_t uid, gid_t gid, const char* appName);

// An event as the daemon sends it: letter, request number, name.
struct DWKEventText {
    char letter;
    int reqnum;
    std::string name;
};

// Takes length bytes that need not be zero-terminated.
DWKEventText DWKparseEvent(const char* text, size_t length);

#endif
