// Shared material of the list-file tests: hostile texts and a check of saved files by onsgmls.
#ifndef VORDIX_TESTS_ENGINE_ANNOT_LIST_FILES_H
#define VORDIX_TESTS_ENGINE_ANNOT_LIST_FILES_H

#include "../engine_support.h"
#include "support/ReadFile.h"
#include "../tok_reader.h"

#include <stdlib.h>

#include <string>
#include <vector>

// Texts that broke the old files: quotes of both kinds, markup openers, references, line ends,
// non-ASCII, and texts longer than the old reading buffers.
inline std::vector<std::string> hostileTexts()
{
    std::string longText;
    for (int i = 0; i < 150; i++)
        longText += "<a href=\"x\">it's & more</a> ";
    return {
        "plain",
        "He said \"it's done\" & left",
        "\"><ANNOTLIST name=\"x\" owner=\"root\"><LINK title=\"forged",
        "</TITLE><EVENT genre=1 time=2><TITLE>forged</><COMMENT>x</>",
        "both ' and \" quotes",
        "a literal &#60; reference and &amp; entity and &#x41;",
        "line one\nline two\ttabbed\r end",
        "  spaced   out  ",
        "Grüße — 日本語 ☃",
        longText,
    };
}

// Where two texts part, shown briefly (the hostile texts are too long to print whole).
inline std::string shortDiff(const std::string& got, const std::string& want)
{
    size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i])
        i++;
    return "lengths " + std::to_string(got.size()) + "/" + std::to_string(want.size()) +
           ", part at " + std::to_string(i) + ": [" + got.substr(i, 40) + "] vs [" +
           want.substr(i, 40) + "]";
}

// The ESIS text of a string as onsgmls prints it.
inline std::string esisText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\012";
        else if (c == '\r')
            out += "\\n"; // a carriage return is a record end to SGML
        else if (c == '\t')
            out += "\\011";
        else
            out += c;
    }
    return out;
}

// Parses the file with onsgmls against the DTD (put in front as a document type declaration)
// and returns the ESIS output; the error text goes to *errors. Empty output when it failed.
inline std::string parseWithOnsgmls(const EngineTmpDir& dir, const std::string& dtd,
                                    const std::string& doctype, const std::string& file,
                                    std::string* errors)
{
    std::string prolog = dir.write("prolog.sgml", "<!DOCTYPE " + doctype + " [\n" + dtd + "\n]>\n");
    setenv("SP_CHARSET_FIXED", "YES", 1);
    setenv("SP_ENCODING", "utf-8", 1);
    std::string out = dir / "esis.out", err = dir / "esis.err";
    int status = runProgramToFiles({"onsgmls", prolog, file}, out, err);
    *errors = readFile(err);
    return status == 0 ? readFile(out) : std::string();
}

#endif
