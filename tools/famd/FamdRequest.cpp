#include "tools/famd/FamdRequest.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// Reads "<number> <number> <number>" from the start of s into the three fields; rest gets the
// text after the blank that follows them, or nothing when there is none.
bool numbers(const std::string& s, long* a, long* b, long* c, std::string* rest)
{
    const char* p = s.c_str();
    char* end;
    long* out[] = {a, b, c};
    for (long* v : out) {
        *v = strtol(p, &end, 10);
        if (end == p)
            return false;
        p = end;
        if (*p == ' ')
            p++;
        else if (v != c)
            return false;
    }
    if (rest)
        rest->assign(p);
    return rest || *p == '\0';
}

std::string withoutNewline(std::string s)
{
    if (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

// The second part of F: further group count, the groups, the depth and the mask.
bool collectionPart(const std::string& part, FamdRequest* r)
{
    std::istringstream in(part);
    long count;
    if (!(in >> count) || count < 0)
        return false;
    for (long i = 0, g; i < count; i++)
        if (!(in >> g))
            return false;
    if (!(in >> r->depth))
        return false;
    std::string rest;
    std::getline(in, rest);
    if (!rest.empty() && rest[0] == ' ')
        rest.erase(0, 1);
    r->mask = rest;
    return true;
}

} // namespace

bool famdParseRequest(const std::string& message, FamdRequest* r)
{
    std::string first(message.c_str());
    if (first.size() < 2 || first.back() != '\n')
        return false;
    r->letter = first[0];
    std::string body = withoutNewline(first.substr(1));
    long a, b, c;
    std::string rest;
    switch (r->letter) {
    case 'E':
    case 'D':
    case 'V':
        return body.empty();
    case 'N':
        // "N0 uid gid name": the leading 0 is the request number.
        if (!numbers(body, &a, &b, &c, &rest))
            return false;
        r->reqnum = (int)a;
        r->uid = (uid_t)b;
        r->gid = (gid_t)c;
        r->text = rest;
        return true;
    case 'S':
    case 'U':
    case 'C':
        if (!numbers(body, &a, &b, &c, nullptr))
            return false;
        r->reqnum = (int)a;
        r->uid = (uid_t)b;
        r->gid = (gid_t)c;
        return true;
    case 'M':
    case 'W':
    case 'F':
        if (!numbers(body, &a, &b, &c, &rest) || rest.empty())
            return false;
        r->reqnum = (int)a;
        r->uid = (uid_t)b;
        r->gid = (gid_t)c;
        r->text = rest;
        if (r->letter != 'F')
            return true;
        if (first.size() + 1 >= message.size())
            return false;
        return collectionPart(message.c_str() + first.size() + 1, r);
    default:
        return false;
    }
}
