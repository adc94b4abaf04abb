// Feeds untrusted spooler configuration and command output to the spooler library: the
// input is cut at lines "%%" into a capability file, an interface file, a ".vqprc", and
// what lpstat, lpq, lpc, lp and the remote shell print; stand-in programs print their part
// (links to fuzz/standins/spool_standin, which prints the file of its name with ".out").

#include "print/spool.h"
#include "print/spoolI.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const size_t maxInput = 1 << 16;
const char* const parts[] = {"printcap", "interface", "vqprc", "lpstat", "lpq", "lpc", "lp", "rsh"};
const int nparts = sizeof parts / sizeof parts[0];

std::string dir;

void write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

void removeDir()
{
    nftw(dir.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void setUp()
{
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vordix-fuzz-spool-XXXXXX";
    dir = mkdtemp(&pattern[0]);
    atexit(removeDir);
    for (const char* d : {"/spool", "/spool/member", "/spool/interface", "/spool/class"})
        mkdir((dir + d).c_str(), 0755);
    write(dir + "/spool/member/p", "/dev/null\n");
    write(dir + "/spool/class/c", "p\n");
    write(dir + "/lpd.lock", std::to_string(getpid()) + "\n");
    const std::pair<SLPathKey, const char*> programs[] = {
        {SL_PATH_LPSTAT, "lpstat"}, {SL_PATH_LPQ, "lpq"}, {SL_PATH_LPC, "lpc"},
        {SL_PATH_LP, "lp"},         {SL_PATH_LPR, "lp"},  {SL_PATH_RSH, "rsh"}};
    for (const auto& p : programs) {
        std::string link = dir + "/" + p.second;
        symlink(VORDIX_SPOOL_STANDIN, link.c_str());
        SLSetPath(p.first, link.c_str());
    }
    SLSetPath(SL_PATH_PRINTCAP, (dir + "/printcap.out").c_str());
    SLSetPath(SL_PATH_SPOOL_ROOT, (dir + "/spool").c_str());
    SLSetPath(SL_PATH_HOME, dir.c_str());
    SLSetPath(SL_PATH_LPD_LOCK, (dir + "/lpd.lock").c_str());
    SLSetPath(SL_PATH_LIBLP, (dir + "/liblp").c_str());
    SLnet_timeout = 5;
}

void exercise(int spooler)
{
    _SLReset();
    write(dir + "/lpstat.out", "scheduler is running\n");
    if (SLSetSpooler(spooler) < 0)
        return;
    std::ifstream in(dir + "/lpstat.part");
    std::string lpstat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    write(dir + "/lpstat.out", lpstat);
    SLPentry* list;
    int n;
    SLGetPrinterList(&list, &n);
    SLPentry* e;
    for (const char* name : {"p", "c", "lp"}) {
        if (SLGetPrinterInfo(name, &e) == 0) {
            SLPentry copy = *e;
            SLQentry* q;
            for (int which = 1; which <= 3; which++)
                SLGetQueue(&copy, which, &q, &n);
        }
    }
    int state;
    SLGetSpoolerState("p", SL_PRINTING, &state);
    SLGetSpoolerState("p", SL_QUEUEING, &state);
    SLSettings* settings;
    SLGetPrinterSettings("p", &settings);
    SLSpoolerOptions* options;
    SLSysVGetSpoolerOptions(&options);
    SLSubmitJobBuf("x", 1, "p", 1, 1, 0, nullptr, nullptr);
    char* def;
    SLGetDefPrinterName(&def);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > maxInput)
        return 0;
    if (dir.empty())
        setUp();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> sections(nparts);
    size_t at = 0;
    for (int i = 0; i < nparts && at <= text.size(); i++) {
        size_t cut = text.find("\n%%\n", at);
        sections[i] = text.substr(at, cut == std::string::npos ? std::string::npos : cut - at);
        at = cut == std::string::npos ? text.size() + 1 : cut + 4;
    }
    for (int i = 0; i < nparts; i++) {
        std::string name = parts[i];
        if (name == "interface")
            write(dir + "/spool/interface/p", sections[i]);
        else if (name == "vqprc")
            write(dir + "/.vqprc", sections[i]);
        else if (name == "lpstat")
            write(dir + "/lpstat.part", sections[i]);
        else
            write(dir + "/" + name + ".out", sections[i]);
    }
    // One arrangement per input, picked by its bytes: each runs the stand-ins a dozen times,
    // and a program's start costs far more than the reading, so three an input would cut the
    // inputs tried to a third.
    switch (std::hash<std::string> {}(text) % 3) {
    case 0:
        exercise(SL_SPOOLER_SYSV);
        break;
    case 1:
        write(dir + "/liblp", "");
        exercise(SL_SPOOLER_SYSV);
        unlink((dir + "/liblp").c_str());
        break;
    default:
        exercise(SL_SPOOLER_BSD);
        break;
    }
    for (const char* q : {"lp-14 root 1290 Jan 10 14:02 on lp", ""})
        _SLParseTimestamp(q);
    _SLParseTimestamp(sections[3].c_str());
    return 0;
}
