// Books whose document type has no sheets of their own print with the default print sheet in
// the blocks they show in on the screen: base-passwd's HTML guide compiled as README says and
// the sample library's Translation Example, printed whole to a file and read back through
// Ghostscript, keep their title, authors and headings on lines of their own.
#include "qvmview_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "support/ReadFile.h"
#include "support/Spawn.h"

namespace default_print_test {

const char kUsersGuide[] = "/usr/share/doc/base-passwd/users-and-groups.html";

// The lines Ghostscript reads from a PostScript file, blanks squeezed to one.
std::vector<std::string> pageLines(const std::string& job)
{
    std::vector<std::string> lines;
    std::istringstream in(ghostscriptText(job));
    for (std::string line; std::getline(in, line);) {
        std::string kept;
        for (char c : line)
            if (!isspace((unsigned char)c) || (!kept.empty() && kept.back() != ' '))
                kept += isspace((unsigned char)c) ? ' ' : c;
        while (!kept.empty() && kept.back() == ' ')
            kept.pop_back();
        if (!kept.empty())
            lines.push_back(kept);
    }
    return lines;
}

class QvmDefaultPrintTest : public QvmViewTest {
protected:
    std::string dataDir() override { return dataDirForPrinting(); }
    // The whole book printed with the print sheet the view would use; its lines.
    std::vector<std::string> printedLines(QvmBookId book)
    {
        std::string job = dirs.file("book.ps");
        QVMsetOption(context, 0, job.c_str());
        QvmPrintId print = QVMnewPrintContext(book, "fulltext", nullptr);
        EXPECT_NE(print, nullptr);
        if (!print)
            return {};
        EXPECT_EQ(QVMprintElement(print, 1), 0);
        QVMdestroyPrintContext(print);
        QVMsetOption(context, 0, nullptr);
        return pageLines(job);
    }
    // Each text starts a line of its own and the line holds nothing after it.
    static void expectOwnLines(const std::vector<std::string>& lines,
                               const std::vector<std::string>& texts)
    {
        for (const std::string& text : texts) {
            bool alone = std::any_of(lines.begin(), lines.end(),
                                     [&](const std::string& line) { return line == text; });
            std::string all;
            for (const std::string& line : lines)
                all += line + "\n";
            EXPECT_TRUE(alone) << "\"" << text << "\" is not a line of its own in\n" << all;
        }
    }
};

TEST_F(QvmDefaultPrintTest, TheTranslationExamplePrintsItsHeadingsApart)
{
    QvmBookId book = QVMnewBook(context, VORDIX_BINARY_DIR "/samples/brevia/KWB_bookshelves/manuals",
                                "example-tr", nullptr, nullptr, 0);
    ASSERT_NE(book, nullptr);
    expectOwnLines(printedLines(book), {"Quick Example for Linuxdoctr DTD SGML source",
                                        "Introduction", "Tags introduced by the Linuxdoctr DTD"});
    QVMdestroyBook(book);
}

// The default sheets show the characters a document writes as SDATA entities ("&lt;" and
// "&gt;" in the LinuxDoc DTDs) as the sheets of known document types do: on paper, and in the
// sheets of the screen, the revealed element and the outline, which read the same part.
TEST_F(QvmDefaultPrintTest, TheTranslationExampleKeepsItsAngleBrackets)
{
    QvmBookId book = QVMnewBook(context, VORDIX_BINARY_DIR "/samples/brevia/KWB_bookshelves/manuals",
                                "example-tr", nullptr, nullptr, 0);
    ASSERT_NE(book, nullptr);
    std::vector<std::string> lines = printedLines(book);
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    EXPECT_NE(all.find("after <author> and <date> tags"), std::string::npos) << all;
    unsigned long lt = firstOfType(book, "#SDATA");
    ASSERT_NE(lt, 0u);
    for (const char* name : {"default.v", "default.pv", "default.rev", "default.tv"}) {
        std::string path = VORDIX_SOURCE_DIR "/data/jqr/config/C/styles/" + std::string(name);
        _Styles* sheet = STYLESnewFromFile(nullptr, path.c_str());
        ASSERT_NE(sheet, nullptr) << name;
        _StyleStruct* style = STYLESqueryStyle(sheet, nullptr, book->tree, lt);
        const char* before = style ? STYLESinqStringItem(style, STYLE_TEXT_BEFORE) : nullptr;
        EXPECT_STREQ(before, "<") << name;
        STYLESdestroy(sheet);
    }
    QVMdestroyBook(book);
}

TEST_F(QvmDefaultPrintTest, BasePasswdsHtmlGuidePrintsItsTitleAndAuthorsApart)
{
    if (access(kUsersGuide, R_OK) != 0)
        GTEST_SKIP() << "no " << kUsersGuide;
    std::string shelf = dirs.file("shelf");
    SpawnStreams quiet;
    quiet.quietErrors = true;
    ASSERT_EQ(runProgramStatus({VORDIX_BINARY_DIR "/bookc", "compile", "-t", "toc=div:10", shelf,
                                "users", kUsersGuide},
                               quiet),
              0);
    QvmBookId book = QVMnewBook(context, shelf.c_str(), "users", nullptr, nullptr, 0);
    ASSERT_NE(book, nullptr);
    expectOwnLines(printedLines(book),
                   {"Users and Groups in the Debian System", "Joey Hess", "Colin Watson"});
    QVMdestroyBook(book);
}

} // namespace default_print_test
