#ifndef EXTHASH_H
#define EXTHASH_H

#include "jmds/JmStr.h"
#include "jmds/JmTypedArray.h"

#include <cstdint>
#include <cstdio>
#pragma GCC visibility push(default)

// One entry of a bucket chain: the offset of a record in the data file (-1: empty bucket).
struct ExtHashElt {
    ExtHashElt() : offset(-1), next(nullptr) { }
    ExtHashElt(long offset, ExtHashElt* next) : offset(offset), next(next) { }

    long offset;
    ExtHashElt* next;
};

class ExtHashEltArray : public JmArray {
    JM_TYPED_ARRAY_MEMBERS(ExtHashEltArray, ExtHashElt, "ExtHash")
    JM_VALUE_ELEMENT_HOOKS(ExtHashElt)
    // All entries compare equal.
    int compareElements(const void*, const void*) const override { return 0; }
};

// An external hash table from string keys to the offsets of records in a text data file.
// The table lives in a binary file of its own (big-endian 32-bit words: the bucket count,
// then per used bucket its index, its offsets and -1); the records stay in the data file.
// Derived classes decide how a record is read; the base reads "key data" lines.
class ExtHash {
public:
    ExtHash();
    ExtHash(const ExtHash&) = delete;
    ExtHash& operator=(const ExtHash&) = delete;
    virtual ~ExtHash();
    // Reads the record at the current position: its key and where it begins; false at the end.
    virtual bool getNextKey(JmStr& key, long& offset);
    // Reads the record at the current position: its key and new data the caller deletes.
    virtual bool getKeyData(JmStr& key, void*& data);

    void setDataFile(FILE* file) { _dataFile = file; }
    FILE* dataFile() const { return _dataFile; }
    int size() const { return _size; }
    void reset();
    void build(int expected);
    void insert(JmStr& key, long offset);
    // The data of the first record with exactly this key (the caller owns it), or null.
    void* find(JmStr& key);
    // Writes the table file's words to file; false when a write failed.
    bool writeTable(FILE* file);
    // Replaces the table file at path through the save door (a new one is readable by all,
    // like the index text); false, with the old file untouched, when any step failed.
    bool saveTable(const char* path);
    // Reads a table file into an empty table; false (and an empty table) when it is damaged.
    bool readTable(FILE* file);
    void printStats();
    unsigned int hash(const char* key) const;
    static bool isPrime(int n);

protected:
    // Deletes data made by getKeyData.
    virtual void deleteData(void* data);

private:
    void freeChains();
    void clearTable();
    void resizeBuckets(int size);
    bool readChain(FILE* file, int32_t bucket, long& words);

    FILE* _dataFile;
    int _size;
    ExtHashEltArray _buckets;
};

#pragma GCC visibility pop
#endif
