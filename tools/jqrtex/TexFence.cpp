/*
 * Turns lists of paths into a Landlock ruleset, held as a file descriptor, and later puts the
 * calling process under it. build() asks the kernel for its ABI, sizes the ruleset to match, then
 * passes each path to add(), which attaches the rights granted there. enter() works only after
 * build() has made the ruleset; the destructor closes the descriptor.
 */
#include "tools/jqrtex/TexFence.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/landlock.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The rights of later ABIs, for headers older than the kernel.
const unsigned long long kTruncate = 1ULL << 14, kIoctlDev = 1ULL << 15;
const unsigned long long kBindTcp = 1ULL << 0, kConnectTcp = 1ULL << 1;
const unsigned long long kScopeAbstractUnix = 1ULL << 0, kScopeSignal = 1ULL << 1;

// The ruleset attributes as the newest ABI lays them out; older kernels read a prefix.
struct RulesetAttr {
    unsigned long long handledFs, handledNet, scoped;
};

struct PathBeneath {
    unsigned long long allowed;
    int parentFd;
} __attribute__((packed));

const unsigned long long kFileRights = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE |
                                       LANDLOCK_ACCESS_FS_READ_FILE | kTruncate | kIoctlDev;
const unsigned long long kRead = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;

// Every file-system right the kernel's ABI knows: what it knows and we grant nothing of is
// refused.
unsigned long long handledFs(int abi)
{
    // MAKE_SYM is the highest right of ABI 1, bit 12, so this sets bits 0 to 12 (0x1fff); the
    // later rights are added one by one.
    unsigned long long all = (LANDLOCK_ACCESS_FS_MAKE_SYM << 1) - 1;
    if (abi >= 2)
        all |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3)
        all |= kTruncate;
    if (abi >= 5)
        all |= kIoctlDev;
    return all;
}

size_t attrSize(int abi)
{
    // 8 bytes below ABI 4, 16 for 4 and 5, 24 from 6.
    return abi >= 6 ? sizeof(RulesetAttr) : abi >= 4 ? 2 * sizeof(unsigned long long)
                                                     : sizeof(unsigned long long);
}

} // namespace

int TexFence::abi()
{
    long version = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    return version > 0 ? (int)version : 0;
}

bool TexFence::build(const TexFenceRules& rules, std::string* why)
{
    int version = abi();
    if (version == 0) {
        *why = "the kernel offers no Landlock fence";
        return false;
    }
    handled = handledFs(version);
    // No rule ever grants a TCP right, so handling bind and connect refuses both on every port.
    RulesetAttr attr = {handled, version >= 4 ? kBindTcp | kConnectTcp : 0,
                        version >= 6 ? kScopeAbstractUnix | kScopeSignal : 0};
    ruleset = (int)syscall(SYS_landlock_create_ruleset, &attr, attrSize(version), 0);
    if (ruleset < 0) {
        *why = std::string("the Landlock fence cannot be made: ") + strerror(errno);
        return false;
    }
    const unsigned long long write = LANDLOCK_ACCESS_FS_WRITE_FILE | kTruncate,
                             code = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE;
    for (const std::string& p : rules.readTrees)
        if (!add(p, kRead, true, why))
            return false;
    for (const std::string& p : rules.readFiles)
        if (!add(p, LANDLOCK_ACCESS_FS_READ_FILE, false, why))
            return false;
    for (const std::string& p : rules.programFiles)
        if (!add(p, code, false, why))
            return false;
    for (const std::string& p : rules.programTrees)
        if (!add(p, code | kRead, true, why))
            return false;
    for (const std::string& p : rules.writeFiles)
        if (!add(p, write | LANDLOCK_ACCESS_FS_READ_FILE, false, why))
            return false;
    return true;
}

bool TexFence::add(const std::string& path, unsigned long long access, bool tree, std::string* why)
{
    // O_PATH only locates the file, so no read permission on it is needed.
    int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
    // A missing path counts as success and grants nothing; an empty string also gives ENOENT and
    // is skipped alike.
    if (fd < 0)
        return errno == ENOENT;
    struct stat st;
    // The kernel rejects a rule naming a right the ruleset does not handle, so kTruncate, for one,
    // drops out below ABI 3.
    PathBeneath rule = {access & handled, fd};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) != tree) {
        close(fd);
        *why = path + (tree ? " is not a folder" : " is a folder");
        return false;
    }
    // Folder rights such as READ_DIR on a single file would make the kernel reject the rule.
    if (!tree)
        rule.allowed &= kFileRights;
    int added = (int)syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
    // Saved at once, since close() may overwrite errno.
    int error = errno;
    close(fd);
    if (added != 0)
        *why = "the Landlock fence refuses " + path + ": " + strerror(error);
    return added == 0;
}

bool TexFence::enter() const
{
    // The order matters: without no_new_privs the kernel refuses restrict_self to an unprivileged
    // process.
    return ruleset >= 0 && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
}

TexFence::~TexFence()
{
    if (ruleset >= 0)
        close(ruleset);
}
