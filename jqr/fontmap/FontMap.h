// Font map: the typeface names that books and pictures ask for, mapped to the names, weights
// and slants really available. A map file is SGML-coded text; each FONT start tag names a
// target and the aliases that stand for it:
//   <FONT name="times" aliases="Times Roman:TimesNewRoman" sep=":" weight="bold" slant="r">
// Only the first character of weight and slant counts; "*" keeps what was asked.
#ifndef VORDIX_JQR_FONTMAP_H
#define VORDIX_JQR_FONTMAP_H
#pragma GCC visibility push(default)

struct _Strpool;

class FontMap {
public:
    FontMap();
    ~FontMap();
    FontMap(const FontMap&) = delete;
    FontMap& operator=(const FontMap&) = delete;

    // Replaces the map with the file's entries: 1 when read, 0 when the file is missing or
    // cannot be read as a document.
    int loadMapFile(char* path);
    // 1 when *name is an alias (then name, weight and slant may be replaced), else 0. The
    // name handed back lives in one buffer shared by all maps, until the next mapping.
    int mapFont(char** name, char* weight, char* slant);

private:
    void _addEntry(const char* attributes);

    _Strpool* _pool;
};

#pragma GCC visibility pop
#endif
