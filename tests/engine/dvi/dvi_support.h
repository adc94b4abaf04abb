// DVI material for the tests: files typeset by Debian's TeX, dvitype's account of them, and
// small documents put together byte by byte for the cases TeX never writes.
#ifndef VORDIX_TESTS_JQR_DVI_SUPPORT_H
#define VORDIX_TESTS_JQR_DVI_SUPPORT_H

#include <stdint.h>
#include <stdlib.h>

#include <stdio.h>
#include <sstream>
#include <string>
#include <vector>

#include "support/Spawn.h"
#include "support/TempDir.h"

// Typesets a plain TeX body that ships one box (\shipout) into DIR/name.dvi; the path, or
// empty when TeX made none.
inline std::string typeset(const TempDir& dir, const std::string& name, const std::string& body)
{
    dir.write(name + ".tex", "\\hoffset=0pt\\voffset=0pt\n" + body + "\n\\end\n");
    runProgramToFiles({"tex", "-interaction=nonstopmode", "-output-directory=" + dir.path(),
                       dir.file(name + ".tex")},
                      "/dev/null", "/dev/null");
    std::string dvi = dir.file(name + ".dvi");
    return access(dvi.c_str(), F_OK) == 0 ? dvi : std::string();
}

// One drawing event as dvitype reports it: positions in DVI units.
struct TypeEvent {
    enum Kind { Char, Rule, Font } kind = Char;
    bool set = false; // set (moves) rather than put
    long code = 0; // characters
    long h = 0, v = 0; // where it is drawn
    long advance = 0; // characters: the width dvitype takes from the font metrics
    long width = 0, height = 0; // rules
    std::string name; // fonts
    int page = 0; // from 1
};

struct TypeReport {
    std::vector<TypeEvent> events;
    std::vector<std::pair<std::string, long>> fontSizes; // name, size in DVI units
};

// "h:=A+D=B" (or v:=) in a dvitype line: A and B; false when the line has none.
inline bool movedTo(const std::string& line, const char* which, long* from, long* to)
{
    size_t at = line.find(which);
    long delta;
    char sign;
    return at != std::string::npos &&
           sscanf(line.c_str() + at + 3, "%ld%c%ld=%ld", from, &sign, &delta, to) == 4;
}

// dvitype -output-level=4, read back: every character, rule and font selection with the
// position the DVI program puts it at.
inline TypeReport dvitype(const std::string& dvi)
{
    std::string out;
    runProgram({"dvitype", "-output-level=4", dvi}, &out);
    TypeReport report;
    std::istringstream lines(out);
    std::string line, previous;
    long h = 0, v = 0, from, to;
    int page = 0;
    while (std::getline(lines, line)) {
        // "Font 50: cmr10 scaled 2000---loaded at size 1310720 DVI units"
        long size;
        size_t loaded = line.find("---loaded at size "), named = line.find(": ");
        if (line.compare(0, 5, "Font ") == 0 && loaded != std::string::npos && named < loaded &&
            sscanf(line.c_str() + loaded, "---loaded at size %ld", &size) == 1) {
            std::string name = line.substr(named + 2, loaded - named - 2);
            report.fontSizes.push_back({name.substr(0, name.find(' ')), size});
        }
        long restoredH, restoredV;
        if (previous.find(": pop") != std::string::npos &&
            sscanf(line.c_str(), "level %*d:(h=%ld,v=%ld", &restoredH, &restoredV) == 2) {
            h = restoredH;
            v = restoredV;
        }
        previous = line;
        if (line.find("beginning of page") != std::string::npos) {
            h = v = 0;
            page++;
        }
        // "NNN: opNN rest": the opcode's name, its number part and the rest.
        size_t colon = line.find(": ");
        if (colon == std::string::npos || line.find_first_not_of("0123456789") != colon)
            continue;
        size_t opEnd = line.find_first_not_of("abcdefghijklmnopqrstuvwxyz", colon + 2);
        size_t numEnd = line.find_first_not_of("0123456789", opEnd);
        std::string op = line.substr(colon + 2, opEnd - colon - 2);
        std::string number =
            line.substr(opEnd, numEnd == std::string::npos ? std::string::npos : numEnd - opEnd);
        std::string rest =
            numEnd == std::string::npos ? "" : line.substr(numEnd + (line[numEnd] == ' '));
        TypeEvent e;
        e.kind = TypeEvent::Char;
        e.h = h;
        e.v = v;
        e.page = page;
        long height, width;
        if (op == "setchar" || ((op == "set" || op == "put") && !number.empty())) {
            e.set = op != "put";
            e.code = op == "setchar" ? std::stol(number) : std::stol(rest);
            if (movedTo(rest, "h:=", &from, &to))
                e.advance = to - e.h;
            report.events.push_back(e);
        } else if ((op == "setrule" || op == "putrule") &&
                   sscanf(rest.c_str(), "height %ld, width %ld", &height, &width) == 2) {
            e.kind = TypeEvent::Rule;
            e.set = op == "setrule";
            e.height = height;
            e.width = width;
            report.events.push_back(e);
        } else if ((op == "fntnum" || op == "fnt") &&
                   rest.find("current font is ") != std::string::npos) {
            e.kind = TypeEvent::Font;
            e.name = rest.substr(rest.find("current font is ") + 16);
            e.name = e.name.substr(0, e.name.find_last_not_of(' ') + 1);
            report.events.push_back(e);
        }
        if (movedTo(rest, "h:=", &from, &to))
            h = to;
        if (movedTo(rest, "v:=", &from, &to))
            v = to;
    }
    return report;
}

// A DVI document put together by hand: one page of the given commands, the usual units
// (65536 per point), the given fonts defined in the page and the postamble.
class DviBytes {
public:
    DviBytes& byte(int b)
    {
        page_.push_back((char)b);
        return *this;
    }
    DviBytes& num(long value, int n)
    {
        for (int i = n - 1; i >= 0; i--)
            page_.push_back((char)((value >> (8 * i)) & 0xff));
        return *this;
    }
    // fnt_def1 with a design size of `points`.
    static std::string fontDef(int number, const std::string& name, int points)
    {
        DviBytes d;
        d.byte(243).num(number, 1).num(0, 4).num(points * 65536L, 4).num(points * 65536L, 4);
        d.byte(0).byte((int)name.size());
        return d.page_ + name;
    }
    DviBytes& text(const std::string& bytes)
    {
        page_ += bytes;
        return *this;
    }

    long numerator = 25400000, denominator = 473628672, magnification = 1000;
    int maxStack = 10;
    int trailing = 4;
    std::string postFonts; // definitions repeated in the postamble

    std::string build() const
    {
        DviBytes d;
        d.byte(247).byte(2).num(numerator, 4).num(denominator, 4).num(magnification, 4).byte(0);
        long bop = (long)d.page_.size();
        d.byte(139);
        for (int i = 0; i < 10; i++)
            d.num(i == 0 ? 3 * 65536 : 0, 4);
        d.num(-1, 4);
        d.text(page_).byte(140);
        long post = (long)d.page_.size();
        d.byte(248).num(bop, 4).num(numerator, 4).num(denominator, 4).num(magnification, 4);
        d.num(20 * 65536, 4).num(100 * 65536, 4).num(maxStack, 2).num(1, 2);
        d.text(postFonts).byte(249).num(post, 4).byte(2);
        for (int i = 0; i < trailing; i++)
            d.byte(223);
        return d.page_;
    }

private:
    std::string page_;
};

#endif
