// A large real document for the benchmarks: the sections of the installed linuxdoc guide and
// example, every tag spelt out by the reference normaliser (osgmlnorm), repeated to a target
// size, with small helpers to run a peer program on it.
#pragma once
#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/ReadFile.h"
#include "support/Spawn.h"

namespace benchdoc {

// Runs a program with its output into a file (stdin from `in` when given), its complaints
// dropped; its exit status, -1 when it could not be run.
inline int run(const std::vector<std::string>& argv, const std::string& out,
               const std::string& in = "")
{
    SpawnStreams streams;
    streams.outputFile = out;
    streams.inputFile = in;
    streams.quietErrors = true;
    return runProgramStatus(argv, streams);
}

inline std::string slurp(const std::string& path)
{
    return readFile(path);
}

// The sections of one installed linuxdoc document, normalised; its head (up to the first
// section) into `head` when asked for. Empty when the document or the normaliser is missing.
inline std::string sections(const std::string& dir, const std::string& source, std::string* head)
{
    std::string plain = dir + "/plain.sgml", normal = dir + "/normal.sgml";
    if (run({"gzip", "-dc", source}, plain) != 0)
        return "";
    if (run({"osgmlnorm", "-d", plain}, normal) != 0)
        return "";
    std::string text = slurp(normal);
    size_t first = text.find("<SECT>"), end = text.rfind("</ARTICLE>");
    if (first == std::string::npos || end == std::string::npos || end < first)
        return "";
    if (head)
        *head = text.substr(0, first);
    return text.substr(first, end - first);
}

struct Document {
    std::string dir, path;
    size_t size = 0; // 0 when the documents are not installed
};

// Writes the document of about `target` bytes into a new folder under /tmp.
inline Document largeLinuxdoc(size_t target)
{
    Document made;
    char tmpl[] = "/tmp/benchdocXXXXXX";
    made.dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    std::string head;
    std::string body =
        sections(made.dir, "/usr/share/doc/linuxdoc-tools/guide.sgml.gz", &head) +
        sections(made.dir, "/usr/share/doc/linuxdoc-tools/example/example.sgml.gz", nullptr);
    if (body.empty())
        return made;
    std::string doc = head;
    while (doc.size() < target)
        doc += body;
    doc += "</ARTICLE>\n</LINUXDOC>\n";
    made.path = made.dir + "/large.sgml";
    std::ofstream(made.path) << doc;
    made.size = doc.size();
    return made;
}

} // namespace benchdoc
