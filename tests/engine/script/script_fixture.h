// Fixtures of the script tests: the fixture documents compiled once per test program into
// books, evaluation through the engine's entry points, and the numbered reports an
// evaluation made.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <vector>
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/stp.h"
#include "engine/book/et.h"
#include "engine/index/ind.h"
#include "engine/script/scr.h"
#include "support/Spawn.h"
#include "support/TempDir.h"
#include "vordix_build_paths.h"

// The compiled fixture books of the whole test program, made on first use.
class ScriptBooks {
public:
    static ScriptBooks& get()
    {
        static ScriptBooks books;
        return books;
    }

    _Et* open(const std::string& name)
    {
        for (auto& b : opened)
            if (b.first == name)
                return b.second;
        std::string source = VORDIX_TEST_FIXTURES "/scripts/" + name + ".sgml";
        std::string out;
        if (!runProgram({VORDIX_BOOKC, "compile", dir.path(), name, source}, &out))
            return nullptr;
        _Et* et = ETnew(dir.path().c_str(), name.c_str());
        if (et)
            opened.push_back({name, et});
        return et;
    }

    // The full-text index that the book compiler built beside the book.
    _Index* index(const std::string& name)
    {
        for (auto& i : indexes)
            if (i.first == name)
                return i.second;
        _Et* et = open(name);
        char path[PATH_BUFSIZE];
        _Index* made =
            et ? INDEXnew(VORDIX_SOURCE_DATA_DIR "/jqr",
                          PATHsprintf(path, 19, dir.path().c_str(), name.c_str()), INDEX_QUERY, et)
               : nullptr;
        if (made)
            indexes.push_back({name, made});
        return made;
    }

    const std::string& database() const { return dir.path(); }

private:
    ScriptBooks() { OSinitData(VORDIX_SOURCE_DATA_DIR "/jqr"); }
    ~ScriptBooks()
    {
        for (auto& i : indexes)
            INDEXdestroy(i.second);
        for (auto& b : opened)
            ETdestroy(b.second);
    }
    TempDir dir;
    std::vector<std::pair<std::string, _Et*>> opened;
    std::vector<std::pair<std::string, _Index*>> indexes;
};

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ERRsetLookupFile(nullptr, VORDIX_SOURCE_DIR "/data/jqr/config/C/errors.txt");
        ERRrouteErrors(nullptr, nullptr);
        ERRsetMessageCallback(nullptr, &ScriptTest::record, this);
    }
    void TearDown() override { ERRsetMessageCallback(nullptr, nullptr, nullptr); }

    static void record(void* data, const char*, const char* text, int number)
    {
        ScriptTest* self = (ScriptTest*)data;
        if (number > 0)
            self->reports.push_back(number);
        if (text)
            self->texts.push_back(text);
    }

    // A report made with a text of its own (numbered 0) that holds part.
    bool said(const std::string& part) const
    {
        for (const std::string& t : texts)
            if (t.find(part) != std::string::npos)
                return true;
        return false;
    }

    bool reported(int number) const
    {
        for (int n : reports)
            if (n == number)
                return true;
        return false;
    }

    // Evaluates through the shared interpreter; the reports start afresh.
    std::string eval(const std::string& script, _Et* book = nullptr, unsigned long element = 0,
                     _Strpool* variables = nullptr)
    {
        reports.clear();
        texts.clear();
        return SCRIPTevaluate(book, nullptr, variables, element, script.c_str());
    }

    // Evaluates with the book's full-text index, the book being the destination book too.
    std::string evalIndexed(const std::string& script, const std::string& name,
                            unsigned long element)
    {
        reports.clear();
        texts.clear();
        _Et* et = ScriptBooks::get().open(name);
        return SCRIPTevaluateWithDestET(et, et, ScriptBooks::get().index(name), nullptr, element,
                                        script.c_str());
    }

    _Et* book(const std::string& name)
    {
        _Et* et = ScriptBooks::get().open(name);
        EXPECT_TRUE(et) << "fixture book " << name << " did not compile";
        return et;
    }

    std::vector<int> reports;
    std::vector<std::string> texts;
};

// One row of a table of scripts and results.
struct ScriptCase {
    unsigned long element;
    const char* script;
    const char* expected;
};
