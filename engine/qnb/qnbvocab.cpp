// The word index's entries of one book: every word and element name of the book's own
// vocabulary with its count in the book, merged over the sub-books of a virtual book.
#include <string.h>
#include <queue>
#include <string>
#include <vector>
#include "engine/book/et.h"
#include "engine/index/ind.h"
#include "engine/qnb/qnbpriv.h"

namespace {

enum { SUBBOOKS_MAX = 100 };

// The vocabulary kinds of a book's index and the kinds they are entered with here.
const int kFrom[2] = {INDEX_KIND_TEXT, INDEX_KIND_ELEMENT};
const int kTo[2] = {INDEX_KIND_TEXT_COUNT, INDEX_KIND_ELEMENT_PLAIN};

bool enter(_Qnb* qnb, const std::string& word, int kind, long first, long count)
{
    std::vector<char> copy(word.begin(), word.end());
    copy.push_back(0);
    return INDEXaddWord(qnb->words, copy.data(), kind, first, count) >= 0;
}

struct Entry {
    std::string word;
    long count;
    size_t sub;
    bool operator>(const Entry& other) const { return word > other.word; }
};

bool nextEntry(_Index* index, size_t sub, std::vector<char>& buffer, Entry* out)
{
    long count = 0;
    if (INDEXnextVocab(index, buffer.data(), &count) != 1)
        return false;
    *out = {buffer.data(), count, sub};
    return true;
}

// One kind over every sub-book's index, in byte order: each distinct word once, with its
// counts summed.
bool mergeKind(_Qnb* qnb, const std::vector<_Index*>& subs, int from, int to, long first)
{
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    std::vector<char> buffer(INDEX_VOCAB_WORD_MAX);
    Entry e;
    for (size_t i = 0; i < subs.size(); i++)
        if (INDEXsetVocab(subs[i], from, nullptr) == 0 && nextEntry(subs[i], i, buffer, &e))
            queue.push(e);
    std::string current;
    long sum = 0;
    bool any = false;
    while (!queue.empty()) {
        Entry top = queue.top();
        queue.pop();
        if (!any || top.word != current) {
            if (any && !enter(qnb, current, to, first, sum))
                return false;
            current = top.word;
            sum = 0;
            any = true;
        }
        sum += top.count;
        if (nextEntry(subs[top.sub], top.sub, buffer, &e))
            queue.push(e);
    }
    return !any || enter(qnb, current, to, first, sum);
}

} // namespace

int _QNBaddVocab(_Qnb* qnb, const char* libDir, const char* bookName, _Et* book, long first)
{
    _Index* index = _QNBopenBookIndex(libDir, bookName, book);
    if (!index)
        return -1;
    bool ok = true;
    for (int k = 0; k < 2 && ok; k++)
        ok = mergeKind(qnb, {index}, kFrom[k], kTo[k], first);
    INDEXdestroy(index);
    return ok ? 1 : 0;
}

int _QNBaddVirtualVocab(_Qnb* qnb, _Et* book, long first)
{
    int n = ETgetVdSize(book);
    if (n <= 0)
        return -1;
    if (n > SUBBOOKS_MAX)
        return -2;
    std::vector<_Et*> handles((size_t)n);
    std::vector<const char*> dbases((size_t)n), names((size_t)n);
    if (!ETgetSubdocs(book, handles.data(), dbases.data(), names.data()))
        return -1;
    std::vector<_Index*> subs;
    for (int i = 0; i < n; i++) {
        _Index* index =
            dbases[i] && names[i] ? _QNBopenBookIndex(dbases[i], names[i], handles[i]) : nullptr;
        if (!index)
            break;
        subs.push_back(index);
    }
    int result = (int)subs.size() == n ? 1 : -1;
    for (int k = 0; k < 2 && result == 1; k++)
        if (!mergeKind(qnb, subs, kFrom[k], kTo[k], first))
            result = -1;
    for (_Index* index : subs)
        INDEXdestroy(index);
    return result;
}
