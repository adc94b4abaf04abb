#include "locations/framework/ExtHash.h"

#include "locations/framework/JmStrExt.h"
#include "platform/ostrel/savedoor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Table files hold 32-bit words, most significant byte first, whatever the machine.
bool getWord(FILE* file, int32_t& word)
{
    unsigned char bytes[4];
    if (fread(bytes, 1, 4, file) != 4)
        return false;
    word = static_cast<int32_t>(
        static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
        static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]));
    return true;
}

bool putWord(FILE* file, int32_t word)
{
    uint32_t value = static_cast<uint32_t>(word);
    unsigned char bytes[4] = {
        static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
        static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    return fwrite(bytes, 1, 4, file) == 4;
}

// A table file is read whole, and none is longer than this: at four bytes an offset and about a
// bucket a key, it serves four million keys, far more than any library holds.
const long TABLE_BYTES_MAX = 16L << 20;

// The largest bucket count a table file of this size may claim. Each key costs its offset's four
// bytes and the writers make at most a tenth more buckets than keys, so a third of the bytes is
// ample; the floor lets a small table of few keys over many buckets pass.
long maxBuckets(long fileSize)
{
    return fileSize / 3 + 1024;
}

// The key of a base record line: the text up to the first blank.
JmStr lineKey(const JmStr& line, unsigned int& posn)
{
    posn = 0;
    return line.token(posn, ' ');
}

} // namespace

ExtHash::ExtHash() : _dataFile(nullptr), _size(0)
{
}

ExtHash::~ExtHash()
{
    freeChains();
}

bool ExtHash::getNextKey(JmStr& key, long& offset)
{
    if (feof(_dataFile))
        return false;
    offset = ftell(_dataFile);
    JmStrExt line;
    line.getLine(_dataFile);
    unsigned int posn;
    key = lineKey(line, posn);
    return key.length() > 0;
}

bool ExtHash::getKeyData(JmStr& key, void*& data)
{
    JmStrExt line;
    line.getLine(_dataFile);
    unsigned int posn;
    key = lineKey(line, posn);
    data = new JmStr(line.extract(posn, line.length() - posn));
    return true;
}

void ExtHash::deleteData(void* data)
{
    delete static_cast<JmStr*>(data);
}

void ExtHash::freeChains()
{
    for (unsigned int b = 0; b < _buckets.length(); b++) {
        ExtHashElt* elt = _buckets[b].next;
        while (elt) {
            ExtHashElt* next = elt->next;
            delete elt;
            elt = next;
        }
        _buckets[b].next = nullptr;
    }
}

void ExtHash::clearTable()
{
    freeChains();
    _size = 0;
    _buckets.removeAll();
}

void ExtHash::reset()
{
    clearTable();
    _dataFile = nullptr;
}

void ExtHash::resizeBuckets(int size)
{
    _size = size;
    _buckets.resize(static_cast<unsigned int>(size));
}

bool ExtHash::isPrime(int n)
{
    for (int d = 2; d <= n / 2; d++) {
        if (n % d == 0)
            return false;
    }
    return true;
}

unsigned int ExtHash::hash(const char* key) const
{
    uint32_t h = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(key); *c; c++) {
        h = (h << 4) + *c;
        uint32_t g = h & 0xf0000000u;
        if (g)
            h ^= g >> 24;
        h &= ~0xf0000000u;
    }
    return h % static_cast<uint32_t>(_size);
}

void ExtHash::build(int expected)
{
    if (!_dataFile)
        return;
    int size = expected % 2 ? expected : expected + 1;
    while (!isPrime(size))
        size += 2;
    resizeBuckets(size);
    rewind(_dataFile);
    if (feof(_dataFile))
        return;
    JmStr key;
    long offset;
    while (getNextKey(key, offset)) {
        insert(key, offset);
        if (feof(_dataFile))
            break;
    }
}

void ExtHash::insert(JmStr& key, long offset)
{
    ExtHashElt* elt = &_buckets[hash(key)];
    if (elt->offset == -1) {
        elt->offset = offset;
        return;
    }
    while (elt->next)
        elt = elt->next;
    elt->next = new ExtHashElt(offset, nullptr);
}

void* ExtHash::find(JmStr& key)
{
    if (_size == 0 || !_dataFile)
        return nullptr;
    for (ExtHashElt* elt = &_buckets[hash(key)]; elt && elt->offset != -1; elt = elt->next) {
        if (fseek(_dataFile, elt->offset, SEEK_SET) != 0)
            continue;
        JmStr found;
        void* data = nullptr;
        getKeyData(found, data);
        if (found == key)
            return data;
        deleteData(data);
    }
    return nullptr;
}

bool ExtHash::writeTable(FILE* file)
{
    if (!putWord(file, _size))
        return false;
    for (int b = 0; b < _size; b++) {
        ExtHashElt* elt = &_buckets[static_cast<unsigned int>(b)];
        if (elt->offset == -1)
            continue;
        if (!putWord(file, b))
            return false;
        for (; elt; elt = elt->next)
            if (!putWord(file, static_cast<int32_t>(elt->offset)))
                return false;
        if (!putWord(file, -1))
            return false;
    }
    return true;
}

// A reader opening the table meanwhile, or a crash, finds the old table or the new one whole,
// never a part: the new one is written beside it and renamed over it.
bool ExtHash::saveTable(const char* path)
{
    _SaveDoor* save = SAVEDOORopen(path, SAVEDOOR_DOCUMENT, nullptr, 0);
    if (!save)
        return false;
    if (!writeTable(SAVEDOORstream(save))) {
        SAVEDOORabandon(save);
        return false;
    }
    return SAVEDOORcommit(save, nullptr, 0) == 0;
}

bool ExtHash::readTable(FILE* file)
{
    clearTable();
    rewind(file);
    // The size the file claims bounds what is made and read of it, a file with a hole or one
    // still growing included: the words read never pass it.
    struct stat info;
    int32_t count;
    if (fstat(fileno(file), &info) != 0 || info.st_size > TABLE_BYTES_MAX ||
        !getWord(file, count) || count < 0 || count > maxBuckets(static_cast<long>(info.st_size)))
        return false;
    resizeBuckets(count);
    long words = static_cast<long>(info.st_size) / 4 - 1;
    int32_t bucket, previous = -1;
    while (words-- > 0 && getWord(file, bucket)) {
        // Buckets come once each, in ascending order: loc < _size.
        if (bucket <= previous || bucket >= _size || !readChain(file, bucket, words)) {
            clearTable();
            return false;
        }
        previous = bucket;
    }
    return true;
}

// Reads the offsets of one bucket up to its end mark, at most words of them; false when the
// file or the words end first.
bool ExtHash::readChain(FILE* file, int32_t bucket, long& words)
{
    ExtHashElt* last = nullptr;
    int32_t offset;
    while (words-- > 0 && getWord(file, offset)) {
        if (offset == -1)
            return last != nullptr;
        if (!last) {
            last = &_buckets[static_cast<unsigned int>(bucket)];
            last->offset = offset;
        } else {
            last->next = new ExtHashElt(offset, nullptr);
            last = last->next;
        }
    }
    return false;
}

void ExtHash::printStats()
{
    int used = 0, longest = 0;
    long entries = 0, reads = 0;
    std::vector<int> lengths;
    for (int b = 0; b < _size; b++) {
        int length = 0;
        for (ExtHashElt* elt = &_buckets[static_cast<unsigned int>(b)]; elt && elt->offset != -1;
             elt = elt->next)
            length++;
        lengths.push_back(length);
        if (length == 0)
            continue;
        used++;
        entries += length;
        reads += static_cast<long>(length) * (length + 1) / 2;
        if (length > longest)
            longest = length;
    }
    printf("%d buckets, %d used, max size %d, avg expected access %lf\n", _size, used, longest,
           static_cast<double>(reads) / static_cast<double>(entries));
    printf("Histogram:");
    for (int l = 0; l <= longest; l++) {
        int count = 0;
        for (int length : lengths)
            count += length == l;
        printf(" %d", count);
    }
    printf("\n");
}
