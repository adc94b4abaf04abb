// jqrtex IN OUT DATADIR: typesets the TeX file IN that the SGML loader wrote for an equation
// and writes the DVI file that TeX made to OUT; "-" for IN reads standard input, for OUT
// writes standard output.
//
// The equation text comes from a book, so TeX runs behind a fence the kernel enforces: it reads
// its private folder, DATADIR/tex/inputs and TeX's own installation, and writes only the DVI
// and log files made for it there. Landlock serves where the kernel offers it (TexFence.h),
// bubblewrap's private namespaces where it does not (TexNamespace.h); without either nothing
// is typeset. TeX's own checks stay on as a second wall: shell escape off, openin_any=p and
// openout_any=p. Paranoid TeX refuses absolute input names, so the loader's own
// "\input DATADIR/tex/inputs/NAME.tex" lines before the equation are handed to TeX as
// "\input NAME.tex", found through TEXINPUTS.
//
// Exit status 0 when OUT was written; 1 when the equation was not typeset (the reason on
// standard error, one line); 2 for bad arguments; 3 when neither fence can be set up.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <link.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "tools/jqrtex/TexFence.h"
#include "tools/jqrtex/TexNamespace.h"
#include "tools/jqrtex/TexRun.h"

extern char** environ;

namespace {

const TexBounds kBounds = {10, 10, 4L << 20};
// Far beyond any equation's source; the loader sends one element.
const size_t kMaxSourceBytes = 16u << 20;
const char* const texProgram = "tex";
const char* const jobName = "eqn";
// Where Debian's TeX keeps its formats, fonts and configuration.
const char* const kTexTrees[] = {"/usr/share/texlive", "/usr/share/texmf", "/var/lib/texmf",
                                 "/etc/texmf"};

std::string privateDir()
{
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/jqrtex-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return mkdtemp(name.data()) ? std::string(name.data()) : std::string();
}

// All of the descriptor's bytes, up to limit + 1.
bool readAll(int fd, size_t limit, std::string* text)
{
    char buffer[65536];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        text->append(buffer, (size_t)n);
        if (text->size() > limit)
            return true;
    }
    return true;
}

// The bytes of a file, up to limit: "-" is standard input (the loader's pipe); a named file
// must be a regular one, opened without waiting, so that a pipe or device put in its place is
// refused at once. "" or the reason.
std::string readFile(const std::string& path, size_t limit, std::string* text)
{
    bool named = path != "-";
    int fd = named ? open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : dup(0);
    if (fd < 0)
        return strerror(errno);
    struct stat st;
    std::string reason;
    if (named && fstat(fd, &st) != 0)
        reason = strerror(errno);
    else if (named && !S_ISREG(st.st_mode))
        reason = S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file";
    else if (named && static_cast<size_t>(st.st_size) > limit)
        reason = "larger than " + std::to_string(limit) + " bytes";
    else if (!readAll(fd, limit, text))
        reason = strerror(errno);
    else if (text->size() > limit)
        reason = "larger than " + std::to_string(limit) + " bytes";
    close(fd);
    return reason;
}

bool writeAll(int fd, const std::string& bytes)
{
    for (size_t at = 0; at < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += (size_t)n;
    }
    return true;
}

// A new private file holding the bytes; "-" is standard output.
bool writeFile(const std::string& path, const std::string& bytes)
{
    if (path == "-")
        return writeAll(1, bytes);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, bytes);
    return close(fd) == 0 && ok;
}

// "\input DIR/NAME.tex" with a plain NAME becomes "\input NAME.tex"; other lines stay.
std::string localInput(const std::string& line, const std::string& dir)
{
    const std::string head = "\\input " + dir + "/";
    if (line.compare(0, head.size(), head) != 0)
        return line;
    std::string name = line.substr(head.size());
    if (name.empty() || name.find('/') != std::string::npos || name[0] == '.')
        return line;
    return "\\input " + name;
}

// The loader's lines before the equation, with their inputs made local; the rest unchanged.
std::string fencedSource(const std::string& source, const std::string& inputsDir)
{
    std::string out;
    size_t at = 0;
    while (at < source.size()) {
        size_t end = source.find('\n', at);
        std::string line =
            source.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.compare(0, 9, "\\JQRbegin") == 0)
            return out + source.substr(at);
        out += localInput(line, inputsDir);
        if (end == std::string::npos)
            break;
        out += '\n';
        at = end + 1;
    }
    return out;
}

// The environment TeX runs in: ours, with the TeX settings replaced.
std::vector<std::string> texEnvironment(const std::string& inputsDir)
{
    static const char* const replaced[] = {
        "openin_any=", "openout_any=", "shell_escape=", "TEXINPUTS=", "TEXMFOUTPUT="};
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) {
        bool drop = false;
        for (const char* r : replaced)
            drop = drop || strncmp(*e, r, strlen(r)) == 0;
        if (!drop)
            env.push_back(*e);
    }
    env.push_back("openin_any=p");
    env.push_back("openout_any=p");
    env.push_back("shell_escape=f");
    // The trailing separator keeps TeX's own search path after ours.
    env.push_back("TEXINPUTS=.:" + inputsDir + ":");
    return env;
}

std::string realPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The program's file, found on PATH as exec would.
std::string findProgram(const char* name)
{
    const char* path = getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/bin:/bin";
    for (size_t at = 0; at <= dirs.size();) {
        size_t end = dirs.find(':', at);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = end > at ? dirs.substr(at, end - at) : ".";
        std::string file = dir + "/" + name;
        if (access(file.c_str(), X_OK) == 0)
            return realPath(file);
        at = end + 1;
    }
    return "";
}

// The program loader as our program names it (/lib64/…): TeX's names the same one.
int findLoader(struct dl_phdr_info* info, size_t, void* data)
{
    for (int i = 0; i < info->dlpi_phnum; i++)
        if (info->dlpi_phdr[i].p_type == PT_INTERP) {
            *static_cast<std::string*>(data) =
                reinterpret_cast<const char*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
            return 1;
        }
    return 0;
}

int addLibraryDir(struct dl_phdr_info* info, size_t, void* data)
{
    std::string file = realPath(info->dlpi_name ? info->dlpi_name : "");
    size_t slash = file.rfind('/');
    if (slash != std::string::npos && slash > 0)
        static_cast<std::set<std::string>*>(data)->insert(file.substr(0, slash));
    return 0;
}

// The folders of the system's shared libraries, as the dynamic loader found ours: TeX's
// are beside them.
std::vector<std::string> libraryDirs()
{
    std::set<std::string> dirs;
    dl_iterate_phdr(addLibraryDir, &dirs);
    return std::vector<std::string>(dirs.begin(), dirs.end());
}

TexFenceRules fenceRules(const std::string& dir, const std::string& inputsDir,
                         const std::string& tex)
{
    TexFenceRules rules;
    rules.readTrees = {dir, inputsDir};
    for (const char* tree : kTexTrees)
        rules.readTrees.push_back(tree);
    rules.readFiles = {"/etc/ld.so.cache"};
    std::string loader;
    dl_iterate_phdr(findLoader, &loader);
    rules.programFiles = {tex, loader};
    rules.programTrees = libraryDirs();
    const std::string base = dir + "/" + jobName;
    rules.writeFiles = {base + ".dvi", base + ".log", base + ".err"};
    return rules;
}

// The first line of the file that starts with the prefix (without it), or "".
std::string firstLine(const std::string& path, const std::string& prefix)
{
    std::string text;
    readFile(path, (size_t)kBounds.fileBytes, &text);
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        if (text.compare(at, prefix.size(), prefix) == 0)
            return text.substr(at + prefix.size(), std::min<size_t>(end - at - prefix.size(), 120));
        at = end + 1;
    }
    return "";
}

// TeX's own error, else what its program said on standard error (a file it was refused).
std::string texError(const std::string& base)
{
    std::string error = firstLine(base + ".log", "! ");
    if (error.empty())
        error = firstLine(base + ".err", "tex: ");
    return error.empty() ? "TeX made no DVI" : "TeX made no DVI: " + error;
}

// TeX writes no folders, and only the files made for it.
void removeDir(const std::string& dir)
{
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
                unlink((dir + "/" + e->d_name).c_str());
        closedir(d);
    }
    rmdir(dir.c_str());
}

// What became of an equation.
enum class Typeset {
    kDone,
    kLost, // not typeset (the reason says why)
    kUnfenced // neither fence can be set up: TeX was not run
};

// Where the kernel offers no Landlock: bubblewrap's fence, tried first on TeX's version alone
// so that a fence that cannot be made is told from TeX failing behind it.
Typeset runInNamespace(const std::string& bwrap, const TexFenceRules& rules, const std::string& dir,
                       const std::vector<std::string>& argv, const std::vector<std::string>& env,
                       int errors, std::string* why)
{
    const std::string err = dir + "/" + jobName + ".err";
    TexEnd tried = texRun(bwrap, TexNamespace::command(bwrap, rules, dir, {texProgram, "-version"}),
                          env, dir, errors, nullptr, kBounds, why);
    if (tried == TexEnd::kStopped)
        return Typeset::kLost;
    std::string said;
    readFile(err, 1024, &said);
    if (tried != TexEnd::kFinished || !said.empty()) {
        std::string reason = said.substr(0, said.find('\n'));
        *why = "bubblewrap cannot make its fence (" + (reason.empty() ? *why : reason) + ")";
        return Typeset::kUnfenced;
    }
    TexEnd end = texRun(bwrap, TexNamespace::command(bwrap, rules, dir, argv), env, dir, errors,
                        nullptr, kBounds, why);
    return end == TexEnd::kFinished ? Typeset::kDone : Typeset::kLost;
}

// Typesets the source in the private folder, behind Landlock or else bubblewrap's fence.
Typeset typeset(const std::string& source, const std::string& dir, const std::string& inputsDir,
                const std::string& bwrap, std::string* dvi, std::string* why)
{
    std::string tex = findProgram(texProgram);
    if (tex.empty()) {
        *why = std::string("TeX (") + texProgram + ") is not on PATH";
        return Typeset::kLost;
    }
    const std::string base = dir + "/" + jobName;
    if (!writeFile(base + ".tex", fencedSource(source, inputsDir)) ||
        !writeFile(base + ".dvi", "") || !writeFile(base + ".log", "") ||
        !writeFile(base + ".err", "")) {
        *why = "cannot write in " + dir;
        return Typeset::kLost;
    }
    TexFenceRules rules = fenceRules(dir, inputsDir, tex);
    std::vector<std::string> argv = {texProgram, "-no-shell-escape", "-interaction=nonstopmode",
                                     std::string(jobName) + ".tex"};
    int errors = open((base + ".err").c_str(), O_WRONLY | O_CLOEXEC);
    Typeset done;
    TexFence landlock;
    if (!bwrap.empty())
        done = runInNamespace(bwrap, rules, dir, argv, texEnvironment(inputsDir), errors, why);
    else if (!landlock.build(rules, why))
        done = Typeset::kLost;
    else if (texRun(tex, argv, texEnvironment(inputsDir), dir, errors, &landlock, kBounds, why) !=
             TexEnd::kFinished)
        done = Typeset::kLost;
    else
        done = Typeset::kDone;
    if (errors >= 0)
        close(errors);
    if (done != Typeset::kDone)
        return done;
    if (!readFile(base + ".dvi", (size_t)kBounds.fileBytes, dvi).empty() || dvi->empty()) {
        *why = texError(base);
        return Typeset::kLost;
    }
    return Typeset::kDone;
}

const char kUnfencedNote[] = ", so TeX is not run on a book's text";

const char kUsage[] = "usage: jqrtex input.tex output.dvi datadir\n"
                      "Typesets the equation source input.tex with TeX, the macros from\n"
                      "datadir/tex/inputs, into output.dvi (\"-\": standard input or output).\n";

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (!strcmp(argv[1], "--help") || !strcmp(argv[1], "-h"))) {
        fputs(kUsage, stdout);
        return 0;
    }
    if (argc > 1 && argv[1][0] == '-' && argv[1][1] != '\0') {
        fprintf(stderr, "jqrtex: unknown option %s\n%s", argv[1], kUsage);
        return 2;
    }
    if (argc != 4) {
        fprintf(stderr, "jqrtex: expected an input, an output and a data folder\n%s", kUsage);
        return 2;
    }
    std::string bwrap = TexFence::abi() > 0 ? "" : TexNamespace::program();
    if (TexFence::abi() == 0 && bwrap.empty()) {
        fprintf(stderr,
                "jqrtex: the kernel offers no Landlock fence and bubblewrap (bwrap) is neither on "
                "PATH nor in /usr/bin%s\n",
                kUnfencedNote);
        return 3;
    }
    texHoldStopSignals();
    std::string source, unread = readFile(argv[1], kMaxSourceBytes, &source);
    if (!unread.empty()) {
        fprintf(stderr, "jqrtex: cannot read %s: %s\n", argv[1], unread.c_str());
        return 1;
    }
    std::string inputsDir = realPath(std::string(argv[3]) + "/tex/inputs");
    std::string dir = privateDir();
    if (dir.empty()) {
        fprintf(stderr, "jqrtex: cannot make a private folder\n");
        return 1;
    }
    std::string dvi, why;
    Typeset done = typeset(source, dir, inputsDir, bwrap, &dvi, &why);
    removeDir(dir);
    if (done == Typeset::kUnfenced) {
        fprintf(stderr, "jqrtex: the kernel offers no Landlock fence and %s%s\n", why.c_str(),
                kUnfencedNote);
        return 3;
    }
    if (done == Typeset::kDone && !writeFile(argv[2], dvi)) {
        done = Typeset::kLost;
        why = std::string("cannot write ") + argv[2];
    }
    if (done != Typeset::kDone)
        fprintf(stderr, "jqrtex: %s\n", why.c_str());
    return done == Typeset::kDone ? 0 : 1;
}
