// The element-name rewrite: a query for text inside a collection element name becomes one for
// the text inside any of the book's own names for it.
#include <string.h>
#include "engine/base/os.h"
#include "engine/index/ibs.h"
#include "engine/qnb/qnbpriv.h"

// The names recorded for the collection element: the book's own record first (its key in
// lower case), else the collection-wide one; empty when neither exists.
static std::string namesFor(_Qnb* qnb, const char* bookName, const char* element)
{
    std::string keys[2] = {std::string(1, (char)QNB_NAMES_KEY) + _QNBlower(element) + "#" +
                               _QNBlower(bookName),
                           std::string(1, (char)QNB_NAMES_KEY) + element};
    for (const std::string& key : keys) {
        char* data = nullptr;
        long length =
            IBASEmatchSmallRec(qnb->bookList, key.data(), (int)key.size(), &data, nullptr, nullptr);
        if (length < 0)
            continue;
        std::string names(data, (size_t)length);
        OSfree(data);
        return names;
    }
    return "";
}

int QNBwhatIsRealInsideQuery(_Qnb* qnb, const char* bookName, const char* text, const char* element,
                             char* out)
{
    if (!qnb || !qnb->bookList || !bookName || !text || !element || !out)
        return 0;
    std::string names = namesFor(qnb, bookName, element);
    if (names.empty())
        return 0;
    // Everything is measured before it is copied: the text alone may be longer than the
    // buffer. What does not fit under the limit is refused, leaving an empty buffer.
    std::string query = std::string(text) + " inside (<";
    for (char c : names)
        query += c == '#' ? std::string("> or <") : std::string(1, c);
    query += ">)";
    out[0] = 0;
    if (query.size() - 2 > QNB_REWRITE_LIMIT)
        return 0;
    memcpy(out, query.c_str(), query.size() + 1);
    return 1;
}
