#ifndef INFOLOCSTORE_H
#define INFOLOCSTORE_H

#include "platform/rw/RWBTreeOnDisk.h"
#include "platform/rw/RWCString.h"
#include "platform/rw/RWFileManager.h"
#include "platform/rw/RWTQueue.h"
#include "platform/rw/RWTValSlist.h"

#include <signal.h>

#include <cstddef>
#include <fstream>
#include <string>
#include <utility>
#include <vector>
#pragma GCC visibility push(default)

class InfoLoc;
class InfoObj;
class InfoTypeMgr;
class JmStr;

// A list of cookies handed to and from the store.
typedef RWTQueue<RWCString, RWTValSlist<RWCString>> InfoLocStoreQueue;

// The link store: locations kept in their text form in one database file and found again by
// cookie, by definition string and by alias cookie, through three disk trees on the same file.
// While open, the process holds a lock on the whole file: shared for reading only, exclusive
// otherwise. Every change is committed to disk as one unit before the operation answers.
class InfoLocStore {
public:
    enum Mode {
        ReadOnly = 0, // an existing store, for reading
        Read = 1, // an existing store, for reading and writing
        Write = 2 // as Read, creating the store when the file does not exist
    };

    explicit InfoLocStore(InfoTypeMgr& typeMgr);
    InfoLocStore(const InfoLocStore&) = delete;
    InfoLocStore& operator=(const InfoLocStore&) = delete;
    virtual ~InfoLocStore();

    // True when the store is open (with translate: the import's answer); otherwise false
    // with the reason in message.
    virtual bool open(RWCString& message, const RWCString& path, Mode mode, char translate);
    virtual void close();
    bool isOpen() const { return _file_mgr != nullptr; }

    // Each answers true when the change is on disk, false when nothing changed. A link whose
    // definition is already stored is not added, and add still answers true.
    virtual bool add(InfoObj& link);
    virtual bool operator+=(InfoObj& link) { return add(link); }
    virtual bool remove(InfoObj& link);
    virtual bool operator-=(InfoObj& link) { return remove(link); }
    virtual bool update(InfoObj& link);
    virtual bool unmigrate(InfoObj& link);
    virtual bool equate(const RWCString& cookie, const RWCString& alias);

    // New locations the caller owns, or null.
    virtual InfoLoc* find(const RWCString& definition);
    virtual InfoLoc* operator[](const RWCString cookie);

    // Imports the registry's location database under new cookies, writing "old new" lines.
    virtual bool translate(std::ostream* translation);
    // Compact copies of the store into a new file: without and with the definition index.
    virtual bool strip(const RWCString& path);
    virtual bool restore(const RWCString& path);
    // Removes index entries that do not match their records.
    virtual bool purify();
    // Appends the alias cookies of the link's record to the queue.
    virtual void transfer(InfoObj& link, InfoLocStoreQueue* queue);

    // Visit, in key order, the definition, cookie and alias indexes.
    void apply(RWdiskTreeApply visitor, void* x);
    void traverse(RWdiskTreeApply visitor, void* x);
    void visitEquivalences(RWdiskTreeApply visitor, void* x);

protected:
    virtual bool _strip(const RWCString& path);

private:
    // The header at the file's start of data holds 32-bit base locations of the cookie,
    // definition and alias indexes; a compact copy without definitions has only the first
    // and the last.
    static constexpr size_t storeHeaderSize = 12;
    static constexpr size_t strippedHeaderSize = 8;
    // Keys hold at most one character less than these.
    static constexpr unsigned cookieKeyLength = 50;
    static constexpr unsigned defnKeyLength = 256;
    static constexpr unsigned treeCacheBlocks = 100;
    static constexpr unsigned treeHalfOrder = 10;
    static constexpr unsigned treeMinFill = 10;

    // The new file of a compact copy and the old index entries grouped by record.
    struct StripData;

    // The alias collection of transfer.
    struct EquivalenceData {
        long _equiv_offset;
        InfoLocStoreQueue* _equiv_queue;
    };

    // Blocks the file-size signal for the life of one change and commits the change.
    class Change {
    public:
        explicit Change(InfoLocStore& store);
        ~Change();
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;
        // Flushes the file; true when every change since the start is on disk.
        bool commit();

    private:
        InfoLocStore& _store;
        bool _blocked;
    };

    // One index entry: key and record offset.
    typedef std::vector<std::pair<std::string, long>> Entries;

    static RWBTreeOnDisk* newTree(RWFileManager& file, unsigned keyLength, long start);
    static bool writeHeader(RWFileManager& file, const std::vector<RWBTreeOnDisk*>& trees);
    static Entries entries(const RWBTreeOnDisk* tree);

    bool createStore(RWCString& message);
    bool openStore(RWCString& message, Mode mode);
    bool lock(int fd, Mode mode);
    bool buildStore();
    bool openIndexes();

    bool ready() const;
    bool checkLink(const JmStr& cookie, const JmStr& defn, const char* refused) const;
    bool lookup(RWBTreeOnDisk* tree, const char* key, long& offset) const;
    bool readRecord(long offset, RWCString& text) const;
    InfoLoc* rebuild(long offset);
    long writeRecord(const JmStr& text);
    bool index(RWBTreeOnDisk* tree, const char* key, long offset, const char* label);
    void eraseIfAt(RWBTreeOnDisk* tree, const char* key, long offset);
    std::vector<std::string> keysAt(RWBTreeOnDisk* tree, long offset) const;
    bool storeLink(const JmStr& cookie, const JmStr& defn, long at);
    bool removeRecord(const JmStr& cookie, const JmStr& defn, long offset);
    bool replaceRecord(InfoObj& link, long oldOffset);
    void importLink(InfoLoc* loc, std::ostream* translation);
    bool copyInto(StripData& data);
    void queueBogusCookies();
    void queueBogusDefinitions();
    void removeQueued(RWBTreeOnDisk* tree);

    InfoTypeMgr& _type_mgr;
    RWFileManager* _file_mgr;
    RWBTreeOnDisk* _cookie_tree;
    RWBTreeOnDisk* _defn_tree;
    RWBTreeOnDisk* _equiv_tree;
    InfoLocStoreQueue _purify_queue;
    bool _keep_definitions;
    int _fd;
    RWCString _db;
    sigset_t _oldmask;
    sigset_t _newmask;
};

#pragma GCC visibility pop
#endif
