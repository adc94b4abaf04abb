#include "platform/ostrel/regcmp.h"

#include <regex.h>

#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

char* __loc1 = nullptr;

namespace {

const char ereSpecials[] = ".[]()*+?{}|^$\\";

bool isEreSpecial(char c)
{
    return c && strchr(ereSpecials, c) != nullptr;
}

// Copies a bracket expression starting at in[i] == '['; returns the index after its ']',
// or 0 when it is not closed.
size_t copyBracket(const std::string& in, size_t i, std::string& out)
{
    size_t j = i + 1;
    if (j < in.size() && in[j] == '^')
        j++;
    if (j < in.size() && in[j] == ']')
        j++;
    while (j < in.size() && in[j] != ']')
        j++;
    if (j >= in.size())
        return 0;
    out.append(in, i, j + 1 - i);
    return j + 1;
}

// Stacked repetitions of one item: "*" and "+" in any run collapse to one ("*" when the run
// has one, else "+"); a run with a counted repetition "{m,n}" in it is refused. The C
// library's compile time grows exponentially with such runs, and they add nothing.
// Returns false to refuse; true when c was taken care of.
bool stackRepeat(char c, char& lastRepeat, std::string& out, bool& handled)
{
    handled = false;
    if (!lastRepeat || (c != '*' && c != '+' && c != '{'))
        return true;
    if (c == '{' || lastRepeat == '}')
        return false;
    if (c == '*' && lastRepeat == '+') {
        out.back() = '*';
        lastRepeat = '*';
    }
    handled = true;
    return true;
}

// Rewrites the classic syntax as a POSIX extended expression. False when it cannot be
// expressed (unclosed bracket, trailing backslash, a capture suffix, stacked counted
// repetitions).
bool translate(const std::string& in, std::string& out)
{
    size_t i = 0;
    if (!in.empty() && in[0] == '^') {
        out += '^';
        i = 1;
    }
    bool nothingToRepeat = true;
    // The repetition that ended the output ('*', '+', '}' of a count), or 0.
    char lastRepeat = 0;
    bool inCount = false;
    while (i < in.size()) {
        char c = in[i];
        bool opensGroup = false;
        bool handled = false;
        if (!inCount && !stackRepeat(c, lastRepeat, out, handled))
            return false;
        if (handled) {
            i++;
            continue;
        }
        char repeat = 0;
        if (c == '\\') {
            if (i + 1 >= in.size())
                return false;
            char d = in[i + 1];
            if (isEreSpecial(d))
                out += '\\';
            out += d;
            i += 2;
            nothingToRepeat = false;
            lastRepeat = 0;
            continue;
        }
        if (c == '[') {
            i = copyBracket(in, i, out);
            if (i == 0)
                return false;
            nothingToRepeat = false;
            lastRepeat = 0;
            continue;
        }
        if (c == '$') {
            if (i + 1 == in.size())
                out += '$';
            else if (i > 0 && in[i - 1] == ')' && isdigit(static_cast<unsigned char>(in[i + 1])))
                return false;
            else
                out += "\\$";
        } else if (c == '^' || c == '?' || c == '|') {
            out += '\\';
            out += c;
        } else if ((c == '*' || c == '+' || c == '{') && nothingToRepeat) {
            out += '\\';
            out += c;
        } else {
            out += c;
            opensGroup = c == '(';
            if (inCount) {
                inCount = c != '}';
                repeat = inCount ? 0 : '}';
            } else if (c == '{') {
                inCount = true;
            } else if (c == '*' || c == '+') {
                repeat = c;
            }
        }
        lastRepeat = repeat;
        nothingToRepeat = opensGroup;
        i++;
    }
    return true;
}

// The last expression searched stays compiled, so that scanning many lines with one
// pattern compiles it once.
struct CompiledCache {
    std::string text;
    regex_t compiled;
    bool valid = false;

    ~CompiledCache() { clear(); }
    void clear()
    {
        if (valid)
            regfree(&compiled);
        valid = false;
    }
    const regex_t* get(const char* ere)
    {
        if (valid && text == ere)
            return &compiled;
        clear();
        if (regcomp(&compiled, ere, REG_EXTENDED) != 0)
            return nullptr;
        text = ere;
        valid = true;
        return &compiled;
    }
};

CompiledCache cache;

} // namespace

char* regcmp(const char* string1, ...)
{
    std::string source;
    va_list args;
    va_start(args, string1);
    for (const char* part = string1; part; part = va_arg(args, const char*))
        source += part;
    va_end(args);

    std::string ere;
    if (!translate(source, ere))
        return nullptr;
    regex_t probe;
    if (regcomp(&probe, ere.c_str(), REG_EXTENDED) != 0)
        return nullptr;
    regfree(&probe);
    return strdup(ere.c_str());
}

char* regex(const char* re, const char* subject, ...)
{
    const regex_t* compiled = cache.get(re);
    regmatch_t match;
    if (!compiled || regexec(compiled, subject, 1, &match, 0) != 0)
        return nullptr;
    __loc1 = const_cast<char*>(subject) + match.rm_so;
    return const_cast<char*>(subject) + match.rm_eo;
}
