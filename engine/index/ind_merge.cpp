// The end of a build that flushed: all flush files are merged in one pass, key by key in key
// order, each key's postings taken from the files in ascending flush number so that they stay
// in document order. Flush files are read as untrusted: every length is checked.
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <queue>
#include <string>
#include <vector>
#include "engine/base/bio.h"
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/index/ibs.h"
#include "engine/index/ibs_bytes.h"
#include "engine/index/ind_build.h"

namespace {
const int MERGE_KEY_MAX = INDEX_BUILD_KEY_MAX - 1;
const size_t FLUSH_FILE_BUFFER = 1024;

struct MergeEntry {
    std::string key;
    int file;
    uint32_t size;
};

// The queue's order: lower key first, then lower file number.
struct _INDEXmergeCompare {
    bool operator()(const MergeEntry* a, const MergeEntry* b) const
    {
        int order =
            IBASEbcomp(a->key.data(), (int)a->key.size(), b->key.data(), (int)b->key.size());
        return order != 0 ? order > 0 : a->file > b->file;
    }
};
typedef std::priority_queue<MergeEntry*, std::vector<MergeEntry*>, _INDEXmergeCompare> MergeQueue;

bool read32(FILE* file, uint32_t* value)
{
    unsigned char bytes[4];
    if (fread(bytes, 1, 4, file) != 4)
        return false;
    *value = ibsGet32(bytes);
    return true;
}

// Type 1: a vocab.N line; type 5: an index.N entry up to its group counts. 0 at the end of the
// file, -1 for a damaged entry.
int _INDEXgetNewData(FILE* file, MergeEntry* entry, int type)
{
    if (type == 1) {
        char line[INDEX_BUILD_KEY_MAX + 1];
        if (!fgets(line, sizeof line, file))
            return 0;
        size_t n = strlen(line);
        if (n == 0 || line[n - 1] != '\n')
            return -1;
        entry->key.assign(line, n - 1);
        return 1;
    }
    unsigned char length[2];
    size_t got = fread(length, 1, 2, file);
    if (got == 0 && feof(file))
        return 0;
    uint16_t keyLength = got == 2 ? ibsGet16(length) : 0;
    if (got != 2 || keyLength == 0 || keyLength > MERGE_KEY_MAX)
        return -1;
    char key[INDEX_BUILD_KEY_MAX];
    if (fread(key, 1, keyLength, file) != keyLength || !read32(file, &entry->size))
        return -1;
    entry->key.assign(key, keyLength);
    return 1;
}

// The group counts and posting count of one file's entry, checked against each other.
bool readEntryCounts(FILE* file, IndexGroupCounts* counts, uint32_t* n)
{
    for (uint32_t& c : counts->c)
        if (!read32(file, &c))
            return false;
    return read32(file, n) &&
           (uint64_t)counts->c[0] + counts->c[1] + counts->c[2] + counts->c[3] == *n;
}

// Adds one file's group counts to those of the postings before it. A walk's group only moves
// up, so a file's postings below the highest group so far count in that group.
void joinCounts(IndexGroupCounts* joined, int* top, const IndexGroupCounts& file)
{
    for (int k = 0; k < 4; k++)
        joined->c[k > *top ? k : *top] += file.c[k];
    for (int k = 3; k > *top; k--)
        if (file.c[k]) {
            *top = k;
            break;
        }
}

// The joined group counts and the posting count of each file's entry for one key; false for a
// damaged entry or more postings than a record can hold.
bool readAllCounts(const std::vector<FILE*>& files, const std::vector<int>& list,
                   IndexGroupCounts* joined, std::vector<uint32_t>* counts, uint32_t* total)
{
    *joined = {};
    counts->resize(list.size());
    int top = 0;
    uint64_t sum = 0;
    for (size_t i = 0; i < list.size(); i++) {
        IndexGroupCounts one;
        if (!readEntryCounts(files[list[i]], &one, &(*counts)[i]))
            return false;
        joinCounts(joined, &top, one);
        sum += (*counts)[i];
    }
    *total = (uint32_t)sum;
    return sum <= UINT32_MAX / 6;
}

bool readPosting(FILE* file, IndexPosting* posting)
{
    unsigned char bytes[6];
    if (fread(bytes, 1, 6, file) != 6)
        return false;
    *posting = {ibsGet32(bytes), ibsGet16(bytes + 4)};
    return true;
}

// One merged key: its record, from the postings of every file that holds it, streamed into the
// store. The groups the postings fall in must be the ones the files counted.
long _INDEXwriteToIbase(_Ibase* store, const std::string& key, const std::vector<FILE*>& files,
                        const std::vector<int>& list)
{
    IndexGroupCounts joined, seen = {};
    std::vector<uint32_t> counts;
    uint32_t total;
    if (!readAllCounts(files, list, &joined, &counts, &total))
        return -1;
    const char* k = key.data();
    int length = (int)key.size();
    IndexPosting p;
    if (total == 0)
        return IBASEaddRec(store, k, length, nullptr, 0, 0, 0) == 0 ? 0 : -1;
    if (total == 1) {
        size_t i = std::find(counts.begin(), counts.end(), 1u) - counts.begin();
        return readPosting(files[list[i]], &p) &&
                       IBASEaddRec(store, k, length, nullptr, 0, p.element, p.offset) == 0
                   ? 1
                   : -1;
    }
    IndexRecordOut out;
    if (!_INDEXrecordOpen(&out, store, k, length, &joined))
        return -1;
    int group = 0;
    for (size_t i = 0; i < list.size(); i++)
        for (uint32_t n = 0; n < counts[i]; n++) {
            if (!readPosting(files[list[i]], &p))
                return -1;
            seen.c[group = _INDEXgroupOf(p.element, group)]++;
            _INDEXrecordAdd(&out, p.element, p.offset);
        }
    if (!_INDEXrecordClose(&out) || memcmp(&seen, &joined, sizeof seen) != 0)
        return -1;
    return total;
}

struct MergeOutput {
    _Ibase* store;
    _Bio* vocab;
    long totalWords;
    bool progress;
};

// Walks the files' keys in key order: take(key, list) gets each key once with the files that
// hold it in ascending number, and reads those files' postings (type 5) before they move on.
// The number of distinct keys, or -1.
template <typename Take>
long mergeKeys(const std::vector<FILE*>& files, int type, Take take)
{
    std::vector<MergeEntry> entries(files.size());
    MergeQueue queue;
    for (size_t f = 0; f < files.size(); f++) {
        entries[f].file = (int)f;
        int got = files[f] ? _INDEXgetNewData(files[f], &entries[f], type) : 0;
        if (got < 0)
            return -1;
        if (got > 0)
            queue.push(&entries[f]);
    }
    long keys = 0;
    std::vector<int> list;
    while (!queue.empty()) {
        std::string key = queue.top()->key;
        list.clear();
        while (!queue.empty() && queue.top()->key == key) {
            list.push_back(queue.top()->file);
            queue.pop();
        }
        keys++;
        if (!take(key, list, keys))
            return -1;
        for (int f : list) {
            int got = _INDEXgetNewData(files[f], &entries[f], type);
            if (got < 0)
                return -1;
            if (got > 0)
                queue.push(&entries[f]);
        }
    }
    return keys;
}

long _INDEXdoTheMerge(const std::vector<FILE*>& files, const MergeOutput& out, int type)
{
    long keys = mergeKeys(files, type,
                          [&](const std::string& key, const std::vector<int>& list, long written) {
                              if (type != 5)
                                  return true;
                              long hits = _INDEXwriteToIbase(out.store, key, files, list);
                              if (hits < 0 || _INDEXwriteVocabEntry(out.vocab, key.data(),
                                                                    (int)key.size(), hits) != 0)
                                  return false;
                              if (out.progress && written % 1000 == 0)
                                  ERRraise(nullptr, IND_ERR_MERGE_PROGRESS,
                                           written * 100.0 / (out.totalWords ? out.totalWords : 1),
                                           key.substr(1).c_str());
                              return true;
                          });
    return keys < 0 ? -1 : type == 1 ? keys : 0;
}

bool copyPostings(FILE* from, FILE* to, uint64_t n)
{
    char buffer[6 * 512];
    while (n > 0) {
        size_t chunk = n < sizeof buffer ? (size_t)n : sizeof buffer;
        if (fread(buffer, 1, chunk, from) != chunk || fwrite(buffer, 1, chunk, to) != chunk)
            return false;
        n -= chunk;
    }
    return true;
}

// One key of a merged run: the entries of every file that holds it joined into one, the
// postings copied through in file order without being held.
bool writeRunEntry(FILE* indexOut, FILE* vocabOut, const std::string& key,
                   const std::vector<FILE*>& files, const std::vector<int>& list)
{
    IndexGroupCounts joined;
    std::vector<uint32_t> counts;
    uint32_t total;
    if (!readAllCounts(files, list, &joined, &counts, &total) ||
        !_INDEXwriteRunHead(indexOut, vocabOut, key.data(), (int)key.size(), &joined, total))
        return false;
    for (size_t i = 0; i < list.size(); i++)
        if (!copyPostings(files[list[i]], indexOut, 6 * (uint64_t)counts[i]))
            return false;
    return true;
}

// Opens flush files first to n of one type (1 vocab.N, 5 index.N), each reading through its
// own 1024 bytes of `buffers`, which must outlive them.
std::vector<FILE*> openFlushFiles(_Index* index, int type, int first, int n,
                                  std::vector<char>* buffers)
{
    std::vector<FILE*> files;
    buffers->assign((size_t)(n - first + 1) * FLUSH_FILE_BUFFER, 0);
    for (int i = first; i <= n; i++) {
        FILE* file = OSfopen(_INDEXfilename(index, type, i), "rb");
        if (file)
            setvbuf(file, buffers->data() + files.size() * FLUSH_FILE_BUFFER, _IOFBF,
                    FLUSH_FILE_BUFFER);
        files.push_back(file);
    }
    return files;
}

void closeAndRemove(_Index* index, std::vector<FILE*>& files, int type)
{
    for (size_t i = 0; i < files.size(); i++) {
        if (files[i])
            fclose(files[i]);
        OSrm(_INDEXfilename(index, type, (int)i + 1));
    }
    files.clear();
}

void closeAll(std::vector<FILE*>& files)
{
    for (FILE* file : files)
        if (file)
            fclose(file);
    files.clear();
}
} // namespace

long _INDEXmergeTheVocab(_Index* index)
{
    int n = 0;
    _INDEXflogLast(index, &n, nullptr, nullptr, nullptr, nullptr);
    std::vector<char> buffers;
    std::vector<FILE*> files = openFlushFiles(index, 1, 1, n, &buffers);
    long keys = _INDEXdoTheMerge(files, MergeOutput {nullptr, nullptr, 0, false}, 1);
    if (keys < 0) {
        closeAll(files);
        return -1;
    }
    _INDEXflogAppend(index, 1, 0, 0, keys, _INDEXfilename(index, 0, 0));
    closeAndRemove(index, files, 1);
    return keys;
}

int _INDEXflushCleanUp(_Index* index)
{
    int n = 0, category = 0;
    long vocabSize = 0;
    if (_INDEXflogLast(index, &n, nullptr, nullptr, &vocabSize, &category) != 0)
        vocabSize = _INDEXmergeTheVocab(index);
    if (vocabSize < 0)
        return -1;
    std::string storePath = _INDEXfilename(index, 4, 0);
    std::string vocabPath = _INDEXfilename(index, 0, 0);
    _Ibase* store = IBASEnew(storePath.c_str(), 1, vocabSize, 0);
    BIOdestroy(index->vocabFile);
    index->vocabFile =
        store ? BIOnew(nullptr, vocabPath.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666) : nullptr;
    if (!index->vocabFile) {
        IBASEdestroy(store);
        ERRraise(nullptr, IND_ERR_FAILURE, "ibase");
        return -1;
    }
    std::vector<char> buffers;
    std::vector<FILE*> files = openFlushFiles(index, 5, 1, n, &buffers);
    bool ok =
        _INDEXdoTheMerge(files, MergeOutput {store, index->vocabFile, vocabSize, true}, 5) == 0 &&
        BIOflush(index->vocabFile) == 0;
    if (!ok) { // the flush files stay for a later attempt
        closeAll(files);
        IBASEdestroy(store);
        ERRraise(nullptr, IND_ERR_FAILURE, "merge");
        return -1;
    }
    ERRraise(nullptr, IND_ERR_FLUSHES_MERGED);
    closeAndRemove(index, files, 5);
    if (index->accentTable)
        ok = _INDEXaddAccentsToIbase(index, store) == 1;
    if (ok) {
        ERRraise(nullptr, IND_ERR_RESTRUCTURING);
        ok = IBASErestructure(store, index->path) == 0;
        if (!ok)
            ERRraise(nullptr, IND_ERR_FAILURE, "ibase");
    }
    IBASEdestroy(store);
    if (!ok)
        return -1;
    _INDEXflogAppend(index, 1, 0, 0, vocabSize, storePath.c_str());
    return 0;
}

int _INDEXmergeRuns(_Index* index, int first, int n)
{
    std::string indexPath = _INDEXrunName(index, 5, 0), vocabPath = _INDEXrunName(index, 1, 0);
    std::vector<char> buffers;
    std::vector<FILE*> files = openFlushFiles(index, 5, first, n, &buffers);
    FILE* indexOut = indexPath.empty() ? nullptr : OSfopen(indexPath.c_str(), "wb");
    FILE* vocabOut = vocabPath.empty() ? nullptr : OSfopen(vocabPath.c_str(), "wb");
    bool ok = indexOut && vocabOut &&
              std::find(files.begin(), files.end(), nullptr) == files.end() &&
              mergeKeys(files, 5, [&](const std::string& key, const std::vector<int>& list, long) {
                  return writeRunEntry(indexOut, vocabOut, key, files, list);
              }) >= 0;
    closeAll(files);
    ok = (!indexOut || fclose(indexOut) == 0) && ok;
    ok = (!vocabOut || fclose(vocabOut) == 0) && ok;
    if (ok)
        return 0;
    OSrm(indexPath.c_str());
    OSrm(vocabPath.c_str());
    ERRraise(nullptr, IND_ERR_FAILURE, "merge");
    return -1;
}

// A resumed build counts the wrap markers that its earlier flushes already hold, so that it
// adds each further marker once, as an uninterrupted build does.
namespace {
// One flush run read through: its vocab.N lines and index.N entries name the same keys in
// ascending order and every entry's postings are there. Its lowest and highest element other
// than 0 (words without a place) go to low and high; "" when whole, else what is wrong.
std::string readRun(_Index* index, int i, uint32_t* low, uint32_t* high)
{
    std::string name = "flush " + std::to_string(i);
    FILE* entries = OSfopen(_INDEXfilename(index, 5, i), "rb");
    FILE* vocab = entries ? OSfopen(_INDEXfilename(index, 1, i), "rb") : nullptr;
    std::string wrong;
    MergeEntry entry, line, last;
    long keys = 0;
    *low = UINT32_MAX;
    *high = 0;
    while (vocab && wrong.empty()) {
        int a = _INDEXgetNewData(entries, &entry, 5), b = _INDEXgetNewData(vocab, &line, 1);
        if (a == 0 && b == 0)
            break;
        IndexGroupCounts counts;
        uint32_t n = 0;
        if (a <= 0 || b <= 0 || entry.key != line.key || !readEntryCounts(entries, &counts, &n))
            wrong = name + " is cut or its two files differ";
        else if (keys++ && IBASEbcomp(last.key.data(), (int)last.key.size(), entry.key.data(),
                                      (int)entry.key.size()) >= 0)
            wrong = name + " is out of order";
        last.key.swap(entry.key);
        IndexPosting p;
        for (uint32_t k = 0; k < n && wrong.empty(); k++) {
            if (!readPosting(entries, &p))
                wrong = name + " is cut";
            else if (p.element) {
                *low = std::min(*low, p.element);
                *high = std::max(*high, p.element);
            }
        }
    }
    if (!vocab)
        wrong = name + " is missing";
    else if (wrong.empty() && keys == 0)
        wrong = name + " is empty";
    if (entries)
        fclose(entries);
    if (vocab)
        fclose(vocab);
    return wrong;
}
} // namespace

std::string _INDEXcheckRuns(_Index* index, long element)
{
    int n = 0;
    _INDEXflogLast(index, &n, nullptr, nullptr, nullptr, nullptr);
    if (n < 2)
        return "no flush file";
    // Each run holds the words from the place the one before ended at, the last up to the
    // word at the resume point.
    uint32_t before = 0;
    for (int i = 1; i < n; i++) {
        uint32_t low, high;
        std::string wrong = readRun(index, i, &low, &high);
        if (!wrong.empty())
            return wrong;
        if (low < before || (i == n - 1 && high != (unsigned long)element))
            return "flush " + std::to_string(i) + " holds other places of the book";
        before = high;
    }
    return "";
}

int _INDEXrestoreWrap(_Index* index)
{
    int n = 0;
    _INDEXflogLast(index, &n, nullptr, nullptr, nullptr, nullptr);
    const std::string wrap = std::string(1, INDEX_KIND_INTERNAL) + "WRAP";
    unsigned long markers = 0;
    for (int i = 1; i < n; i++) {
        FILE* file = OSfopen(_INDEXfilename(index, 5, i), "rb");
        if (!file)
            return -1;
        MergeEntry entry;
        while (_INDEXgetNewData(file, &entry, 5) > 0) {
            int order =
                IBASEbcomp(entry.key.data(), (int)entry.key.size(), wrap.data(), (int)wrap.size());
            if (order > 0)
                break;
            IndexGroupCounts counts;
            uint32_t n;
            if (!readEntryCounts(file, &counts, &n) || fseek(file, 6L * n, SEEK_CUR) != 0)
                break;
            if (order == 0)
                markers += n;
        }
        fclose(file);
    }
    index->nextWrap = INDEX_WRAP * (markers + 1);
    return 0;
}
