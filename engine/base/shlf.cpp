/*
 * Writes and reads shelf lists by one set of rules: putEscaped puts a backslash before each
 * character that SHLFsplit would take as a separator, an escape or the start of a name. With a
 * null out the writing functions only count, so a caller can size its buffer by a first call.
 */
#include "engine/base/shlf.h"

#include <string.h>

#include <string>

namespace {

const char kSeparators[] = ":; \t";
const char kEscape = '\\';
const char kNamed = '=';

size_t putEscaped(const char* text, char* out, size_t at)
{
    for (const char* c = text; *c; c++) {
        if (*c == kEscape || *c == kNamed || strchr(kSeparators, *c)) {
            if (out)
                out[at] = kEscape;
            at++;
        }
        if (out)
            out[at] = *c;
        at++;
    }
    return at;
}

size_t putChar(char c, char* out, size_t at)
{
    if (out)
        out[at] = c;
    return at + 1;
}

} // namespace

size_t SHLFentry(const char* path, const char* name, char* out)
{
    size_t at = putEscaped(path ? path : "", out, 0);
    if (name)
        at = putEscaped(name, out, putChar(kNamed, out, at));
    if (out)
        out[at] = '\0';
    return at;
}

int SHLFsplit(const char* list, int named, ShlfEntryProc visit, void* data)
{
    // strchr also finds the terminator, so an empty list returns here too.
    if (!list || !visit || strchr(kSeparators, *list))
        return 0;
    std::string path, name;
    bool inName = false;
    int result = 0;
    auto flush = [&]() {
        // Runs of separators give empty paths, which are skipped and leave result as it was.
        if (!path.empty())
            result = visit(path.c_str(), inName ? name.c_str() : nullptr, data);
        path.clear();
        name.clear();
        inName = false;
        return result;
    };
    for (const char* c = list; *c; c++) {
        std::string& into = inName ? name : path;
        // A backslash at the very end has nothing to escape and is kept as text.
        if (*c == kEscape && c[1]) {
            into += *++c;
        } else if (strchr(kSeparators, *c)) {
            if (flush())
                return result;
        } else if (*c == kNamed && named && !inName) {
            // Only the first unescaped '=' starts the name; later ones belong to it, so "a=b=c"
            // gives path a and name b=c.
            inName = true;
        } else {
            into += *c;
        }
    }
    flush();
    return result;
}
