#ifndef INFOLOCDB_H
#define INFOLOCDB_H

#include "jmds/JmLongArray.h"
#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#pragma GCC visibility push(default)

class InfoLoc;
class InfoTypeMgr;

// The read-only location database: one location text per line of a text file, and beside it
// a key file (the name with ".keys" appended) of cookie/offset pairs sorted by cookie, held
// in memory, so that a lookup costs one binary search, one seek and one line read.
class InfoLocDB {
public:
    explicit InfoLocDB(InfoTypeMgr* registry);
    InfoLocDB(const InfoLocDB&) = delete;
    InfoLocDB& operator=(const InfoLocDB&) = delete;
    ~InfoLocDB();

    // Opens the database and reads its key file; false when either cannot be read, error()
    // then naming the file and the reason.
    bool init(JmStr dbName);
    const JmStr& error() const { return _error; }
    // A table beside the database that its source could not read (why names the file and the
    // reason): the source goes on without it, and the program tells the user.
    void refused(const std::string& why);
    const std::vector<std::string>& refusedTables() const { return _refused; }
    void shutdown();
    // A new location read from the line the key file names for cookie, or null.
    InfoLoc* find(JmStr cookie);
    // A new location read from the line at the current file position, or null at a blank
    // line or the end; with cookie stripping on, the line's cookie goes to out.
    InfoLoc* nextInfoLoc(std::ostream* out);
    void stripCookies(char on) { _strip_cookies = on != 0; }
    JmStr& dbName() { return _dbName; }
    FILE* dbFile() { return _dbFile; }
    bool initialized() const { return _initialized; }

private:
    bool loadKeys(const JmStr& keysName, std::string& why);
    void parseKeys(const char* text, size_t size);
    int searchKey(const JmStr& cookie) const;
    JmStr readLine();
    // The location a database line describes, or null for a blank line.
    InfoLoc* locationFrom(JmStr line, std::ostream* out);

    bool _initialized;
    JmStr _dbName;
    JmStr _error;
    std::vector<std::string> _refused;
    FILE* _dbFile;
    InfoTypeMgr* _infoTypeMgr;
    JmStrArray _keys;
    JmLongArray _offsets;
    bool _strip_cookies;
};

#pragma GCC visibility pop
#endif
