#include "locations/brevia/BreviaRequest.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/base/os.h"

namespace {

const char* const kFields[] = {"command", "book", "shelf", "attribute", "style", "restricted"};
const size_t kFieldCount = sizeof kFields / sizeof kFields[0];

// The text after name="" at at, or npos.
size_t valueStart(const std::string& text, size_t at, const char* name)
{
    std::string head = std::string(name) + "=\"";
    return text.compare(at, head.size(), head) == 0 ? at + head.size() : std::string::npos;
}

bool parseRestricted(const std::string& text, int* out)
{
    if (text.empty() || text.size() > 11)
        return false;
    char* end = nullptr;
    errno = 0;
    long value = strtol(text.c_str(), &end, 10);
    if (errno || *end || value < INT_MIN || value > INT_MAX)
        return false;
    *out = static_cast<int>(value);
    return true;
}

std::string realName(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? resolved : "";
}

// True when the resolved file is the folder or lies below it, links resolved.
bool within(const std::string& file, const std::string& folder)
{
    std::string root = realName(folder);
    if (file.empty() || root.empty())
        return false;
    return root == "/" || file == root ||
           (file.compare(0, root.size(), root) == 0 && file[root.size()] == '/');
}

} // namespace

bool BreviaRequest::plainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool BreviaRequest::shelfDatabase(const std::string& shelf, const std::string& library,
                                  const std::vector<std::string>& trusted, std::string* database)
{
    if (shelf.empty()) {
        database->clear();
        return true;
    }
    if (plainName(shelf)) {
        *database = library + "/KWB_bookshelves/" + shelf;
        return true;
    }
    // A name that climbs is refused before anything is looked up; another is found (nothing
    // opened) and the real name of what was found is checked and handed on: a link swapped in
    // while checking cannot lead the viewer elsewhere.
    if (shelf[0] != '/' || OSnameClimbs(shelf.c_str()))
        return false;
    char opened[PATH_MAX];
    std::string resolved = OSopenedName(shelf.c_str(), opened, sizeof opened) ? opened : "";
    bool allowed = within(resolved, library);
    for (const std::string& folder : trusted)
        allowed = allowed || within(resolved, folder);
    if (allowed)
        *database = resolved;
    return allowed;
}

std::vector<BreviaRequest> BreviaRequest::parseAll(const std::string& text, size_t* unreadable)
{
    static const std::string kStart = "command=\"";
    std::vector<BreviaRequest> requests;
    size_t bad = 0;
    // Each piece is looked at once, the search for a request glued to junk before it kept
    // within the piece: the text is any client's, of up to megabytes.
    for (size_t at = 0; at < text.size();) {
        size_t end = std::min(text.find('\0', at), text.size());
        std::string_view piece(text.data() + at, end - at);
        size_t glued = piece.rfind(kStart);
        BreviaRequest request;
        if (!piece.empty() && (request.parse(piece.data(), piece.size()) ||
                               (glued != std::string_view::npos && glued > 0 &&
                                request.parse(piece.data() + glued, piece.size() - glued))))
            requests.push_back(request);
        else
            bad++;
        at = end + 1;
    }
    if (unreadable)
        *unreadable = bad;
    return requests;
}

bool BreviaRequest::parse(const char* data, size_t length)
{
    if (!data)
        return false;
    // The writer counts the terminating NUL in the property's length.
    std::string text(data, strnlen(data, length));
    std::string values[kFieldCount];
    size_t at = 0;
    for (size_t i = 0; i < kFieldCount; i++) {
        size_t start = valueStart(text, at, kFields[i]);
        if (start == std::string::npos)
            return false;
        size_t end;
        if (i + 1 < kFieldCount) {
            end = text.find(std::string("\" ") + kFields[i + 1] + "=\"", start);
            if (end == std::string::npos)
                return false;
            at = end + 2;
        } else {
            end = text.size();
            if (end == start || text[end - 1] != '"')
                return false;
            --end;
        }
        values[i] = text.substr(start, end - start);
    }
    command = values[0];
    book = values[1];
    shelf = values[2];
    attribute = values[3];
    style = values[4];
    return parseRestricted(values[5], &restricted);
}

std::string BreviaRequest::idmatch() const
{
    static const char kHead[] = "idmatch(";
    const size_t n = sizeof kHead - 1;
    if (attribute.size() <= n || attribute.compare(0, n, kHead) != 0 || attribute.back() != ')')
        return "";
    return attribute.substr(n, attribute.size() - n - 1);
}
