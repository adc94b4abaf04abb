/* Multibyte codesets: codeset numbers, lead bytes and conversion through a 16-bit wide code. */
#ifndef VORDIX_ENGINE_STRMB_H
#define VORDIX_ENGINE_STRMB_H
#pragma GCC visibility push(default)

/* Codeset numbers as the OS layer derives them from the locale name. */
enum {
    STR_CS_LATIN1 = 1, /* 1-7: single-byte codesets */
    STR_CS_SJIS = 8,
    STR_CS_JIS = 9,
    STR_CS_EUC = 10,
    STR_CS_UNICODE = 13
};

/* One character of a converted text; a text of wide codes ends with 0, which is also the
   code of a failed conversion. */
typedef unsigned short STRwchar;

/* One character to its wide code: c is a single byte, or lead byte * 256 + trail byte. */
STRwchar _chrmb2dc(int codeset, unsigned int c);
/* A wide code to its bytes (lead byte in the high half); 0 when the codeset cannot hold it. */
unsigned int _chrdc2mb(int codeset, STRwchar w);

/* out needs one code per byte of text plus one. */
STRwchar* STRmbs2wcs(const char* text, int codeset, STRwchar* out);
/* out needs two bytes per code plus one; an unrepresentable code ends the text there. */
char* STRwcs2mbs(const STRwchar* wide, char* out, int codeset);
STRwchar STRmb2wc(const char* text, int codeset, const char** next);
/* out needs three bytes. */
char* STRwc2mb(STRwchar w, char* out, int codeset);
/* Equal codesets give text itself; else out (2 * length + 2 bytes) holds the converted text. */
char* STRmbs2mbs(const char* text, int fromCodeset, char* out, int toCodeset);
char* STRmbs2os(const char* text, int codeset, char* out);
char* STRwcs2os(const STRwchar* wide, char* out);

STRwchar _STRchros2dc(unsigned int c);
unsigned int _STRchrdc2os(STRwchar w);
STRwchar* _STRstros2dc(const char* text, STRwchar* out);
char* _STRstrdc2os(const STRwchar* wide, char* out);

/* True when the byte announces a two-byte character of the codeset. */
int STRisLeadByte(int codeset, int byte);

#pragma GCC visibility pop
#endif
