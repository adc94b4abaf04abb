// The watches of all connections, kept with inotify, and the events they produce.
#ifndef FAMD_WATCHER_H
#define FAMD_WATCHER_H

#include "platform/famd/FamdAccess.h"
#include "platform/famd/FamdRequest.h"

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class FamdWatcher {
public:
    // Receives each event for a connection as the message text to send.
    using Emit = std::function<void(int conn, const std::string& text)>;

    // The share of a user other than the daemon's own: watches kept, and folders watched
    // (inotify's watches are the daemon's, counted against its user).
    enum { MAX_USER_WATCHES = 4096, MAX_USER_FOLDERS = 16384 };

    explicit FamdWatcher(Emit emit);
    ~FamdWatcher();
    FamdWatcher(const FamdWatcher&) = delete;
    FamdWatcher& operator=(const FamdWatcher&) = delete;

    int fd() const { return _inotify; }

    // Starts an M, W or F watch for the user and reports what exists, then the end of the
    // listing. Only what the user may list is watched and reported; a watch that is not
    // allowed, or beyond the user's share, looks like one of a missing path.
    void start(int conn, const FamdRequest& request, const FamdUser& user, bool allowed);
    void suspend(int conn, int reqnum);
    void resume(int conn, int reqnum);
    // Ends the watch and acknowledges it.
    void cancel(int conn, int reqnum);
    // Forgets every watch of a connection that has gone.
    void dropConnection(int conn);
    // Turns what inotify has queued into events.
    void readEvents();

private:
    using Key = std::pair<int, int>; // connection, request number

    struct Watch {
        char kind;
        std::string path;
        std::string fileName; // W: the watched name in its directory
        int depth;
        std::string mask;
        bool suspended;
        std::vector<std::string> held;
        FamdUser user;
        std::unordered_set<int> wds; // its directories' inotify watch descriptors
    };

    // One watched directory of a watch: names below it are reported with prefix. Its device
    // and inode tell it from whatever its path leads to later.
    struct Dir {
        Key key;
        std::string prefix;
        int level;
        dev_t dev;
        ino_t ino;
    };

    void report(const Key& key, Watch& w, char letter, const std::string& name,
                const char* info = nullptr);
    bool limited(const FamdUser& user) const { return user.uid != _owner; }
    bool addDir(const Key& key, Watch& w, int fd, const std::string& prefix, int level);
    void list(const Key& key, Watch& w, int fd, const std::string& prefix, int level, char letter);
    void descend(const Key& key, Watch& w, int fd, const std::string& prefix, int level,
                 char letter);
    bool wanted(const Watch& w, const std::string& name) const;
    void watchFile(const Key& key, Watch& w);
    void watchFolder(const Key& key, Watch& w);
    void forget(const Key& key);
    // Forgets the watch's folders whose names begin with below ("": all of them).
    void removeDirs(const Key& key, Watch& w, const std::string& below);
    bool stillCovered(const Dir& d, const Watch& w) const;
    void newSubfolder(const Dir& d, Watch& w, const std::string& name);
    void overflowed();
    void dispatch(int wd, unsigned mask, const std::string& name);
    void entryEvent(const Dir& d, Watch& w, unsigned mask, const std::string& name);
    void selfEvent(const Dir& d, Watch& w, unsigned mask);

    Emit _emit;
    int _inotify;
    uid_t _owner;
    std::map<Key, Watch> _watches;
    std::unordered_map<int, std::vector<Dir>> _dirs; // by inotify watch descriptor
    std::unordered_map<uid_t, size_t> _userWatches, _userFolders;
};

#endif
