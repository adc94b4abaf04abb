#include "platform/ostrel/gettxt.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ostrel/readdoor.h"

namespace {

using Catalogue = std::vector<std::string>;

// The language directory: "en_US.UTF-8" serves from "en"; no setting at all from "C".
std::string languageDir()
{
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = getenv(var);
        if (v && *v)
            return std::string(v, strcspn(v, "_.@"));
    }
    return "C";
}

// A catalogue holds a line per message: far past this it is no catalogue.
const size_t CATALOGUE_BOUND = 16u << 20;

// The catalogue's lines; null when there is none (said on standard error when one is there
// but cannot be read).
std::unique_ptr<Catalogue> loadFile(const std::string& path)
{
    std::string bytes, why;
    if (!RDreadWhole(path.c_str(), CATALOGUE_BOUND, bytes, &why)) {
        if (errno != ENOENT && errno != ENOTDIR)
            fprintf(stderr, "%s\n", why.c_str());
        return nullptr;
    }
    auto cat = std::make_unique<Catalogue>();
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        cat->push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return cat;
}

// A catalogue of the user's language, else of "C"; an empty one when neither exists, so a
// missing catalogue is looked for once only (per directory and language).
const Catalogue& catalogue(const std::string& name)
{
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<Catalogue>> loaded;
    const char* dir = getenv("VORDIX_MSGDIR");
    std::string base = dir && *dir ? dir : "", lang = languageDir();
    std::lock_guard<std::mutex> guard(lock);
    std::unique_ptr<Catalogue>& slot = loaded[base + "\n" + lang + "\n" + name];
    if (!slot) {
        if (!base.empty() && name.find('/') == std::string::npos && name != "..") {
            slot = loadFile(base + "/" + lang + "/" + name);
            if (!slot)
                slot = loadFile(base + "/C/" + name);
        }
        if (!slot)
            slot = std::make_unique<Catalogue>();
    }
    return *slot;
}

// The arguments a format converts, as printf reads it: each conversion with its length
// modifiers and a '*' for a width or precision taken from the arguments ("%%" is none). A '%'
// that starts no valid conversion gives '?', which no other format matches.
std::string conversions(const char* format)
{
    std::string out;
    for (const char* p = strchr(format, '%'); p; p = strchr(p, '%')) {
        ++p;
        if (*p == '%') {
            ++p;
            continue;
        }
        p += strspn(p, "-+ #0");
        for (int part = 0; part < 2; ++part) { // the width, then the precision
            if (part == 1 && *p != '.')
                break;
            p += part;
            if (*p == '*') {
                out += "* ";
                ++p;
            } else {
                p += strspn(p, "0123456789");
            }
        }
        size_t modifiers = strspn(p, "hlLqjzt");
        if (p[modifiers] == '\0' || !strchr("diouxXeEfFgGaAcspn", p[modifiers]))
            return out + '?';
        out.append(p, modifiers + 1).push_back(' ');
        p += modifiers + 1;
    }
    return out;
}

} // namespace

extern "C" int gettxtFormatFits(const char* text, const char* format)
{
    std::string converted = conversions(text);
    return converted.find('?') == std::string::npos && converted == conversions(format);
}

extern "C" const char* gettxtFormat(const char* msgid, const char* dflt)
{
    const char* text = gettxt(msgid, dflt);
    return text == dflt || gettxtFormatFits(text, dflt) ? text : dflt;
}

extern "C" const char* gettxt(const char* msgid, const char* dflt)
{
    const char* colon = msgid ? strchr(msgid, ':') : nullptr;
    if (!colon)
        return dflt;
    char* end = nullptr;
    errno = 0;
    unsigned long n = strtoul(colon + 1, &end, 10);
    if (errno || end == colon + 1 || *end)
        return dflt;
    const Catalogue& cat = catalogue(std::string(msgid, colon));
    if (n == 0 || n > cat.size() || cat[n - 1].empty())
        return dflt;
    return cat[n - 1].c_str();
}
