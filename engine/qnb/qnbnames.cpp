// The element-name records of the book list: which of a book's element names stand for each
// collection element name.
#include <string.h>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>
#include "engine/base/os.h"
#include "engine/base/stp.h"
#include "engine/index/ibs.h"
#include "engine/qnb/qnbpriv.h"

namespace {

// The pool's selected entries as (collection name, book element name), sorted.
std::vector<std::pair<std::string, std::string>> selected(_Strpool* names)
{
    std::vector<std::pair<std::string, std::string>> out;
    char* key;
    void* value;
    STRPOOLstartSeq(names);
    while (STRPOOLnextSeq(names, &key, &value)) {
        if (value == QNB_NOT_SELECTED)
            continue;
        out.emplace_back(value == QNB_OWN_NAME ? key : (const char*)value, key);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The data of a record, or false when there is none.
bool stored(_Qnb* qnb, const std::string& key, std::string* data)
{
    char* bytes = nullptr;
    long length =
        IBASEmatchSmallRec(qnb->bookList, key.data(), (int)key.size(), &bytes, nullptr, nullptr);
    if (length == IBASE_ABSENT)
        return false;
    if (length > 0)
        data->assign(bytes, (size_t)length);
    else
        data->clear();
    if (length >= 0)
        OSfree(bytes);
    return true;
}

bool add(_Qnb* qnb, const std::string& key, const std::string& data)
{
    return IBASEaddRec(qnb->bookList, key.data(), (int)key.size(), data.data(), (long)data.size(),
                       0, 0) >= 0;
}

// The collection-wide record is the first book's; a book whose names differ gets a record of
// its own, keyed with its name in lower case as the rewrite looks it up.
bool writeOne(_Qnb* qnb, const char* bookName, const std::string& collectionName,
              const std::string& joined)
{
    std::string key = std::string(1, (char)QNB_NAMES_KEY) + collectionName, existing;
    if (!stored(qnb, key, &existing))
        return add(qnb, key, joined);
    if (existing.compare(0, joined.size(), joined) == 0 && existing.size() >= joined.size())
        return true;
    return add(qnb, key + "#" + _QNBlower(bookName), joined);
}

} // namespace

int _QNBwriteNameRecords(_Qnb* qnb, const char* bookName, _Strpool* names)
{
    auto entries = selected(names);
    for (size_t i = 0; i < entries.size();) {
        std::string joined;
        size_t j = i;
        for (; j < entries.size() && entries[j].first == entries[i].first; j++)
            joined += (j > i ? "#" : "") + entries[j].second;
        if (!writeOne(qnb, bookName, entries[i].first, joined))
            return 0;
        i = j;
    }
    return 1;
}
