// Print jobs written into memory and looked at as Ghostscript sees them: rendered without
// error, the text with the positions it lands at, the gray page bitmap.
#ifndef VORDIX_TESTS_ENGINE_PRINT_SUPPORT_H
#define VORDIX_TESTS_ENGINE_PRINT_SUPPORT_H

#include <gtest/gtest.h>
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/print/prt.h"
#include "support/ReadFile.h"
#include "support/Spawn.h"
#include "support/TempDir.h"
#include "vordix_build_paths.h"

// The PostScript folder the build stages: our config.dat beside the URW metric files.
inline std::string builtPsDir()
{
    return VORDIX_BINARY_DIR "/data/jqr/ps";
}

// Runs a job from PRINTnew to PRINTdestroy; the PostScript it wrote.
inline std::string writeJob(const std::function<void(_Print*)>& draw, const char* printer = "lp",
                            const std::string& psDir = builtPsDir())
{
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    _Print* job = PRINTnew(out, psDir.c_str(), printer);
    if (job) {
        draw(job);
        PRINTdestroy(job);
    }
    fclose(out);
    std::string ps(text, size);
    free(text);
    return ps;
}

// Ghostscript's arguments for a page of the given size, safe mode.
inline std::vector<std::string> gsArgs(const std::string& device, const std::string& output,
                                       int width = 612, int height = 792)
{
    return {"gs",
            "-q",
            "-dSAFER",
            "-dBATCH",
            "-dNOPAUSE",
            "-sDEVICE=" + device,
            "-dDEVICEWIDTHPOINTS=" + std::to_string(width),
            "-dDEVICEHEIGHTPOINTS=" + std::to_string(height),
            "-dFIXEDMEDIA",
            "-sOutputFile=" + output};
}

// True when Ghostscript renders every page of the job to gray PNG files without an error.
inline bool rendersCleanly(const std::string& ps)
{
    TempDir dir;
    std::string in = dir.write("job.ps", ps), out;
    std::vector<std::string> args = gsArgs("pnggray", dir.file("page%d.png"));
    args.push_back(in);
    return runProgram(args, &out) && out.find("Error") == std::string::npos;
}

struct PlacedText {
    std::string text;
    int x, y; // left end and baseline, points from the top-left corner
    std::string font;
    double size;
};

// A character as txtwrite writes it: itself, a named entity or "&#xHEX;", in UTF-8.
inline std::string unescape(const std::string& c)
{
    if (c == "&quot;")
        return "\"";
    if (c == "&amp;")
        return "&";
    if (c == "&lt;")
        return "<";
    if (c == "&gt;")
        return ">";
    if (c.compare(0, 3, "&#x") != 0)
        return c;
    unsigned long code = std::stoul(c.substr(3), nullptr, 16);
    std::string out;
    if (code < 0x80)
        out += (char)code;
    else if (code < 0x800) {
        out += (char)(0xc0 | (code >> 6));
        out += (char)(0x80 | (code & 0x3f));
    } else {
        out += (char)(0xe0 | (code >> 12));
        out += (char)(0x80 | ((code >> 6) & 0x3f));
        out += (char)(0x80 | (code & 0x3f));
    }
    return out;
}

// The text runs of every page, as Ghostscript's text extraction places them.
inline std::vector<PlacedText> placedText(const std::string& ps)
{
    TempDir dir;
    std::string in = dir.write("job.ps", ps), out;
    std::vector<std::string> args = gsArgs("txtwrite", "-");
    args.push_back("-dTextFormat=0");
    args.push_back(in);
    runProgram(args, &out);
    std::vector<PlacedText> runs;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        int x, y;
        char font[128];
        double size;
        if (sscanf(line.c_str(), "<span bbox=\"%d %d %*d %*d\" font=\"%127[^\"]\" size=\"%lf\">",
                   &x, &y, font, &size) == 4) {
            runs.push_back({"", x, y, font, size});
            continue;
        }
        size_t c = line.find(" c=\""), end = line.rfind("\"/>");
        if (!runs.empty() && line.compare(0, 5, "<char") == 0 && c != std::string::npos &&
            end != std::string::npos && end > c + 4)
            runs.back().text += unescape(line.substr(c + 4, end - c - 4));
    }
    return runs;
}

// The first page as 8-bit gray pixels at 72 dots per inch (one pixel a point), row by row
// from the top.
struct GrayPage {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    int at(int x, int y) const { return pixels[(size_t)y * width + x]; }
    // Dark pixels (below 128) inside the rectangle.
    int dark(int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                n += at(x, y) < 128;
        return n;
    }
    // The smallest rectangle holding the dark pixels of the rows from y0 to y1 (excluded),
    // as left, top, right, bottom (inclusive); right is -1 when there are none.
    struct Box {
        int left, top, right, bottom;
    };
    Box inkBox(int y0 = 0, int y1 = -1) const
    {
        Box box {width, height, -1, -1};
        for (int y = std::max(y0, 0); y < (y1 < 0 ? height : std::min(y1, height)); y++)
            for (int x = 0; x < width; x++)
                if (at(x, y) < 128) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                }
        return box;
    }
};

// Whether a page's ink lies inside margins of `side` points at the left and right and
// `topBottom` above and below; the failure says where it runs out.
inline ::testing::AssertionResult inkInsideMargins(const GrayPage& page, int side, int topBottom)
{
    GrayPage::Box ink = page.inkBox();
    if (ink.left >= side && ink.right < page.width - side && ink.top >= topBottom &&
        ink.bottom < page.height - topBottom)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "ink at " << ink.left << "," << ink.top << " to " << ink.right << "," << ink.bottom
           << " on a page of " << page.width << "x" << page.height << " with margins " << side
           << " and " << topBottom;
}

// The first page (or the one numbered) on paper of the given size in points (a landscape job
// turns its own page), at one pixel a point or at the dots an inch given.
inline GrayPage renderGray(const std::string& ps, int paperWidth = 612, int paperHeight = 792,
                           int number = 1, int dotsPerInch = 72)
{
    TempDir dir;
    std::string in = dir.write("job.ps", ps);
    std::vector<std::string> args = gsArgs("pgmraw", dir.file("page.pgm"), paperWidth, paperHeight);
    args.push_back("-r" + std::to_string(dotsPerInch));
    args.push_back("-dFirstPage=" + std::to_string(number));
    args.push_back("-dLastPage=" + std::to_string(number));
    args.push_back(in);
    GrayPage page;
    if (!runProgram(args))
        return page;
    std::string pgm = readFile(dir.file("page.pgm"));
    // The header: "P5", width, height, maxval, with "#" comments between; one blank after.
    size_t at = 0;
    std::vector<long> fields;
    while (fields.size() < 3 && at < pgm.size()) {
        if (pgm[at] == '#')
            at = pgm.find('\n', at);
        else if (isdigit((unsigned char)pgm[at])) {
            size_t end = pgm.find_first_not_of("0123456789", at);
            fields.push_back(std::stol(pgm.substr(at, end - at)));
            at = end;
            continue;
        } else if (pgm[at] == 'P') {
            at += 2;
            continue;
        }
        if (at != std::string::npos)
            at++;
    }
    if (fields.size() < 3 || at >= pgm.size())
        return page;
    page.width = (int)fields[0];
    page.height = (int)fields[1];
    page.pixels.assign(pgm.begin() + (long)at + 1, pgm.end());
    if (page.pixels.size() < (size_t)page.width * page.height)
        page = GrayPage();
    return page;
}

// The luminance of each pixel of a picture file (0.299 red, 0.587 green, 0.114 blue), top row
// first, as ImageMagick reads the file; empty when it cannot.
inline std::vector<unsigned char> fileGreys(const std::string& path, int* width, int* height)
{
    std::string ppm;
    std::vector<unsigned char> greys;
    if (!runProgram({"convert", path, "-depth", "8", "ppm:-"}, &ppm))
        return greys;
    int maxval = 0, used = 0;
    if (sscanf(ppm.c_str(), "P6 %d %d %d%n", width, height, &maxval, &used) != 3 ||
        maxval != 255 || ppm.size() < (size_t)used + 1 + (size_t)*width * *height * 3)
        return greys;
    const unsigned char* p = (const unsigned char*)ppm.data() + used + 1;
    for (long i = 0; i < (long)*width * *height; i++, p += 3)
        greys.push_back((unsigned char)((299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000));
    return greys;
}

// How close a picture of a job prints to the greys it should have. The job's raster of
// width x height pixels is found by its placement lines, its page rendered by Ghostscript at
// three dots a point, and the centre of each pixel compared with `expected` (a grey a pixel,
// top row first), in steps of the 15 between black and white that the job prints.
struct PrintedGreys {
    bool found = false;
    double meanSteps = 0; // the mean difference
    double withinOneStep = 0; // the share of pixels at most one step off
};

inline PrintedGreys printedGreys(const std::string& ps, int width, int height,
                                 const std::vector<unsigned char>& expected, int paperWidth = 612,
                                 int paperHeight = 792)
{
    PrintedGreys result;
    // "x y translate", "drawWidth drawHeight scale", "width height 4" open the raster.
    std::string header = "\n" + std::to_string(width) + " " + std::to_string(height) + " 4\n";
    size_t at = ps.find(header);
    if (at == std::string::npos || expected.size() != (size_t)width * height)
        return result;
    size_t scaleLine = ps.rfind('\n', at - 1), translateLine = ps.rfind('\n', scaleLine - 1);
    int x = 0, y = 0, drawWidth = 0, drawHeight = 0;
    if (sscanf(ps.c_str() + translateLine, "%d %d translate %d %d scale", &x, &y, &drawWidth,
               &drawHeight) != 4)
        return result;
    int page = 0;
    for (size_t p = ps.find("%%Page: "); p != std::string::npos && p < at;
         p = ps.find("%%Page: ", p + 1))
        page++;
    const int dots = 3;
    GrayPage rendered = renderGray(ps, paperWidth, paperHeight, std::max(page, 1), 72 * dots);
    double total = 0;
    size_t close = 0;
    for (int row = 0; row < height; row++)
        for (int column = 0; column < width; column++) {
            double px = x + (column + 0.5) * drawWidth / width;
            double fromBottom = y + (1 - (row + 0.5) / height) * drawHeight;
            int dx = (int)(px * dots), dy = (int)((paperHeight - fromBottom) * dots);
            if (dx < 0 || dy < 0 || dx >= rendered.width || dy >= rendered.height)
                return result;
            double steps =
                std::abs(rendered.at(dx, dy) - expected[(size_t)row * width + column]) / 17.0;
            total += steps;
            close += steps <= 1.0;
        }
    result.found = true;
    result.meanSteps = total / ((double)width * height);
    result.withinOneStep = (double)close / ((double)width * height);
    return result;
}

// The number of times a line occurs in the job.
inline int countLines(const std::string& ps, const std::string& line)
{
    int n = 0;
    std::istringstream lines(ps);
    std::string l;
    while (std::getline(lines, l))
        n += l == line;
    return n;
}

#endif
