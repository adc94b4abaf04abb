/* Folding of Shift-JIS text to a single-byte normal form. */
#ifndef VORDIX_ENGINE_STRSJIS_H
#define VORDIX_ENGINE_STRSJIS_H
#pragma GCC visibility push(default)

/* Flags of STRtranslateSJIS. */
enum {
    STR_SJIS_PUNCT = 0x001, /* full-width punctuation to single bytes */
    STR_SJIS_DIGITS = 0x002, /* full-width digits to '0'-'9' */
    STR_SJIS_LETTERS = 0x004, /* full-width letters to single-byte letters */
    STR_SJIS_KATAKANA = 0x008, /* full-width katakana (and the kana marks) to half width */
    STR_SJIS_HIRAGANA = 0x010, /* hiragana to half-width katakana */
    STR_SJIS_REPORT = 0x020, /* print every two-byte character left unconverted */
    STR_SJIS_UPPER = 0x040, /* lower-case letters to upper case */
    STR_SJIS_WIDE_UPPER = 0x080, /* full-width small letters to full-width capitals */
    STR_SJIS_LOWER = 0x100, /* upper-case letters to lower case */
    STR_SJIS_WIDE_LOWER = 0x200 /* full-width capitals to full-width small letters */
};

/* Never lengthens the text, so target may be source. Returns target. */
char* STRtranslateSJIS(const char* source, char* target, int flags);
/* In place: codeset 1 to lower case, codeset 8 folded to single bytes; returns the text. */
char* STRfold(char* text, int codeset);

#pragma GCC visibility pop
#endif
