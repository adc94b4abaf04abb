/*
 * Runs cupsd as a child process whose configuration, spool and logs lie in one directory, and
 * drives it with the CUPS commands. The constructor writes two configuration files, sets
 * CUPS_SERVER to the socket in that directory and forks without waiting, so ready() should succeed
 * before queues are added. The destructor stops the child and clears the variable. CUPS_SERVER
 * belongs to the whole process, so two schedulers alive at once would compete for it.
 */
#include "support/CupsScheduler.h"

#include "print/spool.h"
#include "support/Spawn.h"

#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const cupsd = "/usr/sbin/cupsd";
const char* const lpadmin = "/usr/sbin/lpadmin";

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

} // namespace

const char* CupsScheduler::unavailable()
{
    if (getuid() != 0)
        return "the private CUPS scheduler needs root (it hands jobs to user lp)";
    if (access(cupsd, X_OK) != 0 || access(lpadmin, X_OK) != 0)
        return "CUPS is not installed (scripts/packages/image-print.txt)";
    return nullptr;
}

void CupsScheduler::pointSpooler(const std::string& dir, const std::string& spoolRoot)
{
    // This pass touches all the keys, so it has to come before the four settings below or it would
    // overwrite them.
    for (int k = 0; k < SL_PATH_COUNT; k++)
        SLSetPath(SLPathKey(k), nullptr);
    SLSetPath(SL_PATH_SPOOL_ROOT, spoolRoot.c_str());
    SLSetPath(SL_PATH_LIBLP, (dir + "/no-liblp").c_str());
    SLSetPath(SL_PATH_LPD_LOCK, (dir + "/no-lpd").c_str());
    SLSetPath(SL_PATH_HOME, dir.c_str());
}

CupsScheduler::CupsScheduler(const std::string& dir) : dir_(dir)
{
    const std::string& d = dir_;
    // Jobs are handed to user lp, who must be able to enter the directory even when it was created
    // for its owner alone.
    chmod(d.c_str(), 0755);
    // A subdirectory that already exists is kept, so a later scheduler on the same directory finds
    // the queues configured before.
    for (const char* sub : {"etc", "spool", "cache", "state", "tmp", "log"})
        mkdir((d + "/" + sub).c_str(), 0755);
    chmod((d + "/tmp").c_str(), 01777);
    // FileDevice Yes is what lets addPostScriptQueue name a file: device, which cupsd refuses by
    // default.
    writeFile(d + "/cups-files.conf",
              "ServerRoot " + d + "/etc\nRequestRoot " + d + "/spool\nCacheDir " + d +
                  "/cache\nStateDir " + d + "/state\nTempDir " + d +
                  "/tmp\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                  "AccessLog " +
                  d + "/log/access_log\nErrorLog " + d + "/log/error_log\nPageLog " + d +
                  "/log/page_log\n"
                  "FileDevice Yes\nPrintcap " +
                  d + "/printcap\n");
    // The only Listen line is a local socket, so schedulers in different directories do not
    // collide over a port. A Unix socket path holds about 107 characters on Linux, which limits
    // how long dir may be.
    writeFile(d + "/cupsd.conf",
              "Listen " + d +
                  "/cups.sock\nLogLevel info\nBrowsing No\n"
                  "WebInterface No\nDefaultAuthType None\n"
                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    setenv("CUPS_SERVER", (d + "/cups.sock").c_str(), 1);
    pid_ = fork();
    if (pid_ == 0) {
        int log = open((d + "/log/cupsd.out").c_str(), O_WRONLY | O_CREAT, 0644);
        dup2(log, 1);
        dup2(log, 2);
        // A scheduler left behind by a test that crashed must not hold the test runner's pipe.
        close_range(3, ~0U, 0);
        // With -f cupsd stays in the foreground, so pid_ is the scheduler itself and stop() can
        // signal and reap it.
        execl(cupsd, cupsd, "-f", "-c", (d + "/cupsd.conf").c_str(), "-s",
              (d + "/cups-files.conf").c_str(), (char*)nullptr);
        _exit(127);
    }
}

CupsScheduler::~CupsScheduler()
{
    stop();
    unsetenv("CUPS_SERVER");
}

void CupsScheduler::stop()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    // Makes a second call do nothing, as when the destructor runs after an explicit stop().
    pid_ = -1;
}

bool CupsScheduler::ready()
{
    // 200 tries with pauses of 50 ms give about 10 seconds, plus the time lpstat itself takes.
    for (int i = 0; i < 200; i++) {
        std::string answer;
        if (runProgram({"/usr/bin/lpstat", "-r"}, &answer) &&
            answer.compare(0, 20, "scheduler is running") == 0)
            return true;
        usleep(50000);
    }
    return false;
}

bool CupsScheduler::admin(const std::vector<std::string>& words, std::string* output)
{
    std::vector<std::string> cmd = {lpadmin};
    cmd.insert(cmd.end(), words.begin(), words.end());
    std::string answer;
    bool ok = runProgram(cmd, &answer);
    // Only the first line is kept; without a newline, find gives npos and substr takes the whole
    // text.
    if (output)
        *output = answer.substr(0, answer.find('\n'));
    return ok;
}

bool CupsScheduler::addPostScriptQueue(const std::string& name, const std::string& device,
                                       std::string* output)
{
    // Truncated so that output from an earlier queue is not mistaken for new output; the chmod
    // gives the full mode whatever the umask.
    std::ofstream(device, std::ios::trunc).close();
    chmod(device.c_str(), 0666);
    std::string ppd = dir_ + "/" + name + ".ppd";
    std::ofstream(ppd)
        << "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
           "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"PS.PPD\"\n"
           "*Manufacturer: \"Test\"\n*Product: \"(PS)\"\n*ModelName: \"PS printer\"\n"
           "*ShortNickName: \"PS printer\"\n*NickName: \"PS printer\"\n"
           "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n"
           "*DefaultColorSpace: Gray\n*FileSystem: False\n*Throughput: \"1\"\n"
           "*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
           "*cupsManualCopies: True\n*cupsFilter: \"application/postscript 0 gziptoany\"\n"
           "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n*PageSize A4: \"\"\n"
           "*CloseUI: *PageSize\n";
    // After -p, the -E option enables the queue and makes it accept jobs. The second call makes it
    // the default destination, and is skipped when the first fails, so *output then still holds
    // the first call's message.
    return admin({"-p", name, "-v", "file:" + device, "-P", ppd, "-E"}, output) &&
           admin({"-d", name}, output);
}

std::string CupsScheduler::errorLog() const
{
    std::ifstream in(dir_ + "/log/error_log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
