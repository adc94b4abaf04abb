#include "tools/jqrtex/TexNamespace.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "tools/jqrtex/TexFence.h"

namespace {

bool runnable(const std::string& file)
{
    struct stat st;
    return stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0;
}

std::string linkTarget(const std::string& path)
{
    char target[PATH_MAX];
    ssize_t n = readlink(path.c_str(), target, sizeof target);
    return n > 0 && (size_t)n < sizeof target ? std::string(target, (size_t)n) : std::string();
}

// The path with each symbolic link on the way resolved, and the links met (where, to what):
// the fence's root holds them as they are, so names through them (the program loader's
// /lib64/…) lead to the same files. False past 40 links or on a name that cannot be read.
bool resolve(const std::string& path, std::string* out,
             std::vector<std::pair<std::string, std::string>>* links)
{
    std::string done, rest = path;
    for (int hops = 0; !rest.empty();) {
        size_t slash = rest.find('/', 1);
        std::string part = rest.substr(0, slash),
                    left = slash == std::string::npos ? "" : rest.substr(slash);
        rest = left;
        if (part == "/" || part == "/.")
            continue;
        if (part == "/..") {
            done = done.substr(0, done.rfind('/'));
            continue;
        }
        std::string next = done + part;
        struct stat st;
        if (lstat(next.c_str(), &st) != 0)
            return false;
        if (!S_ISLNK(st.st_mode)) {
            done = next;
            continue;
        }
        std::string target = linkTarget(next);
        if (target.empty() || ++hops > 40)
            return false;
        links->push_back({next, target});
        rest = (target[0] == '/' ? target : done + "/" + target) + rest;
        done.clear();
    }
    *out = done.empty() ? "/" : done;
    return true;
}

// The path in the fence's root where it is outside, with the links on its way.
void bind(const char* how, const std::string& path, std::vector<std::string>* args,
          std::set<std::string>* made)
{
    std::string real;
    std::vector<std::pair<std::string, std::string>> links;
    if (path.empty() || path[0] != '/' || !resolve(path, &real, &links))
        return; // what does not exist is left out, as the Landlock fence does
    for (const auto& link : links)
        if (made->insert(link.first).second)
            args->insert(args->end(), {"--symlink", link.second, link.first});
    args->insert(args->end(), {how, real, real});
}

} // namespace

std::string TexNamespace::program()
{
    const char* path = getenv("PATH");
    std::string dirs = std::string(path ? path : "") + ":/usr/bin";
    for (size_t at = 0; at < dirs.size();) {
        size_t end = dirs.find(':', at);
        if (end == std::string::npos)
            end = dirs.size();
        // Only absolute folders: the working folder is no place to find a fence in.
        std::string file = dirs.substr(at, end - at) + "/bwrap";
        if (file[0] == '/' && runnable(file))
            return file;
        at = end + 1;
    }
    return "";
}

std::vector<std::string> TexNamespace::command(const std::string& bwrap, const TexFenceRules& rules,
                                               const std::string& dir,
                                               const std::vector<std::string>& argv)
{
    std::vector<std::string> args = {
        bwrap, "--unshare-all", "--new-session", "--die-with-parent", "--cap-drop", "ALL"};
    std::set<std::string> links;
    for (const std::string& p : rules.readTrees)
        bind("--ro-bind", p, &args, &links);
    for (const auto* list : {&rules.readFiles, &rules.programFiles, &rules.programTrees})
        for (const std::string& p : *list)
            bind("--ro-bind", p, &args, &links);
    for (const std::string& p : rules.writeFiles)
        bind("--bind", p, &args, &links);
    args.insert(args.end(), {"--chdir", dir, "--"});
    args.insert(args.end(), argv.begin(), argv.end());
    return args;
}
