// The PostScript job writer's folder: "config.dat" (printers and typefaces), an AFM metric
// file its typefaces name and a picture printed into the job with text in every variant.
// Input: config.dat, the metric file "m.afm" and the picture, cut at separator lines.
#include "fuzz_support.h"

#include "engine/base/ili.h"
#include "engine/image/img.h"
#include "engine/print/prt.h"

namespace {

// Pictures larger than this are refused by the writer's own cap; within it they would only
// make each run slow.
const long kPixelsMax = 1L << 22;

void printPicture(_Print* job, std::string& picture)
{
    if (picture.empty())
        return;
    FILE* in = fmemopen(&picture[0], picture.size(), "rb");
    if (!in)
        return;
    _Image* image = IMAGEnew(in, 2);
    fclose(in);
    if (!image)
        return;
    long w = IMAGEinqWidth(image), h = IMAGEinqHeight(image);
    if (w > 0 && h > 0 && w * h <= kPixelsMax) {
        for (char justification : {'l', 'c', 'r'})
            PRINTwriteImage(job, "", 36, 100, 400, image, (int)w, (int)h, justification);
    }
    IMAGEdestroy(image);
}

void writeJob(const char* printer, const std::string& text, std::string& picture)
{
    FILE* out = fopen("/dev/null", "w");
    if (!out)
        return;
    if (_Print* job = PRINTnew(out, fuzz::dir().c_str(), printer)) {
        int y = 72;
        for (const char* face : {"m", "times", "unknown"}) {
            for (char weight : {'m', 'b'}) {
                for (char slant : {'r', 'i'}) {
                    PRINTsetFont(job, face, "iso8859-1", weight, slant, 10);
                    int ascent = 0, descent = 0, width = 0;
                    PRINTtextExtent(job, text.data(), (int)text.size(), &ascent, &descent, &width);
                    PRINTdrawText(job, text.data(), (int)text.size(), 36, y);
                    y += 12;
                }
            }
        }
        PRINTsetFont(job, "m", "adobe-fontspecific", 'm', 'r', 0);
        PRINTdrawText(job, text.data(), (int)text.size(), 36, y);
        printPicture(job, picture);
        PRINTpageBreak(job);
        PRINTdrawLine(job, 0, 0, 600, 800);
        PRINTdestroy(job);
    }
    fclose(out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 65536)
        return 0;
    fuzz::quietEngine();
    std::vector<std::string> parts = fuzz::split(data, size, 3);
    fuzz::writeFile("config.dat", parts[0]);
    fuzz::writeFile("m.afm", parts[1]);
    std::string text = "Fuzz \xe9t\xe9 (x) \\ \x80\xff";
    for (const char* printer : {"lp", "landscape", static_cast<const char*>(nullptr)})
        writeJob(printer, text, parts[2]);
    _Ilist* list = ILISTnew(0, 1, nullptr, nullptr);
    PRINTlistSpoolersIn(fuzz::dir().c_str(), list);
    ILISTdestroy(list);
    char command[PRINT_COMMAND_MAX];
    for (const char* printer : {"lp", "a4", "", static_cast<const char*>(nullptr)})
        PRINTgetSpoolerCmdIn(fuzz::dir().c_str(), printer, command);
    return 0;
}
