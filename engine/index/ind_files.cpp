// The files of an index directory: their names, and removing them. Removal touches only the
// index's own files and refuses a directory that holds anything else, so that a wrong path
// can never empty a directory of other data.
#include <ctype.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/index/ind_build.h"

namespace {
const int ROWS[] = {20, 21, 22, 23, 24, 25, 27};

bool numbered(const char* name, const char* stem)
{
    size_t n = strlen(stem);
    if (strncmp(name, stem, n) != 0 || !name[n])
        return false;
    for (const char* p = name + n; *p; p++)
        if (!isdigit((unsigned char)*p))
            return false;
    long number = strtol(name + n, nullptr, 10);
    return strlen(name + n) <= 9 && number >= 0 && number <= INDEX_MAX_FLUSHES;
}
} // namespace

bool _INDEXisOwnFile(const char* name)
{
    static const char* const fixed[] = {"vocab.dat", "vocab.bwd", "vocab.a",
                                        "index.dat", "index.tmp", "index.log"};
    for (const char* own : fixed)
        if (strcmp(name, own) == 0)
            return true;
    return numbered(name, "vocab.") || numbered(name, "index.") ||
           numbered(name, "vocab.a.run"); // runs of the accent step's sort
}

const char* _INDEXfilename(_Index* index, int type, int n)
{
    static char name[4096];
    if (!index)
        return nullptr;
    name[0] = '\0';
    bool numberedType = type == 1 || type == 5;
    if (type < 0 || type > 6 || (numberedType && (n < 1 || n > INDEX_MAX_FLUSHES))) {
        ERRraise(nullptr, IND_ERR_FLUSH_NUMBER_RANGE, n, n);
        return name;
    }
    bool ok = numberedType ? PATHsnprintf(name, sizeof name, ROWS[type], index->path, n)
                           : PATHsnprintf(name, sizeof name, ROWS[type], index->path);
    if (!ok)
        name[0] = '\0';
    return name;
}

std::string _INDEXrunName(_Index* index, int type, int n)
{
    char name[4096];
    if (!index || (type != 1 && type != 5) || n < 0 || n > INDEX_MAX_FLUSHES ||
        !PATHsnprintf(name, sizeof name, ROWS[type], index->path, n))
        return "";
    return name;
}

int _INDEXplaceMergedRun(_Index* index, int first, int n)
{
    for (int type : {1, 5})
        if (OSrenameFile(_INDEXrunName(index, type, 0).c_str(),
                         _INDEXrunName(index, type, first).c_str()) != 0)
            return -1;
    for (int i = first + 1; i <= n; i++)
        for (int type : {1, 5})
            OSrm(_INDEXrunName(index, type, i).c_str());
    return 0;
}

// A merge of runs starts when the log names the last flush number as the next one; its flush
// record names a lower one. So a merged run left beside a log at the last number was never
// committed, and one beside any other log is the run the log's last flush record committed.
void _INDEXrecoverRuns(_Index* index)
{
    int next = 0;
    if (_INDEXflogLast(index, &next, nullptr, nullptr, nullptr, nullptr) != 0)
        return;
    for (int type : {1, 5}) {
        std::string merged = _INDEXrunName(index, type, 0);
        if (OSfile(merged.c_str()) != 1)
            continue;
        if (next > 1 && next < INDEX_MAX_FLUSHES)
            OSrenameFile(merged.c_str(), _INDEXrunName(index, type, next - 1).c_str());
        else
            OSrm(merged.c_str());
    }
    for (int i = next > 0 ? next : 1; i <= INDEX_MAX_FLUSHES; i++)
        for (int type : {1, 5}) {
            std::string path = _INDEXrunName(index, type, i);
            if (OSfile(path.c_str()) == 1)
                OSrm(path.c_str());
        }
}

int INDEXdelete(_Index* index)
{
    if (!index || index->type != INDEX_BUILD || !index->path)
        return -1;
    DIR* dir = OSopenDirectory(index->path);
    if (!dir)
        return -1;
    std::vector<std::string> own;
    bool foreign = false;
    for (const char* name; (name = OSnextFile(dir, 0)) != nullptr;) {
        if (_INDEXisOwnFile(name))
            own.push_back(name);
        else
            foreign = true;
    }
    OScloseDirectory(dir);
    if (foreign) {
        ERRerr(nullptr, 6389, "%s holds files that are not the index's; nothing removed",
               index->path);
        return -1;
    }
    int result = 0;
    for (const std::string& name : own) {
        std::string path = std::string(index->path) + "/" + name;
        if (OSfile(path.c_str()) != 1 || OSrm(path.c_str()) != 0)
            result = -1;
    }
    return result;
}
