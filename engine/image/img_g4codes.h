/* The fax code strings: T.4 run lengths and the T.6 mode codes. */
#ifndef VORDIX_ENGINE_IMG_G4CODES_H
#define VORDIX_ENGINE_IMG_G4CODES_H

enum { G4_WHITE = 0, G4_BLACK = 0xff };
/* Bytes the coders' line buffers hold past a line's last pixel. */
enum { G4_LINE_EXTRA = 13 };

/* Node kinds of the decoding trees. */
enum {
    G4_MAKEUP = 1,
    G4_TERMINATING = 2,
    G4_EOFB = 3,
    G4_PASS = 4,
    G4_HORIZONTAL = 5,
    G4_VERTICAL = 6,
    G4_EXTENSION = 7,
    G4_INNER = 127,
    G4_INVALID = 128,
    G4_END_OF_FILE = 129
};

/* Terminating code of runs 0..63 in a colour. */
const char* _IMAGEgetWhiteCode(int run);
const char* _IMAGEgetBlackCode(int run);
/* Make-up code of runs 64..1728 (index 0..26) in a colour. */
const char* _IMAGEgetMakeupCode(int colour, int index);
/* Shared make-up codes of runs 1792..2560 (index 0..12). */
const char* _IMAGEgetLongCode(int index);

/* The mode codes. */
struct G4ModeCode {
    const char* bits;
    int kind;
    int value;
};
extern const G4ModeCode G4_MODE_CODES[];
extern const int G4_MODE_CODE_COUNT;

#endif
