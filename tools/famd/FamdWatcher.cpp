#include "tools/famd/FamdWatcher.h"

#include "tools/famd/FamdLog.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

const unsigned DIR_MASK = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM |
                          IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::string join(const std::string& dir, const std::string& name)
{
    return dir.size() && dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The kernel's own tables (/proc, /sys and what is mounted there): a collection's walk does
// not go into them, where names are many and inotify tells nothing.
bool kernelTables(int fd)
{
    struct statfs fs;
    if (fstatfs(fd, &fs) < 0)
        return true;
    switch ((unsigned long)fs.f_type) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case BPF_FS_MAGIC:
    case PSTOREFS_MAGIC:
        return true;
    default:
        return false;
    }
}

// The names in the open folder fd, sorted, with whether each may be a folder.
std::vector<std::pair<std::string, bool>> entries(int fd)
{
    std::vector<std::pair<std::string, bool>> names;
    int copy = dup(fd);
    DIR* d = copy < 0 ? nullptr : fdopendir(copy);
    if (!d) {
        if (copy >= 0)
            close(copy);
        return names;
    }
    rewinddir(d);
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name, e->d_type == DT_DIR || e->d_type == DT_UNKNOWN);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

FamdWatcher::FamdWatcher(Emit emit)
    : _emit(std::move(emit)), _inotify(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (_inotify < 0)
        famdLog(0, "inotify: %s", strerror(errno));
}

FamdWatcher::~FamdWatcher()
{
    if (_inotify >= 0)
        close(_inotify);
}

void FamdWatcher::report(const Key& key, Watch& w, char letter, const std::string& name,
                         const char* info)
{
    bool answer = letter == 'e' || letter == 'P';
    if (w.suspended && w.heldLost && !answer)
        return;
    std::string text = letter + std::to_string(key.second) + " ";
    if (info)
        text += std::string(info) + " ";
    text += name + "\n";
    text.push_back('\0');
    // The listing that answers the request ('e' for each name, 'P' at its end) is sent even
    // to a watch suspended while it goes on; only changes are held.
    if (!w.suspended || answer) {
        famdLog(2, "event %.*s", (int)text.size() - 2, text.c_str());
        _emit(key.first, text);
    } else {
        hold(w, text);
    }
}

void FamdWatcher::hold(Watch& w, const std::string& text)
{
    if (w.heldLost || w.heldSet.count(text))
        return;
    size_t& user = _userHeld[w.user.uid];
    if (w.heldBytes + text.size() > MAX_HELD_BYTES ||
        (limited(w.user) && user + text.size() > MAX_USER_HELD_BYTES)) {
        w.heldLost = true;
        return;
    }
    w.held.push_back(&*w.heldSet.insert(text).first);
    w.heldBytes += text.size();
    user += text.size();
}

// Forgets what the watch holds, giving its bytes back to its user's share.
void FamdWatcher::releaseHeld(Watch& w)
{
    _userHeld[w.user.uid] -= w.heldBytes;
    w.held.clear();
    w.heldSet.clear();
    w.heldBytes = 0;
    w.heldLost = false;
}

bool FamdWatcher::addDir(const Key& key, Watch& w, int fd, const std::string& prefix, int level)
{
    size_t& folders = _userFolders[w.user.uid];
    if (_inotify < 0 || (limited(w.user) && folders >= MAX_USER_FOLDERS))
        return false;
    // The folder that was opened and checked is the one watched, whatever its path names now.
    std::string opened = "/proc/self/fd/" + std::to_string(fd);
    int wd = inotify_add_watch(_inotify, opened.c_str(), DIR_MASK);
    if (wd < 0)
        return false;
    // The folder's rights were checked when it was opened; a change to them before the watch
    // existed is one the watch never tells of. Checked again now that it tells of every later one.
    if (w.kind != 'W' && !famdMayList(w.user, fd)) {
        if (_dirs.find(wd) == _dirs.end())
            inotify_rm_watch(_inotify, wd);
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) < 0) {
        if (_dirs.find(wd) == _dirs.end())
            inotify_rm_watch(_inotify, wd);
        return false;
    }
    _dirs[wd][key].push_back(Dir {key, prefix, level, st.st_dev, st.st_ino});
    w.wds.insert(wd);
    folders++;
    return true;
}

bool FamdWatcher::wanted(const Watch& w, const std::string& name) const
{
    if (w.kind == 'W')
        return name == w.fileName;
    return w.mask.empty() || fnmatch(w.mask.c_str(), name.c_str(), 0) == 0;
}

// Watches a folder, open as fd (closed here), and queues its listing; below the watched
// folder, not one of the kernel's tables.
void FamdWatcher::descend(const Key& key, Watch& w, int fd, const std::string& prefix, int level,
                          char letter)
{
    struct stat st;
    if ((level == 0 || !kernelTables(fd)) && fstat(fd, &st) == 0 &&
        addDir(key, w, fd, prefix, level)) {
        w.walk.push_back(Frame {prefix, level, st.st_dev, st.st_ino, letter, false, {}, 0});
        if (!w.queued) {
            w.queued = true;
            _walking.push_back(key);
        }
    }
    close(fd);
}

// The frame's folder, open for listing, when its path still leads the user to it; its names
// are read the first time. -1 when it is no longer there to list.
int FamdWatcher::openFrame(Watch& w, Frame& f) const
{
    std::string sub = f.prefix.substr(0, f.prefix.empty() ? 0 : f.prefix.size() - 1);
    int fd = f.level == 0 ? famdOpenFolder(w.user, w.path, true)
                          : famdOpenFolder(w.user, join(w.path, sub), false);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) < 0 || st.st_dev != f.dev || st.st_ino != f.ino)) {
        close(fd);
        return -1;
    }
    if (fd >= 0 && !f.read) {
        // The folder was checked and watched before it is read: read through that descriptor,
        // it shows what was made after its rights were closed to the user.
        f.names = entries(fd);
        if (!famdMayList(w.user, fd))
            f.names.clear();
        f.read = true;
    }
    return fd;
}

// Lists up to *budget names of the watch's folders, going into subfolders as they come (so
// the names come in the order of a walk); true when its listing is done.
bool FamdWatcher::walkSome(const Key& key, Watch& w, size_t* budget)
{
    while (*budget > 0 && !w.walk.empty()) {
        size_t top = w.walk.size() - 1;
        int fd = openFrame(w, w.walk[top]);
        if (fd < 0) {
            w.walk.pop_back();
            continue;
        }
        bool deeper = false;
        while (*budget > 0 && !deeper && w.walk[top].next < w.walk[top].names.size()) {
            Frame& f = w.walk[top];
            std::pair<std::string, bool> entry = f.names[f.next++];
            std::string prefix = f.prefix;
            int level = f.level;
            char letter = f.letter;
            --*budget;
            if (wanted(w, entry.first))
                report(key, w, letter, prefix + entry.first);
            if (w.kind != 'F' || level >= w.depth || !entry.second)
                continue;
            int sub = famdOpenSubfolder(w.user, fd, entry.first.c_str());
            size_t before = w.walk.size();
            if (sub >= 0)
                descend(key, w, sub, prefix + entry.first + "/", level + 1, letter);
            deeper = w.walk.size() > before;
        }
        close(fd);
        if (!deeper && w.walk[top].next >= w.walk[top].names.size())
            w.walk.erase(w.walk.begin() + (long)top);
    }
    return w.walk.empty();
}

void FamdWatcher::work(const std::function<bool(int conn)>& mayWrite)
{
    std::unordered_map<uid_t, size_t> left;
    for (size_t turns = _walking.size(); turns > 0 && !_walking.empty(); turns--) {
        Key key = _walking.front();
        _walking.pop_front();
        auto it = _watches.find(key);
        if (it == _watches.end())
            continue;
        Watch& w = it->second;
        size_t& user = left.emplace(w.user.uid, (size_t)NAMES_PER_USER_TURN).first->second;
        size_t budget = std::min<size_t>(user, NAMES_PER_WATCH_TURN);
        size_t given = budget;
        if (!mayWrite(key.first) || !walkSome(key, w, &budget)) {
            _walking.push_back(key);
        } else {
            w.queued = false;
            if (w.listing)
                report(key, w, 'P', w.path);
            w.listing = false;
        }
        user -= given - budget;
    }
}

void FamdWatcher::start(int conn, const FamdRequest& r, const FamdUser& user, bool allowed)
{
    Key key(conn, r.reqnum);
    forget(key);
    Watch w;
    w.kind = r.letter;
    w.path = r.text;
    w.depth = r.depth;
    w.mask = r.mask;
    w.user = user;
    if (limited(user) && _userWatches[user.uid] >= MAX_USER_WATCHES) {
        famdLog(0, "client %d: uid %ld holds %d watches, refused", conn, (long)user.uid,
                (int)MAX_USER_WATCHES);
        report(key, w, 'A', r.text);
        report(key, w, 'P', r.text);
        return;
    }
    Watch& kept = _watches[key] = std::move(w);
    _userWatches[user.uid]++;
    if (!allowed)
        report(key, kept, 'A', r.text);
    else if (kept.kind == 'W')
        watchFile(key, kept);
    else
        watchFolder(key, kept);
    // The end of a listing under way is told when it ends.
    kept.listing = kept.queued;
    if (!kept.listing)
        report(key, kept, 'P', r.text);
}

// A file is watched through the folder that holds it, through a link to the link's target.
void FamdWatcher::watchFile(const Key& key, Watch& w)
{
    int dir = famdResolve(w.user, w.path, true, &w.fileName);
    bool watched = dir >= 0 && !w.fileName.empty() && addDir(key, w, dir, "", 0);
    struct stat st;
    bool exists = watched && fstatat(dir, w.fileName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (dir >= 0)
        close(dir);
    report(key, w, exists ? 'e' : 'A', w.path);
}

void FamdWatcher::watchFolder(const Key& key, Watch& w)
{
    int fd = famdOpenFolder(w.user, w.path, true);
    size_t before = w.walk.size();
    if (fd >= 0)
        descend(key, w, fd, "", 0, 'e');
    report(key, w, w.walk.size() > before ? 'e' : 'A', w.path);
}

void FamdWatcher::suspend(int conn, int reqnum)
{
    auto it = _watches.find(Key(conn, reqnum));
    if (it != _watches.end())
        it->second.suspended = true;
}

void FamdWatcher::resume(int conn, int reqnum)
{
    auto it = _watches.find(Key(conn, reqnum));
    if (it == _watches.end())
        return;
    Watch& w = it->second;
    w.suspended = false;
    for (const std::string* text : w.held)
        _emit(conn, *text);
    bool lost = w.heldLost;
    releaseHeld(w);
    if (lost)
        report(it->first, w, 'c', w.path, "content");
}

void FamdWatcher::cancel(int conn, int reqnum)
{
    Key key(conn, reqnum);
    auto it = _watches.find(key);
    // Unknown requests are acknowledged too: the client frees its slot on the acknowledgement.
    Watch gone;
    if (it != _watches.end())
        gone.path = it->second.path;
    forget(key);
    report(key, gone, 'G', gone.path);
}

void FamdWatcher::dropConnection(int conn)
{
    auto first = _watches.lower_bound(Key(conn, INT_MIN));
    auto last = _watches.lower_bound(Key(conn + 1, INT_MIN));
    for (auto it = first; it != last; ++it) {
        removeDirs(it->first, it->second, "");
        releaseHeld(it->second);
        _userWatches[it->second.user.uid]--;
    }
    _watches.erase(first, last);
}

void FamdWatcher::forget(const Key& key)
{
    auto it = _watches.find(key);
    if (it == _watches.end())
        return;
    removeDirs(key, it->second, "");
    releaseHeld(it->second);
    _userWatches[it->second.user.uid]--;
    _watches.erase(it);
}

void FamdWatcher::removeDirs(const Key& key, Watch& w, const std::string& below)
{
    auto gone = [&](const Dir& d) { return d.prefix.compare(0, below.size(), below) == 0; };
    size_t removed = 0;
    for (auto wd = w.wds.begin(); wd != w.wds.end();) {
        auto it = _dirs.find(*wd);
        bool kept = false;
        if (it != _dirs.end()) {
            auto mine = it->second.find(key);
            if (mine != it->second.end()) {
                std::vector<Dir>& v = mine->second;
                size_t before = v.size();
                v.erase(std::remove_if(v.begin(), v.end(), gone), v.end());
                removed += before - v.size();
                kept = !v.empty();
                if (!kept)
                    it->second.erase(mine);
            }
            if (it->second.empty()) {
                inotify_rm_watch(_inotify, *wd);
                _dirs.erase(it);
            }
        }
        wd = kept ? std::next(wd) : w.wds.erase(wd);
    }
    _userFolders[w.user.uid] -= removed;
}

// Whether a folder of the watch whose rights have changed is still the one its path leads
// the user to, and one the user may still list (the folder of a W watch: search). A folder
// that has been moved, or whose path now leads elsewhere, is no longer covered.
bool FamdWatcher::stillCovered(const Dir& d, const Watch& w) const
{
    int fd;
    if (w.kind == 'W') {
        std::string name;
        fd = famdResolve(w.user, w.path, true, &name);
    } else {
        std::string path =
            d.level == 0 ? w.path : join(w.path, d.prefix.substr(0, d.prefix.size() - 1));
        fd = famdOpenFolder(w.user, path, d.level == 0);
    }
    if (fd < 0)
        return false;
    struct stat st;
    bool same = fstat(fd, &st) == 0 && st.st_dev == d.dev && st.st_ino == d.ino;
    close(fd);
    return same;
}

// A folder made in, or moved into, a watched folder of a collection: watched when the user
// may list it and it sits in that very folder, whatever the path names now.
void FamdWatcher::newSubfolder(const Dir& d, Watch& w, const std::string& name)
{
    std::string last;
    int parent = famdResolve(w.user, join(w.path, d.prefix + name), false, &last);
    if (parent < 0)
        return;
    struct stat st;
    bool inside = fstat(parent, &st) == 0 && st.st_dev == d.dev && st.st_ino == d.ino;
    int fd = inside ? famdOpenSubfolder(w.user, parent, last.c_str()) : -1;
    close(parent);
    if (fd >= 0)
        descend(d.key, w, fd, d.prefix + name + "/", d.level + 1, 'F');
}

void FamdWatcher::readEvents()
{
    // One buffer a turn: the rest waits in the kernel while the clients are served between.
    alignas(inotify_event) char buf[EVENT_BYTES_PER_TURN];
    ssize_t n;
    do
        n = read(_inotify, buf, sizeof buf);
    while (n < 0 && errno == EINTR);
    for (char* p = buf; n > 0 && p < buf + n;) {
        const inotify_event* ev = (const inotify_event*)p;
        dispatch(ev->wd, ev->mask, ev->len ? std::string(ev->name) : std::string());
        p += sizeof(inotify_event) + ev->len;
    }
}

// Events were lost, whose and which unknown: every watch is told that what it watches has
// changed, so that its client reads it again.
void FamdWatcher::overflowed()
{
    famdLog(0, "inotify queue overflow: events lost, every watch told of a change");
    for (auto& kv : _watches)
        if (!kv.second.wds.empty())
            report(kv.first, kv.second, 'c', kv.second.path, "content");
}

void FamdWatcher::dispatch(int wd, unsigned mask, const std::string& name)
{
    if (mask & IN_Q_OVERFLOW) {
        overflowed();
        return;
    }
    auto it = _dirs.find(wd);
    if (it == _dirs.end())
        return;
    if (mask & IN_IGNORED) {
        for (const auto& kv : it->second) {
            auto w = _watches.find(kv.first);
            if (w != _watches.end()) {
                w->second.wds.erase(wd);
                _userFolders[w->second.user.uid] -= kv.second.size();
            }
        }
        _dirs.erase(it);
        return;
    }
    // Handling may add directories and so move the table: work on a copy.
    std::vector<Dir> dirs;
    for (const auto& kv : it->second)
        dirs.insert(dirs.end(), kv.second.begin(), kv.second.end());
    for (const Dir& d : dirs) {
        auto w = _watches.find(d.key);
        if (w == _watches.end())
            continue;
        // A folder closed to the user, or no longer where the watch's path leads, is no
        // longer watched for it, nor anything below it.
        if (name.empty() && mask & IN_ATTRIB && !stillCovered(d, w->second))
            removeDirs(d.key, w->second, d.prefix);
        else if (name.empty())
            selfEvent(d, w->second, mask);
        else
            entryEvent(d, w->second, mask, name);
    }
}

void FamdWatcher::entryEvent(const Dir& d, Watch& w, unsigned mask, const std::string& name)
{
    if (!wanted(w, name) && !(mask & IN_ISDIR && w.kind == 'F'))
        return;
    std::string shown = w.kind == 'W' ? w.path : d.prefix + name;
    bool show = wanted(w, name);
    if (mask & (IN_CREATE | IN_MOVED_TO)) {
        if (show)
            report(d.key, w, 'F', shown);
        if (w.kind == 'F' && mask & IN_ISDIR && d.level < w.depth)
            newSubfolder(d, w, name);
    } else if (mask & (IN_DELETE | IN_MOVED_FROM)) {
        if (show)
            report(d.key, w, 'A', shown);
        // A folder moved away is watched no more, nor anything below it, wherever it went.
        if (w.kind == 'F' && mask & IN_ISDIR)
            removeDirs(d.key, w, d.prefix + name + "/");
    } else if (show && mask & IN_MODIFY) {
        report(d.key, w, 'c', shown, "content");
    } else if (show && mask & IN_ATTRIB) {
        report(d.key, w, 'c', shown, "attributes");
    }
}

void FamdWatcher::selfEvent(const Dir& d, Watch& w, unsigned mask)
{
    // A folder moved is no longer where the watch's path leads: dropped with all below it.
    bool gone = mask & (IN_DELETE_SELF | IN_MOVE_SELF);
    if (gone)
        removeDirs(d.key, w, d.prefix);
    // A file watch sees only its name; subdirectories are reported by their parent.
    if (w.kind == 'W' || d.level > 0)
        return;
    if (gone)
        report(d.key, w, 'A', w.path);
    else if (mask & IN_ATTRIB)
        report(d.key, w, 'c', w.path, "attributes");
}
