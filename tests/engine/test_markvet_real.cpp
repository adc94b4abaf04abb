// The checker on real documents of the installed SGML packages: no errors, and its counts of
// elements and attributes by name equal those counted from the reference parser's output.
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
        // Refused declarations are errors of the run.
        EXPECT_EQ(run.status, refused ? 1 : 0);
        EXPECT_EQ(reports(run), refused) << source << "\n" << run.output;
        EXPECT_EQ(run.count("is not supported and is skipped"), refused) << source;
        Counts elements, attributes;
        reference(path, &elements, &attributes);
        EXPECT_FALSE(elements.empty());
        EXPECT_EQ(section(run, "Elements by name"), elements) << source;
        EXPECT_EQ(section(run, "Attributes by name"), attributes) << source;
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

// The linuxdoc DTD's short references are refused, so the documents are checked in the
// reference normaliser's form that spells every tag out.
TEST_F(MarkvetReal, LinuxdocDocuments)
{
    normalise = true;
    std::string dtd = "/usr/share/sgml/dtd/linuxdoc96.dtd";
    int refused = refusedDeclarations(readFile(dtd));
    ASSERT_GT(refused, 0);
    check("example", "/usr/share/doc/linuxdoc-tools/example/example.sgml.gz", dtd, refused);
    check("guide", "/usr/share/doc/linuxdoc-tools/guide.sgml.gz", dtd, refused);
}

} // namespace
