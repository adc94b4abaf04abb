// The book wrapper's readers of outside text: a shelf's book list (first part), the
// index-tag configuration (second part), and a search text through the search-string parser
// (third part). The shelf is read by a library without an engine, so the book list's
// attributes, search scopes and the index-tag map all run.
#include "fuzz_support.h"

#include "locations/books/JmBookText.h"
#include "locations/books/JmLibrary.h"
#include "locations/books/JmParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 65536)
        return 0;
    std::vector<std::string> parts = fuzz::split(data, size, 3);
    std::string shelf = fuzz::dir() + "/shelf";
    mkdir(shelf.c_str(), 0700);
    fuzz::writeFile("shelf/booklist.txt", parts[0]);

    JmStrArray tags, under;
    jmParseIdxConfig(JmStr(parts[1].substr(0, parts[1].find('\0')).c_str()), tags, under);
    if (tags.length() != under.length())
        fuzz::fail("index tags", "tags and their replacements differ in number");

    JmLibrary lib;
    lib.init(nullptr, fuzz::dir().c_str(), shelf.c_str(), 1);
    lib.setState(nullptr);
    lib.setState(lib.save());
    lib.reallyClose();

    JmParser parser;
    parser.parse(parts[2].substr(0, parts[2].find('\0')).c_str());
    return 0;
}
