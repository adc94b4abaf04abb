// A private CUPS scheduler for tests: its own configuration, spool and logs in a directory of
// the test's, listening on a local socket there (CUPS_SERVER points the commands at it), with
// file devices allowed so that queues can print into files of the test.
#ifndef TESTS_SUPPORT_CUPS_SCHEDULER_H
#define TESTS_SUPPORT_CUPS_SCHEDULER_H

#include <string>
#include <sys/types.h>
#include <vector>

class CupsScheduler {
public:
    // Why a scheduler cannot run here, or null when it can.
    static const char* unavailable();

    // Points the spooler library at Debian's commands, which reach the scheduler, with a spool
    // root of the test's choosing and neither a BSD daemon, nor the listing library, nor a
    // home other than dir.
    static void pointSpooler(const std::string& dir, const std::string& spoolRoot);

    // Starts the scheduler in dir; ready() tells when it answers.
    explicit CupsScheduler(const std::string& dir);
    ~CupsScheduler();
    CupsScheduler(const CupsScheduler&) = delete;
    CupsScheduler& operator=(const CupsScheduler&) = delete;

    // Polls, for a bounded time, until the scheduler answers.
    bool ready();
    // Runs lpadmin with these words; true when it succeeded, its output in *output.
    bool admin(const std::vector<std::string>& words, std::string* output = nullptr);
    // Stops the scheduler (the queues stay configured in its directory).
    void stop();
    std::string errorLog() const;
    // Adds a queue that takes PostScript as it comes (the pass-through filter) into the file
    // named, which is made writable for the spooler's user; true when lpadmin took it.
    bool addPostScriptQueue(const std::string& name, const std::string& file,
                            std::string* output = nullptr);

private:
    std::string dir_;
    pid_t pid_ = -1;
};

#endif
