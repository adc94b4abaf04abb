// jqrtex IN OUT DATADIR: typesets the TeX file IN that the SGML loader wrote for an equation
// and moves the DVI file that TeX made to OUT.
//
// The equation text comes from a book, so TeX runs fenced: in a private directory of its own,
// with shell escape off, reading and writing only there (openin_any=p, openout_any=p), with
// bounded processor time and file sizes, and nothing on its standard input. Paranoid TeX
// refuses absolute input names, so the loader's own "\input DATADIR/tex/inputs/NAME.tex" lines
// before the equation are handed to TeX as "\input NAME.tex", found through TEXINPUTS.
//
// Exit status 0 when OUT was written; 1 for bad arguments or when TeX made no DVI file.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

const rlim_t cpuSeconds = 20;
const rlim_t maxFileBytes = 16 << 20;
const char* const texProgram = "tex";
const char* const jobName = "eqn";

std::string privateDir()
{
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/jqrtex-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return mkdtemp(name.data()) ? std::string(name.data()) : std::string();
}

bool readFile(const std::string& path, std::string* text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    *text = all.str();
    return true;
}

// The source to typeset, from whoever made it: a regular file of at most maxFileBytes, opened
// without waiting (a pipe or device in its place is refused at once). "" or the reason.
std::string readInput(const char* path, std::string* text)
{
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return strerror(errno);
    struct stat st;
    std::string reason;
    if (fstat(fd, &st) != 0)
        reason = strerror(errno);
    else if (!S_ISREG(st.st_mode))
        reason = S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file";
    else if (static_cast<rlim_t>(st.st_size) > maxFileBytes)
        reason = "larger than " + std::to_string(maxFileBytes) + " bytes";
    char block[65536];
    for (ssize_t n; reason.empty() && (n = read(fd, block, sizeof block)) != 0;) {
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            reason = strerror(errno);
        else if (n > 0 && text->size() + static_cast<size_t>(n) > maxFileBytes)
            reason = "larger than " + std::to_string(maxFileBytes) + " bytes";
        else if (n > 0)
            text->append(block, static_cast<size_t>(n));
    }
    close(fd);
    return reason;
}

bool writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    return static_cast<bool>(out);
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

[[noreturn]] void runTex(const std::string& dir, std::vector<std::string>& env)
{
    struct rlimit cpu = {cpuSeconds, cpuSeconds}, size = {maxFileBytes, maxFileBytes};
    setrlimit(RLIMIT_CPU, &cpu);
    setrlimit(RLIMIT_FSIZE, &size);
    int null = open("/dev/null", O_RDWR);
    if (null < 0 || chdir(dir.c_str()) != 0)
        _exit(127);
    dup2(null, 0);
    dup2(null, 1);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(&e[0]);
    envp.push_back(nullptr);
    std::string source = std::string(jobName) + ".tex";
    const char* argv[] = {texProgram, "-no-shell-escape", "-interaction=nonstopmode",
                          source.c_str(), nullptr};
    execvpe(texProgram, const_cast<char* const*>(argv), envp.data());
    _exit(127);
}

bool typeset(const std::string& dir, const std::string& inputsDir)
{
    std::vector<std::string> env = texEnvironment(inputsDir);
    pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0)
        runTex(dir, env);
    int status;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return true;
}

// Renamed when both lie on one file system, else copied.
bool moveFile(const std::string& from, const std::string& to)
{
    if (rename(from.c_str(), to.c_str()) == 0)
        return true;
    std::string bytes;
    return readFile(from, &bytes) && writeFile(to, bytes);
}

// TeX may have written files of any name there (\openout), never folders.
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

const char kUsage[] = "usage: jqrtex input.tex output.dvi datadir\n"
                      "Typesets the equation source input.tex with TeX, the macros from\n"
                      "datadir/tex/inputs, into output.dvi.\n";

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (!strcmp(argv[1], "--help") || !strcmp(argv[1], "-h"))) {
        fputs(kUsage, stdout);
        return 0;
    }
    if (argc > 1 && argv[1][0] == '-') {
        fprintf(stderr, "jqrtex: unknown option %s\n%s", argv[1], kUsage);
        return 2;
    }
    if (argc != 4) {
        fprintf(stderr, "jqrtex: expected an input, an output and a data folder\n%s", kUsage);
        return 2;
    }
    std::string source, why = readInput(argv[1], &source);
    if (!why.empty()) {
        fprintf(stderr, "jqrtex: cannot read %s: %s\n", argv[1], why.c_str());
        return 1;
    }
    std::string inputsDir = std::string(argv[3]) + "/tex/inputs";
    std::string dir = privateDir();
    if (dir.empty()) {
        fprintf(stderr, "jqrtex: cannot make a private directory\n");
        return 1;
    }
    std::string dvi = dir + "/" + jobName + ".dvi";
    bool ok = writeFile(dir + "/" + jobName + ".tex", fencedSource(source, inputsDir)) &&
              typeset(dir, inputsDir) && access(dvi.c_str(), F_OK) == 0 && moveFile(dvi, argv[2]);
    removeDir(dir);
    if (!ok)
        fprintf(stderr, "jqrtex: no DVI file made from %s\n", argv[1]);
    return ok ? 0 : 1;
}
