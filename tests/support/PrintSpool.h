// A private print spool for tests that print through the print dialog: a CUPS scheduler of the
// test with the PostScript queue "paper" (its default) writing into a file of the test, the
// spooler library pointed at it, and TMPDIR set to a folder of the test's for the print run's
// temporary files, restored when the spool goes.
#ifndef TESTS_SUPPORT_PRINT_SPOOL_H
#define TESTS_SUPPORT_PRINT_SPOOL_H

#include <memory>
#include <string>
#include <vector>

#include "support/CupsScheduler.h"
#include "support/TempDir.h"

class PrintSpool {
public:
    explicit PrintSpool(const TempDir& dir);
    ~PrintSpool();
    PrintSpool(const PrintSpool&) = delete;
    PrintSpool& operator=(const PrintSpool&) = delete;

    // Empty when the spool runs, else why it does not.
    const std::string& failure() const { return failure_; }
    // The queue's output file.
    const std::string& device() const { return device_; }
    CupsScheduler& scheduler() { return *scheduler_; }
    // The names in the temporary folder.
    std::vector<std::string> temporaryFiles() const;
    // The queue's waiting jobs as lpstat lists them (empty when none).
    std::string jobs() const;
    // Waits, for a bounded time, until a whole PostScript job has arrived in the queue's file.
    bool jobArrived() const;
    // The text Ghostscript reads from the queue's file.
    std::string printedText() const;

private:
    std::string tmp_;
    std::string oldTmp_;
    bool hadTmp_ = false;
    std::string device_;
    std::string failure_;
    std::unique_ptr<CupsScheduler> scheduler_;
};

#endif
