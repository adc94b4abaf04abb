// Plain text files printed: a book whose paragraphs show the text file inline is printed
// with three stylesheets (left-justified, verbatim, centred in a narrow column), and the text
// is laid out once more as a free text in each style.
// Input: the text file, then book s (three big-endian 32-bit lengths, then its element
// directory, tag file, toc directory and data file), cut at a separator line.
#include "fuzz_support.h"

#include <fstream>

#include "book_walk.h"
#include "engine/book/et.h"
#include "engine/styles/styles.h"
#include "jqr/printer/Printer.h"

namespace {

// The inline text is shown by the elements the seed books have (P, D); the rest print their
// own text around it.
const char* const kSheets[] = {
    "<sheet><style name=\"#DEFAULT\"><font-family>times</><font-size>12</><line-spacing>14</>"
    "</style><style name=\"P\"><inline>text filename='t.txt'</><break-before>line</>"
    "<break-after>line</></style><style name=\"D\"><inline>text filename='t.txt'</></style>"
    "</sheet>\n",
    "<sheet><style name=\"#DEFAULT\"><font-family>courier</><font-size>10</><line-spacing>11</>"
    "<justification>verbatim</></style><style name=\"P\"><inline>text filename='t.txt'</>"
    "</style><style name=\"D\"><inline>text filename='t.txt'</></style></sheet>\n",
    "<sheet><style name=\"#DEFAULT\"><font-family>times</><font-size>30</><line-spacing>2</>"
    "<justification>center</><width>40</><left-indent>500</></style><style name=\"P\">"
    "<inline>text filename='t.txt'</></style><style name=\"D\"><inline>text filename='t.txt'</>"
    "</style></sheet>\n",
};

// The printer's folder: one printer and one typeface measured with the widths of a Debian
// metric file: its lines of the printable ASCII characters only, since each job reads the file
// anew and its 855 lines took most of an input's time; the text under test is what is printed.
void makePsDir()
{
    fuzz::writeFile("ps/config.dat", "lp 612 792 lp\nfont times iso8859-1 m,m,m,m Times-Roman,"
                                     "Times-Bold,Times-Italic,Times-BoldItalic\n");
    std::ifstream afm("/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.afm");
    std::string widths;
    for (std::string line; std::getline(afm, line);) {
        int code = line.compare(0, 2, "C ") == 0 ? atoi(line.c_str() + 2) : -1;
        if (code >= 32 && code <= 126)
            widths += line + "\n";
    }
    fuzz::writeFile("ps/m.afm", widths);
}

void printWith(_Et* book, const char* sheetText, std::string& text)
{
    std::string sheetPath = fuzz::writeFile("sheet.v", sheetText);
    _Styles* sheet = STYLESnewFromFile(nullptr, sheetPath.c_str());
    FILE* out = fopen("/dev/null", "w");
    if (sheet && out) {
        Printer printer(nullptr, out, (fuzz::dir() + "/ps").c_str(), "lp");
        if (printer.startJob() && printer.setRenderer(book, sheet)) {
            printer.printElement(ETgetRoot(book));
            printer.drawText(ETgetRoot(book),
                             STYLESqueryStyle(sheet, nullptr, book, ETgetRoot(book)), &text[0]);
        }
    }
    if (out)
        fclose(out);
    if (sheet)
        STYLESdestroy(sheet);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 32768)
        return 0;
    fuzz::quietEngine();
    static bool set = [] {
        makePsDir();
        fuzz::writeFile("books/s/jqr/.keep", "");
        return true;
    }();
    (void)set;
    std::vector<std::string> parts = fuzz::split(data, size, 2);
    fuzz::writeFile("books/s/figures/t.txt", parts[0]);
    if (!fuzz::putBook(fuzz::dir() + "/books/s/jqr/", "s",
                       reinterpret_cast<const uint8_t*>(parts[1].data()), parts[1].size()))
        return 0;
    _Et* book = ETnew(fuzz::dir().c_str(), "s");
    if (!book)
        return 0;
    std::string text = parts[0].substr(0, parts[0].find('\0'));
    for (const char* sheet : kSheets)
        printWith(book, sheet, text);
    ETdestroy(book);
    return 0;
}
