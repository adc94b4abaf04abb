// The checker on real documents of the installed SGML packages: no errors, and its counts of
// elements and attributes by name equal those counted from the reference parser's output.
#include <filesystem>
#include <map>
#include "markvet_fixture.h"

namespace {

typedef std::map<std::string, long> Counts;

class MarkvetReal : public MarkvetTest {
protected:
    void SetUp() override
    {
        MarkvetTest::SetUp();
        catalog.load("/etc/sgml/catalog");
    }

    // A collection whose entity folder maps every public identifier of the system's catalogues
    // (links with short names, as the map's paths are short), holding the document as a book.
    std::string book(const std::string& name, const std::string& source)
    {
        for (std::string d :
             std::vector<std::string> {"/lib", "/lib/ents", "/lib/books", "/lib/books/" + name}) {
            if (access((dir + d).c_str(), F_OK) != 0) {
                EXPECT_EQ(mkdir((dir + d).c_str(), 0755), 0);
            }
        }
        std::vector<std::pair<std::string, std::string>> ids(catalog.publicIds().begin(),
                                                             catalog.publicIds().end());
        // A shorter identifier first, so that it is not taken for the start of a longer one.
        std::stable_sort(ids.begin(), ids.end(), [](const auto& a, const auto& b) {
            return a.first.size() < b.first.size();
        });
        std::string map;
        for (size_t i = 0; i < ids.size(); i++) {
            std::string link = "p" + std::to_string(i);
            symlink(ids[i].second.c_str(), (dir + "/lib/ents/" + link).c_str());
            map += ids[i].first + " " + link + "\n";
        }
        write("lib/ents/map.txt", map);
        std::string path = dir + "/lib/books/" + name + "/" + name + ".sgm";
        bool packed = source.size() > 3 && source.compare(source.size() - 3, 3, ".gz") == 0;
        std::vector<std::string> copy = {packed ? "gzip" : "cat", packed ? "-dc" : "--", source};
        EXPECT_EQ(runProgramToFiles(copy, path, dir + "/copy.err"), 0);
        if (normalise) {
            std::string normal = dir + "/normal.sgml";
            EXPECT_EQ(runProgramToFiles({"osgmlnorm", "-d", path}, normal, dir + "/norm.err"), 0);
            EXPECT_EQ(rename(normal.c_str(), path.c_str()), 0);
        }
        return path;
    }

    // "(" lines by element name and "A" lines of specified or defaulted attributes by name.
    void reference(const std::string& path, Counts* elements, Counts* attributes)
    {
        std::string out = dir + "/esis.txt";
        ASSERT_EQ(runProgramToFiles({"onsgmls", path}, out, dir + "/esis.err"), 0)
            << readFile(dir + "/esis.err");
        std::istringstream lines(readFile(out));
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line[0] == '(')
                (*elements)[line.substr(1)]++;
            if (line.empty() || line[0] != 'A')
                continue;
            std::istringstream words(line.substr(1));
            std::string name, kind;
            words >> name >> kind;
            if (kind != "IMPLIED")
                (*attributes)[name]++;
        }
    }

    // The "   NAME   count" lines below a statistics heading.
    static Counts section(const MarkvetRun& run, const std::string& heading)
    {
        Counts counts;
        std::vector<std::string> lines = run.lines();
        auto at = std::find(lines.begin(), lines.end(), "* " + heading);
        if (at == lines.end())
            return counts;
        for (++at; at != lines.end() && at->compare(0, 3, "   ") == 0; ++at) {
            std::istringstream words(*at);
            std::string name, extra;
            long count = 0;
            if (!(words >> name >> count) || (words >> extra))
                break;
            counts[name] = count;
        }
        return counts;
    }

    static int reports(const MarkvetRun& run)
    {
        int n = 0;
        for (const auto& line : run.lines())
            n += line.compare(0, 4, "Tok ") == 0;
        return n;
    }

    void check(const std::string& name, const std::string& source, const std::string& dtd,
               int refused)
    {
        ASSERT_EQ(access(source.c_str(), R_OK), 0) << source << " (installed by scripts/setup)";
        std::string path = book(name, source);
        MarkvetRun run = markvet({"-quiet", "-statistics", "-countbyname", "-f", path, "-d", dtd});
        expectCounts(run, path, refused);
    }

    // The run's reports, one per refused declaration, and its counts, those of the reference
    // parser's output for the document's text in `plain`.
    void expectCounts(const MarkvetRun& run, const std::string& plain, int refused)
    {
        // Refused declarations are errors of the run.
        EXPECT_EQ(run.status, refused ? 1 : 0);
        EXPECT_EQ(reports(run), refused) << plain << "\n" << run.output;
        EXPECT_EQ(run.count("is not supported and is skipped"), refused) << plain;
        Counts elements, attributes;
        reference(plain, &elements, &attributes);
        EXPECT_FALSE(elements.empty());
        EXPECT_EQ(section(run, "Elements by name"), elements) << plain;
        EXPECT_EQ(section(run, "Attributes by name"), attributes) << plain;
    }

    SgmlCatalog catalog;
    bool normalise = false;
};

TEST_F(MarkvetReal, DocBookDocuments)
{
    struct {
        const char* name;
        const char* source;
        const char* publicId;
    } documents[] = {
        {"manpage", "/usr/share/doc/man-db/examples/manpage.example.sgml",
         "-//OASIS//DTD DocBook V4.1//EN"},
        {"docbk45", "/usr/share/doc/docbook/examples/docbk45.sgml",
         "-//OASIS//DTD DocBook V4.5//EN"},
    };
    for (const auto& d : documents) {
        std::string dtd = catalog.findPublic(d.publicId);
        ASSERT_FALSE(dtd.empty()) << d.publicId;
        check(d.name, d.source, dtd, 0);
    }
}

// The linuxdoc DTD's short references are not read, so the documents are checked in the
// reference normaliser's form that spells every tag out. A declaration is no use: the DTD's
// short-reference declarations concern only data that meets a short reference, which a
// normalised document holds none of, so the run is clean.
TEST_F(MarkvetReal, LinuxdocDocuments)
{
    normalise = true;
    std::string dtd = "/usr/share/sgml/dtd/linuxdoc96.dtd";
    ASSERT_GT(refusedDeclarations(readFile(dtd)), 0);
    check("example", "/usr/share/doc/linuxdoc-tools/example/example.sgml.gz", dtd, 0);
    check("guide", "/usr/share/doc/linuxdoc-tools/guide.sgml.gz", dtd, 0);
}

// Debian's DebianDoc manual checked straight from where Debian installs it, gzip-compressed,
// its DTD found through the catalogues: its null end tags and omitted tags raise nothing.
TEST_F(MarkvetReal, DebianDocManualStraightFromItsPackage)
{
    const std::string manual = "/usr/share/doc/menu/menu.sgml.gz";
    ASSERT_EQ(access(manual.c_str(), R_OK), 0) << manual << " (installed by scripts/setup)";
    MarkvetRun run = markvet({"-quiet", "-statistics", "-countbyname", "-f", manual});
    std::string plain = dir + "/menu.sgml";
    ASSERT_EQ(runProgramToFiles({"gzip", "-dc", manual}, plain, dir + "/gzip.err"), 0);
    expectCounts(run, plain, 0);
}

// An HTML guide Debian ships, whose document type declaration gives a web address as its
// system identifier: the DTD is found through its public identifier, and the guide reads clean.
TEST_F(MarkvetReal, HtmlGuideWhoseSystemIdentifierIsAWebAddress)
{
    const std::string guide = "/usr/share/doc/base-passwd/users-and-groups.html";
    ASSERT_EQ(access(guide.c_str(), R_OK), 0) << guide;
    ASSERT_NE(readFile(guide).find("\"http://www.w3.org/TR/html4/loose.dtd\""), std::string::npos);
    MarkvetRun run = markvet({"-quiet", "-statistics", "-countbyname", "-f", guide});
    expectCounts(run, guide, 0);
}

// An element the DTD does not declare, in man-db's DocBook example: reported once by its
// name, as the reference parser reports it, and the run has errors.
TEST_F(MarkvetReal, UndeclaredElementIsReported)
{
    std::string text = readFile("/usr/share/doc/man-db/examples/manpage.example.sgml");
    size_t para = text.find("<para>");
    ASSERT_NE(para, std::string::npos);
    text.insert(para + 6, "<bogus>x</bogus>");
    std::string path = write("bogus.sgml", text);
    std::string out = dir + "/esis.txt", err = dir + "/esis.err";
    EXPECT_NE(runProgramToFiles({"onsgmls", "-s", path}, out, err), 0);
    EXPECT_NE(readFile(err).find("element \"BOGUS\" undefined"), std::string::npos);
    MarkvetRun run = markvet({"-quiet", "-f", path});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.count("Element BOGUS is not declared"), 1) << run.output;
    EXPECT_EQ(reports(run), 1) << run.output;
}

// The sample libraries' book sources as the build compiled them (a book keeps its source as
// NAME.sgm in its folder), among them the help book and the glossary, whose DTDs lie in their
// declaration subsets: the checker takes every one without a word.
TEST_F(MarkvetReal, SampleBookSourcesPass)
{
    std::vector<std::string> sources;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(VORDIX_BINARY_DIR "/samples"))
        if (entry.path().extension() == ".sgm")
            sources.push_back(entry.path().string());
    std::string all;
    for (const std::string& s : sources)
        all += s.substr(s.rfind('/') + 1) + " ";
    for (const char* book : {"pubhelp.sgm", "glossary.sgm", "guide.sgm", "manpage.sgm"})
        EXPECT_NE(all.find(book), std::string::npos)
            << book << " (the sample libraries are built with the program): " << all;
    for (const std::string& source : sources) {
        MarkvetRun run = markvet({"-quiet", "-f", source});
        EXPECT_EQ(run.status, 0) << source << "\n" << run.output;
        EXPECT_EQ(run.output, "") << source;
    }
}

} // namespace
