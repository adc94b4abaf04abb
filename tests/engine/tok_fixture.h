// Test fixture of the tokenizer: documents written to a private folder, the token stream
// collected, and every report of the error package recorded with its context.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/sgml/tok.h"
#include "vordix_build_paths.h"

// One result of TOKnext, with its three buffers copied as C strings.
struct TokItem {
    int type;
    std::string keyword, text, attrs;
};

// One message of the error package; context stays empty unless an indented line follows it.
struct TokReport {
    int number;
    std::string text, context;
};

// Gives each test its own folder and an empty report list. A test usually calls tokens() and then
// checks the items returned and the numbers in reports.
class TokTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so this has to be a writable array.
        char tmpl[] = "/tmp/toktestXXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
        ERRsetLookupFile(nullptr, VORDIX_SOURCE_DIR "/data/jqr/config/C/errors.txt");
        ERRsetMessageFile(nullptr, VORDIX_SOURCE_DIR "/data/jqr/config/C/msgs.txt");
        ERRrouteErrors(nullptr, nullptr);
        ERRsetMessageCallback(nullptr, &TokTest::record, this);
    }

    void TearDown() override
    {
        // The callback holds a pointer to this fixture, so it is detached before the fixture goes
        // away.
        ERRsetMessageCallback(nullptr, nullptr, nullptr);
        TOKdestroy(tok);
        OSrmdir(dir.c_str(), 1);
    }

    // Static because the package takes a plain function pointer; data carries the fixture.
    static void record(void* data, const char* package, const char* text, int number)
    {
        auto* self = (TokTest*)data;
        if (!package)
            return;
        std::string t = text ? text : "";
        // A text starting with two blanks belongs to the report before it. A second such line
        // replaces the first, and one with no report before it is stored as a report.
        if (t.compare(0, 2, "  ") == 0 && !self->reports.empty())
            self->reports.back().context = t;
        else
            self->reports.push_back({number, t, ""});
    }

    std::string write(const std::string& name, const std::string& content)
    {
        std::string path = dir + "/" + name;
        // The temporary stream closes at the end of the statement, so the file is complete when
        // its path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Replaces any earlier tokenizer. The fixture keeps ownership of the result.
    _Tok* make(int nameMax = 256, int textMax = 512, int attrMax = 1024, int piMax = 256)
    {
        TOKdestroy(tok);
        tok = TOKnew(nameMax, textMax, attrMax, piMax);
        return tok;
    }

    // Reads tokens to the end of the document (bounded, so a fault cannot hang the test).
    std::vector<TokItem> readAll(size_t limit = 200000)
    {
        std::vector<TokItem> out;
        // Far larger than the default limits in make(); a test that raises those must stay within
        // this size.
        std::vector<char> keyword(65536), text(65536), attrs(65536);
        int offset = 0;
        for (size_t i = 0; i < limit; i++) {
            int type = TOKnext(tok, keyword.data(), text.data(), attrs.data(), &offset);
            if (type == TOKEN_EOD)
                return out;
            out.push_back({type, keyword.data(), text.data(), attrs.data()});
        }
        ADD_FAILURE() << "no end of document after " << limit << " tokens";
        return out;
    }

    // Tokens of a document, with a tokenizer made by make() unless one exists.
    std::vector<TokItem> tokens(const std::string& document)
    {
        // To use other limits, call make() before this.
        if (!tok)
            make();
        std::string path = write("doc.sgml", document);
        EXPECT_TRUE(TOKopenDocument(tok, path.c_str()));
        return readAll();
    }

    std::vector<int> numbers() const
    {
        std::vector<int> out;
        for (const auto& r : reports)
            out.push_back(r.number);
        return out;
    }

    int count(int number) const
    {
        std::vector<int> all = numbers();
        return (int)std::count(all.begin(), all.end(), number);
    }

    // "(NAME" for start tags, ")NAME" for end tags, the other tokens as "type:text".
    static std::vector<std::string> brief(const std::vector<TokItem>& items, bool tagsOnly)
    {
        std::vector<std::string> out;
        for (const auto& t : items) {
            // An empty element passes this test and the next, so BR gives "(BR" and then ")BR".
            if (t.type == TOKEN_START || t.type == TOKEN_EMPTY)
                out.push_back("(" + t.text);
            if (t.type == TOKEN_END || t.type == TOKEN_EMPTY)
                out.push_back(")" + t.text);
            if (!tagsOnly && t.type != TOKEN_START && t.type != TOKEN_END && t.type != TOKEN_EMPTY)
                out.push_back(std::to_string(t.type) + ":" + t.text);
        }
        return out;
    }

    std::string dir;
    _Tok* tok = nullptr;
    std::vector<TokReport> reports;
};
