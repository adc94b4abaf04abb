// What a client's user may watch: the folders it may list, found by following the path as the
// kernel would for that user. Each folder is checked on the descriptor that is then listed and
// watched, so a link changed in between cannot point the watch elsewhere.
#ifndef FAMD_ACCESS_H
#define FAMD_ACCESS_H

#include <string>
#include <sys/types.h>
#include <vector>

struct FamdUser {
    uid_t uid;
    std::vector<gid_t> groups; // the primary group and the others, from the user database
};

FamdUser famdUser(uid_t uid);

// Whether the user may look names up in / read the names of the folder open as fd.
bool famdMaySearch(const FamdUser& user, int fd);
bool famdMayList(const FamdUser& user, int fd);

// Follows path for the user, who must be able to search every folder a name is looked up in;
// a link met on the way is followed, the last name only when followLast is set. Gives the
// folder that holds the last name (an O_PATH descriptor) and that name in *last ("" when path
// names the root). -1 when a folder on the way is missing or refused.
int famdResolve(const FamdUser& user, const std::string& path, bool followLast, std::string* last);

// The folder path names, open for listing, when the user may list it; else -1.
int famdOpenFolder(const FamdUser& user, const std::string& path, bool followLast);
// The folder name inside the open folder dir (a link is not followed), open for listing, when
// the user, who may list dir, may also list it; else -1.
int famdOpenSubfolder(const FamdUser& user, int dir, const char* name);

#endif
