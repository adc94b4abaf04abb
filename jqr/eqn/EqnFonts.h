// TeX's own fonts for equations. TeX's math fonts number their characters in encodings of
// their own (a code that is "P" in an X font is a summation sign in TeX's extension font), so
// a DVI font that the data directory's font map names a Type 1 file for is drawn from that
// file with FreeType, in the font's built-in encoding: the DVI's character code picks the
// glyph TeX set. Fonts the map does not name are left to the toolkit's X fonts.
#ifndef VORDIX_JQR_EQNFONTS_H
#define VORDIX_JQR_EQNFONTS_H

#include <string>
#include <vector>
#pragma GCC visibility push(default)

class FontMap;
class Pdraw;
struct FT_LibraryRec_;
struct FT_FaceRec_;

class EqnFonts {
public:
    // The map is not kept beyond the object's life; it may be null (no Type 1 fonts).
    explicit EqnFonts(FontMap* map);
    ~EqnFonts();
    EqnFonts(const EqnFonts&) = delete;
    EqnFonts& operator=(const EqnFonts&) = delete;

    // Makes the DVI font of that name, at that many pixels to the em, the current one: true
    // when it is drawn from its Type 1 file, false when there is none (nothing is current).
    bool select(const char* name, double pixels);
    // Draws the current font's character with its origin at (x, y), or only measures
    // without a drawing context; the advance in pixels (0 for a code the font lacks).
    double draw(Pdraw* pdraw, int code, int x, int y);

private:
    struct Face {
        std::string name;
        FT_FaceRec_* face;
        std::vector<unsigned char> file;
    };
    FT_FaceRec_* _load(const char* name);

    FontMap* _map;
    FT_LibraryRec_* _library;
    std::vector<Face*> _faces;
    FT_FaceRec_* _current;
};

#pragma GCC visibility pop
#endif
