/*
 * Builds each request as a string that contains its own zero bytes and splits an event's text into
 * letter, number and name. Watch and collection requests share watchHead for their first part and
 * DWKgroupPart for the groups after the first. Nothing here touches the connection.
 */
#include "vordix/watch/DWKMessage.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

std::string withZero(std::string s)
{
    // An appended zero counts in size(), so it is sent with the text.
    s.push_back('\0');
    return s;
}

std::string watchHead(char letter, int reqnum, uid_t uid, const gid_t* groups, int count,
                      const char* path)
{
    // Without supplementary groups the process's own group stands in.
    gid_t first = count > 0 ? groups[0] : getgid();
    // Letter M, request 7, user 100, group 20 and path /tmp give "M7 100 20 /tmp" and a newline.
    return std::string(1, letter) + std::to_string(reqnum) + " " + std::to_string(uid) + " " +
           std::to_string(first) + " " + path + "\n";
}

} // namespace

std::string DWKgroupPart(const gid_t* groups, int count)
{
    if (count < 2)
        return std::string();
    // Group 0 is already in the head. Groups 20, 30, 40 give " 2 30 40".
    std::string part = " " + std::to_string(count - 1);
    for (int i = 1; i < count; i++)
        part += " " + std::to_string(groups[i]);
    return part;
}

std::string DWKwatchMessage(char letter, int reqnum, uid_t uid, const gid_t* groups, int count,
                            const char* path)
{
    std::string msg = withZero(watchHead(letter, reqnum, uid, groups, count, path));
    std::string part = DWKgroupPart(groups, count);
    if (!part.empty())
        msg += withZero(part);
    return msg;
}

std::string DWKcollectionMessage(int reqnum, uid_t uid, const gid_t* groups, int count,
                                 const char* path, int depth, const char* mask)
{
    std::string msg = withZero(watchHead('F', reqnum, uid, groups, count, path));
    std::string part = DWKgroupPart(groups, count);
    std::string tail = " " + std::to_string(depth) + " " + mask + "\n";
    // With depth 2 and mask *.c, the second part is "0 2 *.c" without further groups and " 2 30 40
    // 2 *.c" with the groups 20, 30, 40, each ending in a newline.
    return msg + withZero(part.empty() ? "0" + tail : part + tail);
}

std::string DWKrequestMessage(char letter, int reqnum, uid_t uid, gid_t gid)
{
    return withZero(std::string(1, letter) + std::to_string(reqnum) + " " + std::to_string(uid) +
                    " " + std::to_string(gid) + "\n");
}

std::string DWKopenMessage(uid_t uid, gid_t gid, const char* appName)
{
    return withZero("N0 " + std::to_string(uid) + " " + std::to_string(gid) + " " + appName + "\n");
}

DWKEventText DWKparseEvent(const char* text, size_t length)
{
    std::string s(text, strnlen(text, length));
    DWKEventText ev {'\0', 0, std::string()};
    if (s.empty())
        return ev;
    ev.letter = s[0];
    // strtol stops at the blank after the number: "c12 m file" gives 12, and the name is then
    // "file", after the second blank.
    ev.reqnum = (int)strtol(s.c_str() + 1, nullptr, 10);
    size_t blank = s.find(' ');
    // A change report carries one word of change information before the name.
    if (blank != std::string::npos && ev.letter == 'c')
        blank = s.find(' ', blank + 1);
    // Without a blank the letter and number still count; only the name stays empty.
    if (blank == std::string::npos)
        return ev;
    ev.name = s.substr(blank + 1);
    if (!ev.name.empty() && ev.name.back() == '\n')
        ev.name.pop_back();
    return ev;
}
