// README's steps for compiling a manual of one's own, run as written on a scratch copy of the
// sample library: afterwards every book of the changed shelf, the new manual among them, is
// offered for printing (its print sheets are listed, which File > Print... of the book frame
// needs), prints a section as PostScript with pages, and the media book prints its picture.
#include "qvmview_fixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <regex>

#include "engine/base/ili.h"
#include "jqr/qvm/qvm_print.h"
#include "support/ReadFile.h"
#include "support/Spawn.h"

namespace {

namespace fs = std::filesystem;

const char kManual[] = "<!DOCTYPE book PUBLIC \"-//OASIS//DTD DocBook V4.5//EN\">\n"
                       "<book><title>Frob Manual</title>\n"
                       "<chapter><title>Installing Frob</title>\n"
                       "<para>How to install frob before you configure it.</para>\n"
                       "<figure><title>The frob</title><graphic fileref=\"frobpic.gif\">"
                       "</figure>\n"
                       "<sect1><title>Configuring Frob</title>\n"
                       "<para>Configure frob with its settings file.</para></sect1>\n"
                       "</chapter></book>\n";

// The indented command block that follows "from the top of the clone:" in README.
std::string readmeSteps()
{
    std::istringstream readme(readFile(VORDIX_SOURCE_DIR "/README.md"));
    std::string line, steps;
    bool inside = false, started = false;
    while (std::getline(readme, line)) {
        if (!inside) {
            inside = line.size() >= 6 && line.compare(line.size() - 6, 6, "clone:") == 0;
            continue;
        }
        if (line.empty() && !started)
            continue;
        if (line.compare(0, 4, "    ") != 0)
            break;
        started = true;
        steps += line.substr(4) + "\n";
    }
    return steps;
}

// The PostScript's page count from its trailer or header comment; -1 without one.
int pages(const std::string& ps)
{
    std::smatch match;
    std::regex count("%%Pages: *([0-9]+)");
    int found = -1;
    for (auto it = std::sregex_iterator(ps.begin(), ps.end(), count); it != std::sregex_iterator();
         ++it)
        found = std::max(found, atoi((*it)[1].str().c_str()));
    return found;
}

class OwnManualTest : public QvmViewTest {
protected:
    std::string dataDir() override { return dataDirForPrinting(); }

    // A clone's top as README's steps see it: the quick start's tree with its tools and a copy
    // of its sample library, the sources' data and scripts, and a stand-in cmake (the tools are
    // built already).
    std::string scratchClone()
    {
        std::string clone = dirs.file("clone");
        std::string run = clone + "/build-run";
        fs::create_directories(run + "/samples");
        for (const char* tool : {"bookc", "idxquery", "markvet"})
            fs::create_symlink(std::string(VORDIX_BINARY_DIR "/") + tool, run + "/" + tool);
        fs::copy(VORDIX_BINARY_DIR "/samples/brevia", run + "/samples/brevia",
                 fs::copy_options::recursive);
        fs::create_directory_symlink(VORDIX_SOURCE_DIR "/data", clone + "/data");
        fs::create_directory_symlink(VORDIX_SOURCE_DIR "/scripts", clone + "/scripts");
        std::string bin = dirs.file("bin");
        fs::create_directories(bin);
        std::ofstream(bin + "/cmake") << "#!/bin/sh\nexit 0\n";
        chmod((bin + "/cmake").c_str(), 0755);
        fs::create_directories(dirs.file("home/frob"));
        std::ofstream(dirs.file("home/frob/frob.sgml")) << kManual;
        if (!runProgram({"convert", "-size", "60x40", "gradient:navy-yellow", "GIF87:" + dirs.file("home/frob/frobpic.gif")}))
            return "";
        return clone;
    }

    // Prints the book's first section (or its root) with its first listed print sheet to a
    // file; the PostScript.
    std::string printSection(QvmBookId book, const std::string& sheet, const std::string& out)
    {
        QVMsetOption(context, 0, out.c_str());
        QvmPrintId print = QVMnewPrintContext(book, sheet.c_str(), nullptr);
        EXPECT_NE(print, nullptr);
        if (!print)
            return "";
        unsigned long section = 0;
        for (const char* tag : {"sect1", "refsect1", "sect", "chapter"})
            if (!section)
                section = firstOfType(book, tag);
        EXPECT_EQ(QVMprintElement(print, section ? section : 1), 0);
        QVMdestroyPrintContext(print);
        return readFile(out);
    }

    // The manual's figure is found where the viewer looks for it, prints, and is not listed
    // as missing; without its file, the compiler lists it.
    void expectFigureOpensAndPrints(QvmBookId book, const std::string& shelf)
    {
        unsigned long graphic = firstOfType(book, "graphic");
        ASSERT_NE(graphic, 0u);
        char path[PATH_MAX];
        ASSERT_NE(QVMfigureFile(book, graphic, "frobpic.gif", path, sizeof path), 0);
        EXPECT_EQ(std::string(path), shelf + "/books/frob/figures/frobpic.gif");
        EXPECT_TRUE(runProgram({"identify", path}));
        std::string out = dirs.file("frobpic.ps");
        QVMsetOption(context, 0, out.c_str());
        QvmPrintId print = QVMnewPrintContext(book, "fulltext.pv", nullptr);
        ASSERT_NE(print, nullptr);
        EXPECT_EQ(QVMprintGraphicImage(print, path, 0), 0);
        QVMdestroyPrintContext(print);
        EXPECT_GT(pages(readFile(out)), 0);

        std::string listed;
        EXPECT_TRUE(runProgram({VORDIX_BINARY_DIR "/bookc", "figures", shelf, "frob"}, &listed));
        EXPECT_EQ(listed, "");
        fs::rename(path, dirs.file("away.gif"));
        SpawnStreams streams;
        streams.outputFile = dirs.file("figures.out");
        streams.quietErrors = true;
        EXPECT_EQ(runProgramStatus({VORDIX_BINARY_DIR "/bookc", "figures", shelf, "frob"}, streams),
                  1);
        EXPECT_EQ(readFile(dirs.file("figures.out")), "frobpic.gif\n");
        fs::rename(dirs.file("away.gif"), path);
    }
};

TEST_F(OwnManualTest, EveryBookOfTheShelfStillPrintsAfterReadmesSteps)
{
    std::string steps = readmeSteps();
    ASSERT_NE(steps.find("sample-styles"), std::string::npos) << steps;
    std::string clone = scratchClone();
    ASSERT_FALSE(clone.empty());
    std::string path = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
    std::string script = dirs.file("steps.sh");
    std::ofstream(script) << "cd '" << clone << "'\nexport HOME='" << dirs.file("home")
                          << "' PATH='" << dirs.file("bin") << ":" << path << "'\nset -e\n"
                          << steps;
    SpawnStreams streams;
    streams.outputFile = dirs.file("steps.out");
    streams.errorFile = dirs.file("steps.err");
    ASSERT_EQ(runProgramStatus({"bash", script}, streams), 0)
        << steps << readFile(dirs.file("steps.err"));

    std::string shelf = clone + "/build-run/samples/brevia/KWB_bookshelves/manuals";
    std::vector<std::string> names;
    std::istringstream list(readFile(shelf + "/booklist.txt"));
    std::regex bookName("<BOOK name=([^ >]+)");
    std::smatch match;
    for (std::string line; std::getline(list, line);)
        if (std::regex_search(line, match, bookName))
            names.push_back(match[1]);
    ASSERT_NE(std::find(names.begin(), names.end(), "frob"), names.end());
    ASSERT_NE(std::find(names.begin(), names.end(), "media"), names.end());

    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        QvmBookId book = QVMnewBook(context, shelf.c_str(), name.c_str(), nullptr, nullptr, 0);
        ASSERT_NE(book, nullptr);
        _Ilist* sheets[3] = {ILISTnew(0, 1, nullptr, nullptr), ILISTnew(0, 1, nullptr, nullptr),
                             ILISTnew(0, 1, nullptr, nullptr)};
        _QVMloadBookMenus(book, sheets[0], sheets[1], sheets[2]);
        std::string sheet;
        ILISTstartSequence(sheets[2], 1);
        char* first = nullptr;
        if (ILISTnextSequence(sheets[2], &first, nullptr))
            sheet = first;
        for (_Ilist* l : sheets)
            ILISTdestroy(l);
        EXPECT_FALSE(sheet.empty()) << "no print sheet: File > Print... is not offered";
        if (!sheet.empty()) {
            std::string ps = printSection(book, sheet, dirs.file(name + ".ps"));
            EXPECT_GT(pages(ps), 0) << ps.substr(0, 400);
            EXPECT_NE(ps.find("showpage"), std::string::npos);
        }
        if (name == "frob")
            expectFigureOpensAndPrints(book, shelf);
        if (name == "media") {
            // The figure a reader prints from the picture's window: the media windows print
            // with the book's sheet "fulltext.pv".
            std::string out = dirs.file("picture.ps");
            QVMsetOption(context, 0, out.c_str());
            QvmPrintId print = QVMnewPrintContext(book, "fulltext.pv", nullptr);
            ASSERT_NE(print, nullptr);
            EXPECT_EQ(QVMprintGraphicImage(
                          print, (shelf + "/books/media/figures/penguin.gif").c_str(), 0),
                      0);
            QVMdestroyPrintContext(print);
            std::string ps = readFile(out);
            EXPECT_GT(pages(ps), 0) << ps.substr(0, 400);
        }
        QVMdestroyBook(book);
    }
}

} // namespace
