// The watches of all connections, kept with inotify, and the events they produce.
#ifndef FAMD_WATCHER_H
#define FAMD_WATCHER_H

#include "tools/famd/FamdAccess.h"
#include "tools/famd/FamdRequest.h"

#include <deque>
#include <functional>
#include <map>
#include <unistd.h>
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
    // Events a suspended watch holds for its resumption, in bytes: per watch, and per user
    // other than root and the daemon's own. Beyond them its client is told on resumption that
    // the folder changed, and reads it again.
    enum { MAX_HELD_BYTES = 64 << 10, MAX_USER_HELD_BYTES = 1 << 20 };

    // Names a walk or listing takes in one turn, per user (across its watches) and per watch.
    enum { NAMES_PER_USER_TURN = 2048, NAMES_PER_WATCH_TURN = 256 };
    // inotify's events taken in one turn, in bytes (one event of the longest name fits).
    enum { EVENT_BYTES_PER_TURN = 4096 };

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
    // Whether listings are under way, and takes one turn of them: each user's share of names,
    // from the watches whose connection may be written to (mayWrite).
    bool busy() const { return !_walking.empty(); }
    void work(const std::function<bool(int conn)>& mayWrite);

private:
    using Key = std::pair<int, int>; // connection, request number

    // A watched folder still to be listed, or being listed; names are taken a few a turn. The
    // folder is found again by its path each turn and must still be the one watched.
    struct Frame {
        std::string prefix;
        int level;
        dev_t dev;
        ino_t ino;
        char letter; // of the events that tell its names
        bool read = false;
        std::vector<std::pair<std::string, bool>> names; // with whether each may be a folder
        size_t next = 0;
    };

    struct Watch {
        char kind = 'M';
        std::string path;
        std::string fileName; // W: the watched name in its directory
        int depth = 0;
        std::string mask;
        bool suspended = false;
        // Held events in order, each once (the set finds a duplicate at once).
        std::unordered_set<std::string> heldSet;
        std::vector<const std::string*> held;
        size_t heldBytes = 0;
        bool heldLost = false;
        FamdUser user {0, {}};
        std::unordered_set<int> wds; // its directories' inotify watch descriptors
        std::vector<Frame> walk; // folders being listed, the innermost last
        bool listing = false; // the end of its first listing is still to be told
        bool queued = false; // in _walking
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
    // Root and the daemon's own user are not held to a user's share.
    bool limited(const FamdUser& user) const { return user.uid != 0 && user.uid != geteuid(); }
    void hold(Watch& w, const std::string& text);
    void releaseHeld(Watch& w);
    bool addDir(const Key& key, Watch& w, int fd, const std::string& prefix, int level);
    void descend(const Key& key, Watch& w, int fd, const std::string& prefix, int level,
                 char letter);
    int openFrame(Watch& w, Frame& f) const;
    bool walkSome(const Key& key, Watch& w, size_t* budget);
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
    std::map<Key, Watch> _watches;
    std::deque<Key> _walking; // watches with a listing under way, in turn
    // By inotify watch descriptor, then by watch: a watch's folders are found at once among
    // the many watches of one folder.
    std::unordered_map<int, std::map<Key, std::vector<Dir>>> _dirs;
    std::unordered_map<uid_t, size_t> _userWatches, _userFolders, _userHeld;
};

#endif
