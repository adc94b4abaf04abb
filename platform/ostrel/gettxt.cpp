#include "platform/ostrel/gettxt.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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

std::unique_ptr<Catalogue> loadFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return nullptr;
    auto cat = std::make_unique<Catalogue>();
    std::string line;
    while (std::getline(in, line))
        cat->push_back(line);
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

// The conversions of a format with their length modifiers, in order. Only "%%" is a percent
// sign of the text: with flags or a width between ("%1 %s$") printf may read the arguments
// by position, so such a '%' counts as a conversion of its own.
std::string conversions(const char* format)
{
    std::string out;
    for (const char* p = strchr(format, '%'); p; p = strchr(p, '%')) {
        if (p[1] == '%') {
            p += 2;
            continue;
        }
        p += strspn(p + 1, "0123456789.-+ #") + 1;
        size_t modifiers = strspn(p, "hlLqjzt");
        if (p[modifiers] == '\0')
            return out + '?';
        out.append(p, modifiers + 1).push_back(' ');
        p += modifiers + 1;
    }
    return out;
}

} // namespace

extern "C" const char* gettxtFormat(const char* msgid, const char* dflt)
{
    const char* text = gettxt(msgid, dflt);
    return text == dflt || conversions(text) == conversions(dflt) ? text : dflt;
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
