// Whole-store work of the link store: importing the location database, compact copies and
// cleaning the indexes.

#include "locations/framework/InfoLocStore.h"

#include "locations/framework/InfoLoc.h"
#include "locations/framework/InfoLocDB.h"
#include "locations/framework/InfoObj.h"
#include "locations/framework/InfoTypeMgr.h"
#include "jmds/JmStr.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>

struct InfoLocStore::StripData {
    // The new file and its indexes, declared so that the indexes are destroyed first.
    std::unique_ptr<RWFileManager> _file_mgr;
    std::unique_ptr<RWBTreeOnDisk> _cookie_tree;
    std::unique_ptr<RWBTreeOnDisk> _defn_tree;
    std::unique_ptr<RWBTreeOnDisk> _equiv_tree;
    // The old definitions and aliases by the offset of their record.
    std::multimap<long, std::string> _definitions;
    std::multimap<long, std::string> _aliases;
};

bool InfoLocStore::translate(std::ostream* translation)
{
    InfoLocDB* db = _type_mgr.db();
    if (!db)
        return true;
    db->stripCookies(1);
    for (;;) {
        std::streampos before = translation ? translation->tellp() : std::streampos(-1);
        InfoLoc* loc = db->nextInfoLoc(translation);
        if (loc) {
            importLink(loc, translation);
            continue;
        }
        // A line whose old cookie was written but whose location could not be made keeps its
        // line in the translation; a blank line or the end stops the import.
        if (!translation || translation->tellp() == before)
            break;
        *translation << " IGNORED\n";
    }
    db->stripCookies(0);
    return true;
}

void InfoLocStore::importLink(InfoLoc* loc, std::ostream* translation)
{
    InfoObj link(*loc);
    JmStr defn = link.defn();
    if (InfoLoc* stored = find(RWCString(defn, defn.length()))) {
        printf("Duplicate link %s found.\n", static_cast<char*>(defn));
        printf("Mapping to existing cookie %s\n", static_cast<char*>(stored->cookie()));
        if (translation)
            *translation << ' ' << stored->cookie() << '\n';
        delete stored;
        return;
    }
    JmStr title = loc->locTitle();
    if (loc->checkNoteTitle().length() == 0 && title.length() > 0) {
        JmStr note = link.note();
        if (note.length() > 0 && note[note.length() - 1] != ' ')
            note.append(' ');
        note.append("LinkTitle=");
        note.append(title);
        link.note(note);
    }
    if (!add(link)) {
        printf("Couldn't translate link %s\n", static_cast<char*>(defn));
        if (translation)
            *translation << " IGNORED\n";
    } else if (translation) {
        *translation << ' ' << link.cookie() << '\n';
    }
}

bool InfoLocStore::strip(const RWCString& path)
{
    _keep_definitions = false;
    return _strip(path);
}

bool InfoLocStore::restore(const RWCString& path)
{
    _keep_definitions = true;
    return _strip(path);
}

bool InfoLocStore::_strip(const RWCString& path)
{
    if (!_file_mgr || !_cookie_tree || !_equiv_tree)
        return false;
    struct stat info;
    if (stat(path, &info) == 0) {
        struct stat own;
        // Never over the open store itself, whatever name it goes by.
        if (access(path, R_OK | W_OK) != 0 ||
            (fstat(_fd, &own) == 0 && own.st_dev == info.st_dev && own.st_ino == info.st_ino))
            return false;
    } else if (errno != ENOENT) {
        return false;
    }
    // Held locked while it is written, so no store open on it sees it change.
    int fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool copied = false;
    if (lock(fd, Write) && ftruncate(fd, 0) == 0) {
        // A journal beside the emptied file belongs to what it held before.
        unlink((path.str() + "-journal").c_str());
        StripData data;
        data._file_mgr.reset(new RWFileManager(path));
        copied = copyInto(data);
    }
    ::close(fd);
    return copied;
}

bool InfoLocStore::copyInto(StripData& data)
{
    RWFileManager& file = *data._file_mgr;
    if (!file.isValid() ||
        file.allocate(_keep_definitions ? storeHeaderSize : strippedHeaderSize) == RWNIL)
        return false;
    data._cookie_tree.reset(newTree(file, cookieKeyLength, RWNIL));
    data._equiv_tree.reset(newTree(file, cookieKeyLength, RWNIL));
    if (_keep_definitions)
        data._defn_tree.reset(newTree(file, defnKeyLength, RWNIL));
    if (!data._cookie_tree || !data._equiv_tree || (_keep_definitions && !data._defn_tree))
        return false;
    std::vector<RWBTreeOnDisk*> trees {data._cookie_tree.get()};
    if (_keep_definitions)
        trees.push_back(data._defn_tree.get());
    trees.push_back(data._equiv_tree.get());
    if (!writeHeader(file, trees) || !file.Flush())
        return false;
    if (_keep_definitions) {
        for (const auto& entry : entries(_defn_tree))
            data._definitions.emplace(entry.second, entry.first);
    }
    for (const auto& entry : entries(_equiv_tree))
        data._aliases.emplace(entry.second, entry.first);
    for (const auto& entry : entries(_cookie_tree)) {
        RWCString text;
        if (entry.second == RWNIL || !readRecord(entry.second, text))
            continue;
        long at = file.allocate(text.length() + 4);
        if (at == RWNIL || !file.SeekTo(at) || !text.saveOn(file))
            return false;
        if (!data._cookie_tree->insertKeyAndValue(entry.first.c_str(), at)) {
            puts("Error occured while stripping database");
            printf("Cookie: %s\n", entry.first.c_str());
        }
        auto defns = data._definitions.equal_range(entry.second);
        for (auto d = defns.first; d != defns.second; ++d)
            data._defn_tree->insertKeyAndValue(d->second.c_str(), at);
        auto aliases = data._aliases.equal_range(entry.second);
        for (auto a = aliases.first; a != aliases.second; ++a)
            data._equiv_tree->insertKeyAndValue(a->second.c_str(), at);
    }
    return file.Flush();
}

bool InfoLocStore::purify()
{
    if (!ready())
        return false;
    Change change(*this);
    _purify_queue.clear();
    queueBogusCookies();
    removeQueued(_cookie_tree);
    _purify_queue.clear();
    queueBogusDefinitions();
    removeQueued(_defn_tree);
    change.commit();
    return true;
}

// A cookie entry is bogus when its record cannot be rebuilt or names another cookie.
void InfoLocStore::queueBogusCookies()
{
    for (const auto& entry : entries(_cookie_tree)) {
        std::unique_ptr<InfoLoc> loc(rebuild(entry.second));
        if (loc && loc->cookie() == entry.first.c_str())
            continue;
        printf("Found bogus cookie: %s %ld\n", entry.first.c_str(), entry.second);
        _purify_queue.insert(RWCString(entry.first));
    }
}

// A definition entry is bogus when its record cannot be rebuilt or has another definition.
void InfoLocStore::queueBogusDefinitions()
{
    for (const auto& entry : entries(_defn_tree)) {
        if (InfoLoc* loc = rebuild(entry.second)) {
            InfoObj link(*loc);
            if (link.defn() == entry.first.c_str())
                continue;
        }
        printf("Found bogus link definition: %s %ld\n", entry.first.c_str(), entry.second);
        _purify_queue.insert(RWCString(entry.first));
    }
}

void InfoLocStore::removeQueued(RWBTreeOnDisk* tree)
{
    while (!_purify_queue.isEmpty()) {
        RWCString key = _purify_queue.get();
        RWCString removed;
        RWstoredValue value;
        tree->removeKeyAndValue(key, removed, value);
    }
}
