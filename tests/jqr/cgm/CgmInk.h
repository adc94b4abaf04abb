// What the CGM view's tests share: CGM files made by plotutils and gnuplot, the ink of a
// drawable, Ghostscript's rendering of this system's EPS of a file, and how far two inks agree.
#ifndef VORDIX_TESTS_JQR_CGM_CGMINK_H
#define VORDIX_TESTS_JQR_CGM_CGMINK_H

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cgmlib/eps/zv_print.h"
#include "cgmlib/meta/meta.h"
#include "cgmlib/zv/zv.h"
#include "jqr/pg/Pg.h"
#include "support/NetpbmHeader.h"
#include "support/Spawn.h"
#include "support/TempDir.h"
#include "vordix_build_paths.h"

namespace cgmink {

inline bool have(const char* program)
{
    return access((std::string("/usr/bin/") + program).c_str(), X_OK) == 0;
}

inline bool make_cgm(const std::vector<std::string>& argv, const std::string& out)
{
    setenv("CGM_ENCODING", "binary", 1);
    setenv("CGM_MAX_VERSION", "1", 1);
    SpawnStreams s;
    s.inputFile = "/dev/null";
    s.outputFile = out;
    s.quietErrors = true;
    return runProgramStatus(argv, s) == 0;
}

inline std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Ink of a picture: true where a pixel is not white.
struct InkMap {
    int width = 0, height = 0;
    std::vector<char> ink;
    bool at(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height && ink[size_t(y * width + x)];
    }
    long count() const { return long(std::count(ink.begin(), ink.end(), 1)); }
};

// What a drawable shows, through the screen's default colormap (any visual).
inline InkMap ink_of(Pg* pg, Drawable d, int w, int h)
{
    InkMap m;
    XImage* image = XGetImage(pg->display, d, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!image)
        return m;
    m.width = w;
    m.height = h;
    Colormap cmap = DefaultColormap(pg->display, pg->screen);
    std::map<unsigned long, bool> white;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            unsigned long p = XGetPixel(image, x, y);
            auto it = white.find(p);
            if (it == white.end()) {
                XColor c = {};
                c.pixel = p;
                XQueryColor(pg->display, cmap, &c);
                it = white.emplace(p, c.red > 0xf000 && c.green > 0xf000 && c.blue > 0xf000).first;
            }
            m.ink.push_back(it->second ? 0 : 1);
        }
    XDestroyImage(image);
    return m;
}

// Ghostscript's grey rendering (72 dpi) of this system's EPS of the file's first picture.
inline InkMap ghostscript_ink(const std::string& cgm_file, const TempDir& dir)
{
    InkMap m;
    std::string eps = dir.file("picture.eps"), pgm = dir.file("picture.pgm");
    FILE* in = std::fopen(cgm_file.c_str(), "rb");
    cgm::cgm_metafile* meta = cgm::meta_create(in);
    cgm::zv* view = cgm::zv_create(meta);
    FILE* out = std::fopen(eps.c_str(), "wb");
    int printed = cgm::zv_print(view, out, 1, 1);
    std::fclose(out);
    cgm::zv_destroy(view);
    cgm::meta_destroy(meta);
    std::fclose(in);
    if (!printed)
        return m;
    SpawnStreams s;
    s.quietErrors = true;
    if (runProgramStatus({"gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-q", "-dEPSCrop", "-r72",
                          "-sDEVICE=pgmraw", "-o", pgm, eps},
                         s) != 0)
        return m;
    std::string data = read_file(pgm);
    std::istringstream header(data);
    NetpbmHeader head = readNetpbmHeader(header);
    m.width = head.width;
    m.height = head.height;
    size_t at = size_t(header.tellg());
    for (size_t i = 0; i < size_t(m.width) * size_t(m.height); i++)
        m.ink.push_back(uint8_t(data[at + i]) < 240 ? 1 : 0);
    return m;
}

// The share of a's ink with ink of b within `reach` pixels (b shifted down by dy).
inline double agreement(const InkMap& a, const InkMap& b, int dy, int reach)
{
    long inked = 0, met = 0;
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++) {
            if (!a.at(x, y))
                continue;
            inked++;
            bool near = false;
            for (int j = -reach; !near && j <= reach; j++)
                for (int i = -reach; !near && i <= reach; i++)
                    near = b.at(x + i, y + dy + j);
            met += near;
        }
    return inked ? double(met) / double(inked) : 0;
}

// Ours beside Ghostscript's, saved as a PGM for a person to look at; never compared.
inline void save_side_by_side(const std::string& name, const InkMap& ours, const InkMap& theirs,
                              int dy)
{
    std::string dir = VORDIX_BINARY_DIR "/test-artifacts";
    mkdir(dir.c_str(), 0755);
    dir += "/cgm";
    mkdir(dir.c_str(), 0755);
    FILE* f = std::fopen((dir + "/" + name + ".pgm").c_str(), "wb");
    if (!f)
        return;
    std::fprintf(f, "P5\n%d %d\n255\n", ours.width * 2, ours.height);
    for (int y = 0; y < ours.height; y++) {
        for (int x = 0; x < ours.width; x++)
            std::fputc(ours.at(x, y) ? 0 : 255, f);
        for (int x = 0; x < ours.width; x++)
            std::fputc(theirs.at(x, y + dy) ? 0 : 255, f);
    }
    std::fclose(f);
}

} // namespace cgmink

#endif
