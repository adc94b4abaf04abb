// Collects the numbers of the errors the engine reports while a test runs.
#ifndef VORDIX_TESTS_ENGINE_IMAGE_ERROR_LOG_H
#define VORDIX_TESTS_ENGINE_IMAGE_ERROR_LOG_H

#include <stdio.h>

#include <string>
#include <vector>

#include "engine/base/err.h"
#include "engine/image/img.h"
#include "vordix_build_paths.h"

class ErrorLog {
public:
    ErrorLog()
    {
        ERRgetMessageCallback(nullptr, &oldProc_, &oldData_);
        ERRsetMessageCallback(nullptr, &ErrorLog::record, this);
        ERRrouteErrors(nullptr, nullptr);
        // The texts as users read them, so that a test can look for the reason given.
        ERRsetLookupFile(nullptr, VORDIX_SOURCE_DIR "/data/jqr/config/C/errors.txt");
    }
    ~ErrorLog() { ERRsetMessageCallback(nullptr, oldProc_, oldData_); }
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;

    bool has(int number) const
    {
        for (int n : numbers)
            if (n == number)
                return true;
        return false;
    }
    std::vector<int> numbers;
    std::vector<std::string> texts;

private:
    static void record(void* data, const char*, const char* text, int number)
    {
        ErrorLog* log = static_cast<ErrorLog*>(data);
        log->numbers.push_back(number);
        log->texts.push_back(text ? text : "");
    }
    ERRmessageProc oldProc_ = nullptr;
    void* oldData_ = nullptr;
};

// An image opened from bytes in memory.
inline _Image* openBytes(const std::string& bytes, int rowFormat)
{
    FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    if (!f)
        return nullptr;
    _Image* image = IMAGEnew(f, rowFormat);
    fclose(f);
    return image;
}

#endif
