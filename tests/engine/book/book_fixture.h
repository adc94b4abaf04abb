// Test fixture of compiled books: documents written to a private folder and compiled by the
// book compiler, the books opened with the engine, and every numbered report recorded.
#pragma once
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "engine/base/err.h"
#include "vordix_build_paths.h"
#include "engine/base/os.h"
#include "engine/book/et.h"
#include "support/ReadFile.h"
#include "../tok_reader.h"


class BookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/booktestXXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
        ERRsetLookupFile(nullptr, VORDIX_SOURCE_DIR "/data/jqr/config/C/errors.txt");
        ERRsetMessageFile(nullptr, VORDIX_SOURCE_DIR "/data/jqr/config/C/msgs.txt");
        ERRrouteErrors(nullptr, nullptr);
        ERRsetMessageCallback(nullptr, &BookTest::record, this);
    }

    void TearDown() override
    {
        for (_Et* et : opened)
            ETdestroy(et);
        ERRsetMessageCallback(nullptr, nullptr, nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    static void record(void* data, const char*, const char* text, int number)
    {
        std::string t = text ? text : "";
        if (t.compare(0, 2, "  ") != 0 && number > 0)
            ((BookTest*)data)->reports.push_back(number);
    }

    bool reported(int number) const
    {
        for (int n : reports)
            if (n == number)
                return true;
        return false;
    }

    std::string write(const std::string& name, const std::string& content)
    {
        std::string path = dir + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Compiles a source file into book `name` of the test's database; the compiler's exit status.
    int compileFile(const std::string& name, const std::string& source,
                    std::vector<std::string> options = {})
    {
        std::vector<std::string> argv = {VORDIX_BOOKC, "compile"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), {dir, name, source});
        lastErrors = dir + "/bookc.err";
        return runProgramToFiles(argv, dir + "/bookc.out", lastErrors);
    }

    // Compiles SGML text (with its DTD in the internal subset) and opens the book.
    _Et* book(const std::string& name, const std::string& sgml,
              std::vector<std::string> options = {})
    {
        std::string source = write(name + ".src", sgml);
        EXPECT_EQ(compileFile(name, source, options), 0) << readFile(lastErrors);
        return open(name);
    }

    _Et* open(const std::string& name)
    {
        _Et* et = ETnew(dir.c_str(), name.c_str());
        if (et)
            opened.push_back(et);
        return et;
    }

    void close(_Et* et)
    {
        for (auto it = opened.begin(); it != opened.end(); ++it)
            if (*it == et) {
                opened.erase(it);
                break;
            }
        ETdestroy(et);
    }

    std::string bookFile(const std::string& name, const std::string& ext)
    {
        return dir + "/books/" + name + "/jqr/" + name + "." + ext;
    }

    // The element numbers of a book whose short type is `type`, in document order.
    std::vector<EtElement> elementsOf(_Et* et, const std::string& type)
    {
        std::vector<EtElement> out;
        for (EtElement e = 1; e <= ETgetLast(et, 1); e++)
            if (type == ETgetShortType(et, e))
                out.push_back(e);
        return out;
    }

    std::string dir, lastErrors;
    std::vector<int> reports;
    std::vector<_Et*> opened;
};
