/*
 * Turns inotify events into the text messages of each client's watches. start() registers
 * directories and reports what exists; later readEvents() passes each kernel event through
 * dispatch() to entryEvent() or selfEvent(), and report() sends the text or holds it while the
 * watch is suspended. _watches is keyed by connection and request number. _dirs maps an inotify
 * descriptor to all the watches using that directory, since inotify gives one descriptor per
 * directory however often it is added. The emit callback must not remove watches, because it is
 * called while they are in use.
 */
#include "platform/famd/FamdWatcher.h"

#include "platform/famd/FamdLog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The same mask serves every watch, so adding a directory again for another watch does not change
// what the first one receives. IN_ONLYDIR makes adding anything but a directory fail.
const unsigned DIR_MASK = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM |
                          IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// A suspended watch keeps at most this many distinct events for its resumption.
const size_t HELD_MAX = 1000;

std::string join(const std::string& dir, const std::string& name)
{
    return dir.size() && dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Needs a path with a slash, which start() makes sure of: "/etc/hosts" gives "/etc" and "/hosts"
// gives "/".
std::string parentOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool isDirectory(const std::string& path)
{
    // lstat() does not follow links, so a link to a directory is not descended into and cannot
    // lead the listing in circles.
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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

// Builds the message, closing newline and NUL included: letter 'c', request 7, info "content" and
// name "a.txt" give "c7 content a.txt".
void FamdWatcher::report(const Key& key, Watch& w, char letter, const std::string& name,
                         const char* info)
{
    std::string text = letter + std::to_string(key.second) + " ";
    if (info)
        text += std::string(info) + " ";
    text += name + "\n";
    text.push_back('\0');
    if (!w.suspended) {
        famdLog(2, "event %.*s", (int)text.size() - 2, text.c_str());
        // A text already held is not added again, so a file modified ten times during a suspension
        // gives one 'c' on resumption.
        _emit(key.first, text);
    } else if (w.held.size() < HELD_MAX &&
               std::find(w.held.begin(), w.held.end(), text) == w.held.end()) {
        w.held.push_back(text);
    }
}

bool FamdWatcher::addDir(const Key& key, const std::string& dir, const std::string& prefix,
                         int level)
{
    int wd = _inotify < 0 ? -1 : inotify_add_watch(_inotify, dir.c_str(), DIR_MASK);
    if (wd < 0)
        return false;
    _dirs[wd].push_back(Dir {key, prefix, level});
    return true;
}

bool FamdWatcher::wanted(const Watch& w, const std::string& name) const
{
    if (w.kind == 'W')
        return name == w.fileName;
    return w.mask.empty() || fnmatch(w.mask.c_str(), name.c_str(), 0) == 0;
}

void FamdWatcher::list(const Key& key, Watch& w, const std::string& dir, const std::string& prefix,
                       int level, char letter)
{
    DIR* d = opendir(dir.c_str());
    if (!d)
        return;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    // The directory is closed before any descent, so the recursion holds one open at a time
    // whatever the depth.
    closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string full = join(dir, name);
        // Descending does not depend on the mask: with "*.txt", folder "docs" is not reported but
        // "docs/a.txt" is. With depth 1, level 0 descends and level 1 does not.
        bool descend = w.kind == 'F' && level < w.depth && isDirectory(full);
        if (wanted(w, name))
            report(key, w, letter, prefix + name);
        // The directory is watched before it is read; in the other order, a name created in
        // between would be missed.
        if (descend && addDir(key, full, prefix + name + "/", level + 1))
            list(key, w, full, prefix + name + "/", level + 1, letter);
    }
}

void FamdWatcher::start(int conn, const FamdRequest& r, bool allowed)
{
    Key key(conn, r.reqnum);
    // A request number used again replaces its old watch, held events included, without a 'G'.
    removeDirs(key);
    Watch& w = _watches[key];
    w = Watch {r.letter, r.text, std::string(), r.depth, r.mask, false, {}};
    bool absolute = !r.text.empty() && r.text[0] == '/';
    if (w.kind == 'W') {
        w.fileName = r.text.substr(r.text.find_last_of('/') + 1);
        struct stat st;
        // The parent directory is watched even when the file is missing, so the 'A' can be
        // followed by an 'F' once the file is created. A missing folder registers nothing and
        // stays silent after its 'A'.
        bool watched = allowed && absolute && addDir(key, parentOf(r.text), "", 0);
        report(key, w, watched && lstat(r.text.c_str(), &st) == 0 ? 'e' : 'A', r.text);
    } else if (allowed && absolute && addDir(key, r.text, "", 0)) {
        report(key, w, 'e', r.text);
        list(key, w, r.text, "", 0, 'e');
    } else {
        report(key, w, 'A', r.text);
    }
    report(key, w, 'P', r.text);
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
    // Held texts go straight to the callback, in the order they were first seen.
    for (const std::string& text : w.held)
        _emit(conn, text);
    w.held.clear();
}

void FamdWatcher::cancel(int conn, int reqnum)
{
    Key key(conn, reqnum);
    auto it = _watches.find(key);
    // Unknown requests are acknowledged too: the client frees its slot on the acknowledgement.
    Watch gone {'M', std::string(), std::string(), 0, std::string(), false, {}};
    if (it != _watches.end()) {
        gone.path = it->second.path;
        removeDirs(key);
        _watches.erase(it);
    }
    // The temporary watch is not suspended, so the acknowledgement leaves at once even if the real
    // one was; events that one held are discarded.
    report(key, gone, 'G', gone.path);
}

void FamdWatcher::dropConnection(int conn)
{
    for (auto it = _watches.begin(); it != _watches.end();) {
        if (it->first.first == conn) {
            removeDirs(it->first);
            it = _watches.erase(it);
        } else {
            ++it;
        }
    }
}

void FamdWatcher::removeDirs(const Key& key)
{
    for (auto it = _dirs.begin(); it != _dirs.end();) {
        std::vector<Dir>& v = it->second;
        v.erase(std::remove_if(v.begin(), v.end(), [&](const Dir& d) { return d.key == key; }),
                v.end());
        // The kernel's watch is given up only when no other client's watch shares the directory.
        if (v.empty()) {
            inotify_rm_watch(_inotify, it->first);
            it = _dirs.erase(it);
        } else {
            ++it;
        }
    }
}

void FamdWatcher::readEvents()
{
    alignas(inotify_event) char buf[65536];
    for (;;) {
        ssize_t n = read(_inotify, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        // The descriptor does not block, so an emptied queue ends the loop here with an error from
        // read().
        if (n <= 0)
            return;
        for (char* p = buf; p < buf + n;) {
            const inotify_event* ev = (const inotify_event*)p;
            // The name is padded with NULs up to len, so it is read as a C string; len is 0 when
            // the event concerns the directory itself.
            dispatch(ev->wd, ev->mask, ev->len ? std::string(ev->name) : std::string());
            p += sizeof(inotify_event) + ev->len;
        }
    }
}

void FamdWatcher::dispatch(int wd, unsigned mask, const std::string& name)
{
    if (mask & IN_Q_OVERFLOW)
        famdLog(0, "inotify queue overflow: events lost");
    auto it = _dirs.find(wd);
    // Events still queued for a directory removeDirs() has given up end here.
    if (it == _dirs.end())
        return;
    // The kernel has already removed this watch, for instance because the directory was deleted,
    // so only the table entry is left to erase.
    if (mask & IN_IGNORED) {
        _dirs.erase(it);
        return;
    }
    // Handling may add directories and so move the table: work on a copy.
    std::vector<Dir> dirs = it->second;
    for (const Dir& d : dirs) {
        auto w = _watches.find(d.key);
        if (w == _watches.end())
            continue;
        if (name.empty())
            selfEvent(d, w->second, mask);
        else
            entryEvent(d, w->second, mask, name);
    }
}

void FamdWatcher::entryEvent(const Dir& d, Watch& w, unsigned mask, const std::string& name)
{
    // A new subfolder of an F watch passes even when the mask rejects its name, as wanted names
    // may appear inside it.
    if (!wanted(w, name) && !(mask & IN_ISDIR && w.kind == 'F'))
        return;
    std::string shown = w.kind == 'W' ? w.path : d.prefix + name;
    bool show = wanted(w, name);
    if (mask & (IN_CREATE | IN_MOVED_TO)) {
        if (show)
            report(d.key, w, 'F', shown);
        if (w.kind == 'F' && mask & IN_ISDIR && d.level < w.depth) {
            std::string dir = join(w.path, d.prefix + name);
            // Whatever was created inside before the watch took hold is found by listing, and
            // reported as new ('F') rather than existing ('e').
            if (addDir(d.key, dir, d.prefix + name + "/", d.level + 1))
                list(d.key, w, dir, d.prefix + name + "/", d.level + 1, 'F');
        }
    } else if (mask & (IN_DELETE | IN_MOVED_FROM)) {
        if (show)
            report(d.key, w, 'A', shown);
    } else if (show && mask & IN_MODIFY) {
        report(d.key, w, 'c', shown, "content");
    } else if (show && mask & IN_ATTRIB) {
        report(d.key, w, 'c', shown, "attributes");
    }
}

void FamdWatcher::selfEvent(const Dir& d, Watch& w, unsigned mask)
{
    // A file watch sees only its name; subdirectories are reported by their parent.
    if (w.kind == 'W' || d.level > 0)
        return;
    // The watched folder is named by its full path, unlike the entries in it. After a deletion,
    // the IN_IGNORED that follows clears the table entry.
    if (mask & (IN_DELETE_SELF | IN_MOVE_SELF))
        report(d.key, w, 'A', w.path);
    else if (mask & IN_ATTRIB)
        report(d.key, w, 'c', w.path, "attributes");
}
