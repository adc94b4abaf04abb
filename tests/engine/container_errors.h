// Collects the numbered errors that the engine reports while it lives, keeping them off the
// log stream.
#ifndef VORDIX_TESTS_ENGINE_CONTAINER_ERRORS_H
#define VORDIX_TESTS_ENGINE_CONTAINER_ERRORS_H

#include "engine/base/err.h"

#include <stdio.h>

#include <string>
#include <utility>
#include <vector>

struct ReportedErrors {
    ReportedErrors()
    {
        ERRrouteErrors(nullptr, nullptr);
        ERRsetMessageCallback(nullptr, record, this);
    }
    ~ReportedErrors()
    {
        ERRsetMessageCallback(nullptr, nullptr, nullptr);
        ERRrouteErrors(nullptr, stderr);
    }
    ReportedErrors(const ReportedErrors&) = delete;
    ReportedErrors& operator=(const ReportedErrors&) = delete;

    static void record(void* self, const char* package, const char* text, int number)
    {
        if (package)
            static_cast<ReportedErrors*>(self)->reports.emplace_back(number, text ? text : "");
    }
    std::vector<int> numbers() const
    {
        std::vector<int> out;
        for (auto& r : reports)
            out.push_back(r.first);
        return out;
    }
    // How many times error <number> was reported.
    int count(int number) const
    {
        int n = 0;
        for (const auto& r : reports)
            n += r.first == number;
        return n;
    }
    std::vector<std::pair<int, std::string>> reports;
};

#endif
