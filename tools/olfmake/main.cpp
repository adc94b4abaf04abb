// olfmake: writes a stroke-font file (.fnt) from a Hershey glyph file (.jhf).
//
//   olfmake [-f first-code] input.jhf output.fnt
//
// Glyph i of the input becomes character code first-code + i (32 by default: the ASCII fonts
// list the printable characters in order). Hershey coordinates are offsets from the glyph's
// centre with y downwards and the baseline at 9; a design unit here is a tenth of a Hershey
// unit, x from the glyph's left edge, y upwards from the baseline, 204 units to the size: at
// the stroke library's working size (0.7 of the size asked for) capitals, 21 Hershey units
// high, then stand 0.72 of the size, as in the PostScript and X fonts that draw the same text
// in print and on screen.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "engine/image/olf_private.h"
#include "platform/ostrel/readdoor.h"

namespace {

const int DESIGN_UNITS = 204;
const int HERSHEY_BASELINE = 9;
const int UNIT = 10;
// Bytes of a glyph file read.
const size_t GLYPH_FILE_MAX = 16 << 20;

struct Glyph {
    int left = 0, right = 0;
    std::vector<uint16_t> words;
};

// Reads one glyph record: a 5-column number, a 3-column vertex count (the bounds pair
// included), then that many coordinate pairs, possibly wrapped over several lines.
bool readGlyph(FILE* in, Glyph& glyph)
{
    char line[512];
    std::string text;
    if (!fgets(line, sizeof line, in))
        return false;
    text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (text.size() < 10)
        return false;
    int vertices = atoi(text.substr(5, 3).c_str());
    std::string pairs = text.substr(8);
    while ((int)pairs.size() < 2 * vertices && fgets(line, sizeof line, in)) {
        std::string more = line;
        while (!more.empty() && (more.back() == '\n' || more.back() == '\r'))
            more.pop_back();
        pairs += more;
    }
    if ((int)pairs.size() < 2 * vertices || vertices < 1)
        return false;
    glyph.left = pairs[0] - 'R';
    glyph.right = pairs[1] - 'R';
    bool penUp = true;
    for (int v = 1; v < vertices; v++) {
        char cx = pairs[2 * v], cy = pairs[2 * v + 1];
        if (cx == ' ' && cy == 'R') {
            penUp = true;
            continue;
        }
        int x = (cx - 'R' - glyph.left) * UNIT;
        int y = (HERSHEY_BASELINE - (cy - 'R')) * UNIT;
        glyph.words.push_back(penUp ? OLF_MOVE : OLF_DRAW);
        glyph.words.push_back((uint16_t)(int16_t)x);
        glyph.words.push_back((uint16_t)(int16_t)y);
        penUp = false;
    }
    return true;
}

const char kUsage[] =
    "usage: olfmake [-f first-code] input.jhf output.fnt\n"
    "Writes the stroke font output.fnt from the Hershey glyphs of input.jhf, the\n"
    "first of them at character code first-code (default 32).\n";

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (!strcmp(argv[1], "--help") || !strcmp(argv[1], "-h"))) {
        fputs(kUsage, stdout);
        return 0;
    }
    int first = 32;
    int arg = 1;
    if (argc > 2 && strcmp(argv[1], "-f") == 0) {
        first = atoi(argv[2]);
        arg = 3;
    }
    if (arg < argc && argv[arg][0] == '-') {
        fprintf(stderr, "olfmake: unknown option %s\n%s", argv[arg], kUsage);
        return 2;
    }
    if (argc - arg != 2) {
        fprintf(stderr, "olfmake: expected an input and an output file\n%s", kUsage);
        return 2;
    }
    // A glyph file is some hundreds of kilobytes: a pipe, or a file of gigabytes, is refused at
    // once with the reason, not waited on or read through.
    std::string why;
    FILE* in = RDcheckWhole(argv[arg], GLYPH_FILE_MAX, &why) ? RDfopen(argv[arg], &why) : nullptr;
    if (!in) {
        fprintf(stderr, "olfmake: %s\n", why.c_str());
        return 1;
    }
    std::vector<Glyph> glyphs;
    Glyph glyph;
    while ((int)glyphs.size() + first < 256 && readGlyph(in, glyph)) {
        glyphs.push_back(glyph);
        glyph = Glyph();
    }
    fclose(in);
    std::vector<uint16_t> words;
    std::vector<OGlyph> records;
    for (size_t i = 0; i < glyphs.size(); i++) {
        records.push_back(OGlyph {(uint8_t)(first + i),
                                  (int16_t)((glyphs[i].right - glyphs[i].left) * UNIT), 0,
                                  (int32_t)words.size()});
        words.insert(words.end(), glyphs[i].words.begin(), glyphs[i].words.end());
    }
    if (records.empty() || words.size() > 32767) {
        fprintf(stderr, "olfmake: %s: no glyphs, or too many strokes for one font\n", argv[arg]);
        return 1;
    }
    OFont font {};
    font.header[0] = (int16_t)words.size();
    font.header[1] = (int16_t)records.size();
    font.header[OLF_DESIGN_UNITS] = DESIGN_UNITS;
    font.strokeWords = words.data();
    font.glyphs = records.data();
    // Written through a temporary name, so a failed run leaves no half font behind.
    std::string temporary = std::string(argv[arg + 1]) + ".tmp";
    FILE* out = fopen(temporary.c_str(), "wb");
    if (!out) {
        perror(temporary.c_str());
        return 1;
    }
    OFontWrite(&font, out);
    if (fclose(out) != 0 || rename(temporary.c_str(), argv[arg + 1]) != 0) {
        perror(argv[arg + 1]);
        remove(temporary.c_str());
        return 1;
    }
    return 0;
}
