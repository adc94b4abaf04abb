/*
 * Sets up printing into a file and reads back what arrived. The constructor redirects TMPDIR and
 * the spooler, then starts the scheduler and adds the queue; a failed step leaves its reason in
 * failure_. The query methods look at the temporary folder, the queue or the output file.
 */
#include "support/PrintSpool.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/Eventually.h"
#include "support/ReadFile.h"
#include "support/Spawn.h"

namespace fs = std::filesystem;

PrintSpool::PrintSpool(const TempDir& dir)
{
    // The scheduler, running as another user, reaches the queue's file through the folder.
    chmod(dir.path().c_str(), 0711);
    tmp_ = dir.file("tmp-files");
    fs::create_directories(tmp_);
    const char* old = getenv("TMPDIR");
    // Kept apart from the value, so that the destructor can tell an unset TMPDIR from an empty
    // one.
    hadTmp_ = old != nullptr;
    oldTmp_ = old ? old : "";
    setenv("TMPDIR", tmp_.c_str(), 1);
    std::string spool = dir.file("spool-lp");
    fs::create_directories(spool + "/settings");
    CupsScheduler::pointSpooler(dir.path(), spool);
    scheduler_ = std::make_unique<CupsScheduler>(dir.path());
    if (!scheduler_->ready()) {
        // device_ is still empty on this path, so failure() has to be checked before the output is
        // read.
        failure_ = "the scheduler does not answer: " + scheduler_->errorLog();
        return;
    }
    device_ = dir.file("paper.prn");
    std::string output;
    if (!scheduler_->addPostScriptQueue("paper", device_, &output))
        failure_ = "the queue cannot be added: " + output;
}

PrintSpool::~PrintSpool()
{
    scheduler_.reset();
    if (hadTmp_)
        setenv("TMPDIR", oldTmp_.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

std::vector<std::string> PrintSpool::temporaryFiles() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tmp_))
        names.push_back(entry.path().filename().string());
    return names;
}

std::string PrintSpool::jobs() const
{
    std::string list;
    runProgram({"/usr/bin/lpstat", "-W", "all", "-o", "paper"}, &list);
    return list;
}

bool PrintSpool::jobArrived() const
{
    // The trailer comment comes near a job's end, so a half-written file does not pass.
    bool whole =
        eventually([&] { return readFile(device_).find("%%Trailer") != std::string::npos; });
    return whole && readFile(device_).rfind("%!PS-Adobe", 0) == 0;
}

std::string PrintSpool::printedText() const
{
    std::string text;
    // Quiet mode keeps Ghostscript's own messages out of the text on standard output.
    runProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite",
                "-sOutputFile=-", device_},
               &text);
    return text;
}
