// One-bit pictures of every kind the image library reads, made at test time by Debian's tools
// from one text bitmap, each with its reference: what netpbm (ImageMagick for CALS, which
// netpbm does not read) decodes from the same file. Formats that no reference tool reads (the
// raw fax file, written by our own writer, and the EPSI preview) refer to the bitmap they were
// made from, which the tools keep pixel for pixel.
#ifndef VORDIX_TESTS_ENGINE_IMAGE_BITMAP_FILES_H
#define VORDIX_TESTS_ENGINE_IMAGE_BITMAP_FILES_H

#include <stdio.h>

#include <string>
#include <vector>

#include "engine/image/image_support.h"
#include "engine/image/img.h"
#include "support/Spawn.h"

struct BitmapFile {
    std::string kind;
    std::string path;
    Rgb reference;
};

// The raw fax file of a bitmap, through the library's own writer.
inline bool writeG4(const std::string& from, const std::string& to)
{
    _Image* image = openImage(from, 0);
    FILE* out = fopen(to.c_str(), "wb");
    bool ok = image && out && IMAGEwriteG4(image, out) == 0;
    if (out)
        fclose(out);
    IMAGEdestroy(image);
    return ok;
}

// The files in dir; empty when a tool failed.
inline std::vector<BitmapFile> makeBitmapFiles(const std::string& dir)
{
    auto at = [&](const std::string& name) { return dir + "/" + name; };
    const std::string convert = "/usr/bin/convert";
    // Text with ink touching every edge of some rows, and a width that is no multiple of 8.
    if (!runProgramToFile({"pbmtext", "-builtin", "fixed", "Ink 1 = black"}, at("t0.pbm")) ||
        !runProgramToFile({"pnmcrop", "-white", at("t0.pbm")}, at("text.pbm")))
        return {};
    struct Step {
        const char* kind;
        const char* file;
        std::vector<std::string> make; // writes the file on standard output unless "-o"
        std::vector<std::string> decode; // the reference decoder, Netpbm on standard output
    };
    const Step steps[] = {
        {"PBM", "text.pbm", {}, {"pamtopnm", at("text.pbm")}},
        {"TIFF", "t.tif", {"pnmtotiff", "-none", at("text.pbm")}, {"tifftopnm", at("t.tif")}},
        {"TIFF min-is-black",
         "tb.tif",
         {"pnmtotiff", "-none", "-minisblack", at("text.pbm")},
         {"tifftopnm", at("tb.tif")}},
        {"TIFF Group 4",
         "t4.tif",
         {"pnmtotiff", "-g4", at("text.pbm")},
         {"tifftopnm", at("t4.tif")}},
        {"TIFF PackBits",
         "tp.tif",
         {"pnmtotiff", "-packbits", at("text.pbm")},
         {"tifftopnm", at("tp.tif")}},
        {"Sun raster",
         "t.ras",
         {"pnmtorast", "-standard", at("text.pbm")},
         {"rasttopnm", at("t.ras")}},
        {"Sun raster byte-encoded",
         "tr.ras",
         {"pnmtorast", "-rle", at("text.pbm")},
         {"rasttopnm", at("tr.ras")}},
        {"CALS",
         "t.cal",
         {"-o", convert, at("text.pbm"), "CALS:" + at("t.cal")},
         {convert, "CALS:" + at("t.cal"), "pbm:-"}},
        {"EPSI preview", "t.epsi", {"pbmtoepsi", at("text.pbm")}, {"pamtopnm", at("text.pbm")}},
        {"G4 fax", "t.g4", {}, {"pamtopnm", at("text.pbm")}},
    };
    if (!writeG4(at("text.pbm"), at("t.g4")))
        return {};
    std::vector<BitmapFile> files;
    for (const Step& s : steps) {
        bool named = !s.make.empty() && s.make[0] == "-o";
        std::vector<std::string> make(s.make.begin() + (named ? 1 : 0), s.make.end());
        bool made = make.empty() || (named ? runProgram(make) : runProgramToFile(make, at(s.file)));
        std::string reference = at(std::string(s.file) + ".ref.pnm");
        if (!made || !runProgramToFile(s.decode, reference))
            return {};
        files.push_back({s.kind, at(s.file), readPnm(reference)});
    }
    return files;
}

#endif
