// The per-book location index (".ildb" beside the location database): for every book, the
// element ranges of the stored online-book locations, so that the stored locations holding an
// element are found without reading the database. Text, one item a line:
//   BOOK <name>                                  a book; names ascending, each once
//   <startEid> <rightSibEid> <parentEid> <key>   its records, startEid ascending
// rightSibEid is the first element after the range (0: to the book's end); key is the
// location's cookie in the database.
#ifndef LOCATIONS_BREVIA_BREVIALOCDB_H
#define LOCATIONS_BREVIA_BREVIALOCDB_H

#include <cstdio>
#include <string>
#include <vector>

#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"
#pragma GCC visibility push(default)

class BreviaLoc;
class BreviaLocMgr;
class InfoLocDB;

struct BreviaLocRec {
    unsigned long startEid;
    unsigned long rightSibEid;
    unsigned long parentEid;
    JmStr infoLocKey;
    int compare(const BreviaLocRec& other) const;
};
typedef std::vector<BreviaLocRec> BreviaLocRecArray;

struct RecArrayDictEntry {
    JmStr bookName;
    BreviaLocRecArray array;
    int compare(const RecArrayDictEntry& other) const;
};

class BreviaLocDB {
public:
    explicit BreviaLocDB(BreviaLocMgr* mgr);
    BreviaLocDB(const BreviaLocDB&) = delete;
    BreviaLocDB& operator=(const BreviaLocDB&) = delete;
    ~BreviaLocDB();

    // Reads dbName + ".ildb"; false when it cannot be read, why then naming the file and the
    // reason (a line on standard error when why is null) and errno holding the open's error.
    unsigned char init(JmStr dbName, std::string* why = nullptr);
    // Reads an index from its text.
    void parse(const char* text, size_t size);
    // The cookies of the stored locations holding the element, innermost first.
    void getContainers(JmStr bookName, unsigned long eid, JmStrArray& results);
    // Builds the index of the database's online-book locations and writes it; the number of
    // books written.
    int build(InfoLocDB* db, FILE* out);
    BreviaLocRecArray* findBookArray(const JmStr& name);
    static void getContainersInArray(BreviaLocRecArray& array, unsigned long eid,
                                     JmStrArray& results);
    void insertLoc(BreviaLoc* loc);
    int writeDict(FILE* out);
    void deleteDict() { _dict.clear(); }
    int numBooks() const { return static_cast<int>(_dict.size()); }

private:
    std::vector<RecArrayDictEntry> _dict;
    BreviaLocMgr* _mgr;
};

#pragma GCC visibility pop
#endif
