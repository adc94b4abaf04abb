// The engine's font set: X fonts found by XLFD name or by style components (family,
// character set, weight, slant, size in points) and cached under the request as asked. A
// request the server cannot meet exactly is relaxed in a fixed order (other oblique/italic
// slant, any slant, any character set with a translation table, nearby sizes, any weight,
// and "fixed" at last), so a style costs one server lookup and always gets some font.
#ifndef VORDIX_JQR_PFONTS_H
#define VORDIX_JQR_PFONTS_H

#include <X11/Xlib.h>

#include "jqr/pfonts/Pfont.h"
#pragma GCC visibility push(default)

class Pg;
class FontMap;
struct _Err;
struct _Strpool;
struct _Falloc;

enum { PFONTS_MULTIBYTE = 2 };
// Room for an XLFD name or pattern built or read here.
enum { PFONTS_XLFD_MAX = 512 };

class Pfonts {
public:
    explicit Pfonts(Pg* pg);
    ~Pfonts();
    Pfonts(const Pfonts&) = delete;
    Pfonts& operator=(const Pfonts&) = delete;

    Pfont* query(char* name);
    Pfont* _query(char* name, char* key);
    Pfont* queryWithComponents(char* fontFamily, char* charset, char weight, char slant, int size);

    // Null-terminated lists of distinct values in the server's order, valid until the next
    // listing call on this font set.
    char** listFamilies(char* charset, char weight, char slant, int size);
    char** listCharsets(char* fontFamily, char weight, char slant, int size);
    char** listWeights(char* fontFamily, char* charset, char slant, int size);
    char** listSlants(char* fontFamily, char* charset, char weight, int size);
    char** listSizes(char* fontFamily, char* charset, char weight, char slant);

    int checkFont(char* fontFamily, char* charset, char weight, char slant, int size);

    Display* display;
    _Err* err;
    _Strpool* fontCache;
    _Falloc* listArena;
    int mode;
    FontMap* fontMap;

private:
    Pfont* _relaxed(const char* family, const char* charset, const char* registry, char weight,
                    char slant, int size, char* key);
    Pfont* _tryCharset(const char* family, const char* charset, char weight, char slant,
                       const char* sizeField, char* key);
    void _setCharMap(Pfont* font, const char* pattern, const char* asked);
    Pfont* _sizeSearch(const char* family, const char* registry, char weight, char slant, int size,
                       char* key);
    char** _list(const char* family, const char* charset, char weight, char slant, int size,
                 int field);
};

// Builds an XLFD name (or pattern) from the components; size field is "*" or decipoints.
void _PFONTSbuildName(char* buffer, int bufferSize, const char* family, char weight, char slant,
                      const char* sizeField, const char* registry);
// Copies field n (2 family, 3 weight, 4 slant, 8 point size, 13 registry, 14 encoding) of
// an XLFD name; the whole name when it has fewer fields.
void _PFONTSgetNthField(const char* name, int n, char* field, int size);

#pragma GCC visibility pop
#endif
