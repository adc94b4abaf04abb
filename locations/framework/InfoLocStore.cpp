#include "locations/framework/InfoLocStore.h"

#include "locations/framework/InfoLoc.h"
#include "locations/framework/InfoTypeMgr.h"
#include "jmds/JmStr.h"
#include "platform/ostrel/savedoor.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

namespace {

const char* const notAStore = "The database is not a link store or is damaged.";

// Changes need the journal beside the file, so its directory must be writable too.
bool directoryWritable(const char* path)
{
    std::string dir(path);
    std::string::size_type slash = dir.rfind('/');
    dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : dir.substr(0, slash));
    return access(dir.c_str(), W_OK | X_OK) == 0;
}

} // namespace

InfoLocStore::InfoLocStore(InfoTypeMgr& typeMgr)
    : _type_mgr(typeMgr), _file_mgr(nullptr), _cookie_tree(nullptr), _defn_tree(nullptr),
      _equiv_tree(nullptr), _keep_definitions(false), _fd(-1)
{
    sigemptyset(&_oldmask);
    sigemptyset(&_newmask);
    sigaddset(&_newmask, SIGXFSZ);
}

InfoLocStore::~InfoLocStore()
{
    close();
}

bool InfoLocStore::open(RWCString& message, const RWCString& path, Mode mode, char translate)
{
    close();
    _db = path;
    message = "";
    struct stat info;
    bool missing = stat(_db, &info) != 0;
    if (missing && !(mode == Write && errno == ENOENT)) {
        message = "The database does not exist or is not accessible";
        return false;
    }
    if (!(missing ? createStore(message) : openStore(message, mode))) {
        close();
        return false;
    }
    if (!translate)
        return true;
    // The translation goes out through the save door, whole once the import is done: a link
    // that another user planted in its place is not followed.
    std::string name = _db.str() + ".xlate";
    _SaveDoor* save = SAVEDOORopen(name.c_str(), SAVEDOOR_DOCUMENT, nullptr, 0);
    if (!save) {
        puts("Unable to create id/cookie translation file");
        return this->translate(nullptr);
    }
    std::ostringstream out;
    bool imported = this->translate(&out);
    std::string text = out.str();
    fwrite(text.data(), 1, text.size(), SAVEDOORstream(save));
    if (SAVEDOORcommit(save, nullptr, 0) != 0)
        puts("Unable to create id/cookie translation file");
    return imported;
}

// The file is created under the process's umask; it is never made writable for everyone.
bool InfoLocStore::createStore(RWCString& message)
{
    _fd = ::open(_db, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (_fd < 0) {
        message = "Could not create the database. Possibly due to inadequate privileges";
        return false;
    }
    if (!lock(_fd, Write)) {
        message = "The database is locked by another process instance.";
        return false;
    }
    // A journal beside a file made just now was left by an older file of that name.
    unlink((_db.str() + "-journal").c_str());
    _file_mgr = new RWFileManager(_db);
    if (!buildStore()) {
        message = "Could not create the database. Possibly due to inadequate privileges";
        return false;
    }
    return true;
}

bool InfoLocStore::openStore(RWCString& message, Mode mode)
{
    bool readOnly = mode == ReadOnly;
    if (access(_db, readOnly ? R_OK : R_OK | W_OK) != 0 || (!readOnly && !directoryWritable(_db))) {
        message = readOnly ? "Database access permission denied."
                           : "Access permission denied for the database.";
        return false;
    }
    _fd = ::open(_db, (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (_fd < 0) {
        message = "Could not open the database. Possibly due to inadequate privileges";
        return false;
    }
    if (!lock(_fd, mode)) {
        message = "The database is locked by another process instance.";
        return false;
    }
    // The lock is held before the file manager opens the file, so a journal left by a killed
    // writer is applied by this process alone.
    _file_mgr = new RWFileManager(_db, readOnly ? "r" : nullptr);
    bool empty = _file_mgr->isValid() && _file_mgr->start() == RWNIL;
    bool ok = empty && mode == Write ? buildStore() : _file_mgr->isValid() && openIndexes();
    if (!ok)
        message = notAStore;
    return ok;
}

// A lock of the open file description, not of the process: closing another descriptor of
// the same file (the file manager has its own) cannot drop it.
bool InfoLocStore::lock(int fd, Mode mode)
{
    struct flock region = {};
    region.l_type = mode == ReadOnly ? F_RDLCK : F_WRLCK;
    region.l_whence = SEEK_SET;
    region.l_start = 0;
    region.l_len = 0;
    return fcntl(fd, F_OFD_SETLK, &region) == 0;
}

bool InfoLocStore::buildStore()
{
    Change change(*this);
    if (_file_mgr->allocate(storeHeaderSize) == RWNIL)
        return false;
    _cookie_tree = newTree(*_file_mgr, cookieKeyLength, RWNIL);
    _defn_tree = newTree(*_file_mgr, defnKeyLength, RWNIL);
    _equiv_tree = newTree(*_file_mgr, cookieKeyLength, RWNIL);
    return _cookie_tree && _defn_tree && _equiv_tree &&
           writeHeader(*_file_mgr, {_cookie_tree, _defn_tree, _equiv_tree}) && change.commit();
}

// A compact copy without definitions has only the cookie and alias indexes in its header; the
// key length of the second tree tells the two layouts apart.
bool InfoLocStore::openIndexes()
{
    long base[3] = {RWNIL, RWNIL, RWNIL};
    if (!_file_mgr->SeekTo(_file_mgr->start()))
        return false;
    for (long& b : base) {
        int word = 0;
        if (!_file_mgr->Read(word))
            break;
        b = word;
    }
    _cookie_tree = newTree(*_file_mgr, cookieKeyLength, base[0]);
    if (!_cookie_tree)
        return false;
    _defn_tree = newTree(*_file_mgr, defnKeyLength, base[1]);
    _equiv_tree = newTree(*_file_mgr, cookieKeyLength, _defn_tree ? base[2] : base[1]);
    return true;
}

RWBTreeOnDisk* InfoLocStore::newTree(RWFileManager& file, unsigned keyLength, long start)
{
    // A header word that names no place must not make a new tree.
    if (start != RWNIL && start <= 0)
        return nullptr;
    RWBTreeOnDisk* tree = new RWBTreeOnDisk(
        file, treeCacheBlocks, start == RWNIL ? RWBTreeOnDisk::create : RWBTreeOnDisk::autoCreate,
        keyLength, false, start, RWBTreeOnDisk::V6Style, treeHalfOrder, treeMinFill);
    if (tree->isValid())
        return tree;
    delete tree;
    return nullptr;
}

bool InfoLocStore::writeHeader(RWFileManager& file, const std::vector<RWBTreeOnDisk*>& trees)
{
    if (!file.SeekTo(file.start()))
        return false;
    for (RWBTreeOnDisk* tree : trees) {
        if (!file.Write(static_cast<int>(tree->baseLocation())))
            return false;
    }
    return true;
}

void InfoLocStore::close()
{
    delete _cookie_tree;
    delete _defn_tree;
    delete _equiv_tree;
    _cookie_tree = _defn_tree = _equiv_tree = nullptr;
    delete _file_mgr;
    _file_mgr = nullptr;
    // Last, so the lock covers the file manager's final flush.
    if (_fd >= 0)
        ::close(_fd);
    _fd = -1;
}

InfoLocStore::Change::Change(InfoLocStore& store) : _store(store), _blocked(true)
{
    if (pthread_sigmask(SIG_BLOCK, &store._newmask, &store._oldmask) != 0) {
        puts("Error in blocking signal");
        _blocked = false;
    }
}

InfoLocStore::Change::~Change()
{
    if (_blocked && pthread_sigmask(SIG_SETMASK, &_store._oldmask, nullptr) != 0)
        puts("Error in resetting signal");
}

// The file's flush writes the change through a journal and synchronises it.
bool InfoLocStore::Change::commit()
{
    return _store._file_mgr->Flush();
}

bool InfoLocStore::ready() const
{
    return _file_mgr && _cookie_tree && _defn_tree;
}

bool InfoLocStore::lookup(RWBTreeOnDisk* tree, const char* key, long& offset) const
{
    RWCString found;
    RWstoredValue value = RWNIL;
    if (!tree || !tree->findKeyAndValue(key, found, value))
        return false;
    offset = value;
    return true;
}

bool InfoLocStore::readRecord(long offset, RWCString& text) const
{
    return _file_mgr->SeekTo(offset) && text.restoreFrom(*_file_mgr);
}

InfoLoc* InfoLocStore::rebuild(long offset)
{
    RWCString text;
    if (offset == RWNIL || !readRecord(offset, text))
        return nullptr;
    return _type_mgr.makeInfoLoc(JmStr(text.data(), static_cast<unsigned int>(text.length())));
}

InfoLoc* InfoLocStore::find(const RWCString& definition)
{
    long offset;
    if (definition.isNull() || definition.length() >= defnKeyLength || !_file_mgr ||
        !lookup(_defn_tree, definition, offset))
        return nullptr;
    return rebuild(offset);
}

InfoLoc* InfoLocStore::operator[](const RWCString cookie)
{
    long offset;
    if (cookie.isNull() || cookie.length() >= cookieKeyLength || !_file_mgr)
        return nullptr;
    if (!lookup(_cookie_tree, cookie, offset) && !lookup(_equiv_tree, cookie, offset))
        return nullptr;
    return rebuild(offset);
}

InfoLocStore::Entries InfoLocStore::entries(const RWBTreeOnDisk* tree)
{
    Entries all;
    if (tree) {
        tree->applyToKeyAndValue(
            [](const char* key, RWstoredValue value, void* x) {
                static_cast<Entries*>(x)->emplace_back(key, value);
            },
            &all);
    }
    return all;
}

void InfoLocStore::apply(RWdiskTreeApply visitor, void* x)
{
    if (_file_mgr && _defn_tree)
        _defn_tree->applyToKeyAndValue(visitor, x);
}

void InfoLocStore::traverse(RWdiskTreeApply visitor, void* x)
{
    if (_file_mgr && _cookie_tree)
        _cookie_tree->applyToKeyAndValue(visitor, x);
}

void InfoLocStore::visitEquivalences(RWdiskTreeApply visitor, void* x)
{
    if (_file_mgr && _equiv_tree)
        _equiv_tree->applyToKeyAndValue(visitor, x);
}
