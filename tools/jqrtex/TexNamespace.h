// The fence TeX runs behind where the kernel offers no Landlock: bubblewrap's private
// namespaces. TeX sees a root of its own holding only what the Landlock fence would let it
// reach (TexFenceRules), read-only but for the files made for it; no network, no other
// process, no device, a new session, and it dies with jqrtex.
#pragma once
#include <string>
#include <vector>

struct TexFenceRules;

class TexNamespace {
public:
    // bubblewrap's program, on PATH or in /usr/bin; "" when it is in neither.
    static std::string program();
    // The command that runs TeX's argv behind the fence, with dir as its working folder.
    static std::vector<std::string> command(const std::string& bwrap, const TexFenceRules& rules,
                                            const std::string& dir,
                                            const std::vector<std::string>& argv);
};
