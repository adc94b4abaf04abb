/* The glyph names of the standard PostScript ISOLatin1Encoding vector: written into every job
 * for interpreters that lack it, and the map from AFM glyph names to ISO 8859-1 codes. */
#include <string.h>

#include "engine/print/prt_private.h"

// Maps codes to glyph names and back through one table in which a name's index is its code. The
// job header writes the 256 names in order as the body of an encoding vector, while the AFM reader
// asks _PRINTlatin1Code for the code under which to store a width. Moving or dropping an entry
// would therefore shift both the vector written and the widths measured.
const char* const _PRINTlatin1Names[256] = {
    ".notdef", ".notdef", ".notdef", ".notdef", ".notdef", ".notdef", ".notdef", ".notdef",
    ".notdef", ".notdef", ".notdef", ".notdef", ".notdef", ".notdef", ".notdef", ".notdef",
    ".notdef", ".notdef", ".notdef", ".notdef", ".notdef", ".notdef", ".notdef", ".notdef",
    ".notdef", ".notdef", ".notdef", ".notdef", ".notdef", ".notdef", ".notdef", ".notdef",
    "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand", "quoteright",
    "parenleft", "parenright", "asterisk", "plus", "comma", "minus", "period", "slash",
    "zero", "one", "two", "three", "four", "five", "six", "seven",
    "eight", "nine", "colon", "semicolon", "less", "equal", "greater", "question",
    "at", "A", "B", "C", "D", "E", "F", "G",
    "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W",
    "X", "Y", "Z", "bracketleft", "backslash", "bracketright", "asciicircum", "underscore",
    "quoteleft", "a", "b", "c", "d", "e", "f", "g",
    "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w",
    "x", "y", "z", "braceleft", "bar", "braceright", "asciitilde", ".notdef",
    ".notdef", ".notdef", ".notdef", ".notdef", ".notdef", ".notdef", ".notdef", ".notdef",
    ".notdef", ".notdef", ".notdef", ".notdef", ".notdef", ".notdef", ".notdef", ".notdef",
    "dotlessi", "grave", "acute", "circumflex", "tilde", "macron", "breve", "dotaccent",
    "dieresis", ".notdef", "ring", "cedilla", ".notdef", "hungarumlaut", "ogonek", "caron",
    "space", "exclamdown", "cent", "sterling", "currency", "yen", "brokenbar", "section",
    "dieresis", "copyright", "ordfeminine", "guillemotleft", "logicalnot", "hyphen", "registered", "macron",
    "degree", "plusminus", "twosuperior", "threesuperior", "acute", "mu", "paragraph", "periodcentered",
    "cedilla", "onesuperior", "ordmasculine", "guillemotright", "onequarter", "onehalf", "threequarters", "questiondown",
    "Agrave", "Aacute", "Acircumflex", "Atilde", "Adieresis", "Aring", "AE", "Ccedilla",
    "Egrave", "Eacute", "Ecircumflex", "Edieresis", "Igrave", "Iacute", "Icircumflex", "Idieresis",
    "Eth", "Ntilde", "Ograve", "Oacute", "Ocircumflex", "Otilde", "Odieresis", "multiply",
    "Oslash", "Ugrave", "Uacute", "Ucircumflex", "Udieresis", "Yacute", "Thorn", "germandbls",
    "agrave", "aacute", "acircumflex", "atilde", "adieresis", "aring", "ae", "ccedilla",
    "egrave", "eacute", "ecircumflex", "edieresis", "igrave", "iacute", "icircumflex", "idieresis",
    "eth", "ntilde", "ograve", "oacute", "ocircumflex", "otilde", "odieresis", "divide",
    "oslash", "ugrave", "uacute", "ucircumflex", "udieresis", "yacute", "thorn", "ydieresis",
};

// Searches the table with case counting, so A gives 65 and a gives 97. The result is -1 for a null
// name, .notdef or a name the vector lacks, and readAfmFile then stores no width.
int _PRINTlatin1Code(const char* glyph)
{
    // .notdef fills many places, and without this test the search would answer 156, its highest
    // one.
    if (!glyph || strcmp(glyph, ".notdef") == 0)
        return -1;
    /* Names that stand twice (dieresis, macron, acute, cedilla) count at their upper place;
     * space counts at 32, not at the no-break space. */
    if (strcmp(glyph, "space") == 0)
        return 32;
    // Going down from 255 meets the upper place of a doubled name first: dieresis stands at 152
    // and 168 and gives 168. Names with one place are not affected, such as minus at 45 and hyphen
    // at 173.
    for (int code = 255; code >= 0; code--)
        if (strcmp(_PRINTlatin1Names[code], glyph) == 0)
            return code;
    return -1;
}
