#include "jqr/eqn/EqnFonts.h"

#include <fcntl.h>
#include <math.h>
#include <X11/Xlib.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/base/os.h"
#include "jqr/fontmap/FontMap.h"
#include "jqr/pdraw/Pdraw.h"

namespace {

// TeX's Type 1 fonts are some 30 KB each; a larger file named by the map is not read.
const long maxFontFile = 1 << 20;
// The largest em drawn, in pixels: an equation is drawn at most some hundred points large.
const double maxPixels = 2000;

// The whole file, or an empty vector when it cannot be read or passes the bound.
std::vector<unsigned char> readFont(const char* path)
{
    std::vector<unsigned char> data;
    int fd = OSopen(path, O_RDONLY);
    if (fd < 0)
        return data;
    unsigned char block[16384];
    long n;
    while ((n = OSread(fd, block, sizeof block)) > 0 && (long)data.size() + n <= maxFontFile)
        data.insert(data.end(), block, block + n);
    if (n != 0)
        data.clear();
    OSclose(fd);
    return data;
}

} // namespace

EqnFonts::EqnFonts(FontMap* map) : _map(map), _library(nullptr), _current(nullptr)
{
    if (FT_Init_FreeType(&_library) != 0)
        _library = nullptr;
}

EqnFonts::~EqnFonts()
{
    for (Face* f : _faces) {
        if (f->face)
            FT_Done_Face(f->face);
        delete f;
    }
    if (_library)
        FT_Done_FreeType(_library);
}

// The face the map names for a DVI font, kept (also when it fails) for the next use.
FT_FaceRec_* EqnFonts::_load(const char* name)
{
    for (Face* f : _faces)
        if (f->name == name)
            return f->face;
    Face* f = new Face {name, nullptr, {}};
    _faces.push_back(f);
    char* target = const_cast<char*>(name);
    char weight = 0, slant = 0;
    if (!_library || !_map || !_map->mapFont(&target, &weight, &slant) || target[0] != '/')
        return nullptr;
    f->file = readFont(target);
    FT_Face face = nullptr;
    if (f->file.empty() ||
        FT_New_Memory_Face(_library, f->file.data(), (FT_Long)f->file.size(), 0, &face) != 0)
        return nullptr;
    // The Type 1 font's own Encoding vector, by which TeX numbers its characters.
    if (FT_Select_Charmap(face, FT_ENCODING_ADOBE_CUSTOM) != 0 &&
        FT_Select_Charmap(face, FT_ENCODING_ADOBE_STANDARD) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    f->face = face;
    return face;
}

bool EqnFonts::select(const char* name, double pixels)
{
    _current = name ? _load(name) : nullptr;
    if (!_current || !(pixels >= 1 && pixels <= maxPixels) ||
        FT_Set_Char_Size(_current, 0, (FT_F26Dot6)lround(pixels * 64), 72, 72) != 0)
        _current = nullptr;
    return _current != nullptr;
}

double EqnFonts::draw(Pdraw* pdraw, int code, int x, int y)
{
    if (!_current || code < 0 || code > 255)
        return 0;
    FT_UInt index = FT_Get_Char_Index(_current, (FT_ULong)code);
    if (index == 0 || FT_Load_Glyph(_current, index, FT_LOAD_TARGET_MONO) != 0)
        return 0;
    FT_GlyphSlot slot = _current->glyph;
    double advance = slot->linearHoriAdvance / 65536.0;
    if (!pdraw || FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
        return advance;
    const FT_Bitmap& b = slot->bitmap;
    std::vector<XPoint> points;
    for (unsigned row = 0; row < b.rows; row++) {
        const unsigned char* bits = b.buffer + (long)row * b.pitch;
        long py = (long)y - slot->bitmap_top + row;
        for (unsigned col = 0; col < b.width; col++) {
            long px = (long)x + slot->bitmap_left + col;
            if ((bits[col >> 3] & (0x80 >> (col & 7))) && px == (short)px && py == (short)py)
                points.push_back({(short)px, (short)py});
        }
    }
    pdraw->drawPoints(points.data(), (int)points.size());
    return advance;
}
