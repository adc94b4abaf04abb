/* Character tables: 256-entry class tables (Itab: class bits per byte value) and translation
 * tables (Xtab: the byte each byte stands for), the process-wide tables of the locale, named
 * tables loaded from the locale folder, and the string functions that work through a
 * translation table (strx...). Tables are indexed by the unsigned byte value; a null table
 * translates nothing. */
#ifndef VORDIX_ENGINE_STR_H
#define VORDIX_ENGINE_STR_H
#pragma GCC visibility push(default)

typedef char Itab[256];
typedef char Xtab[256];

/* Class bits of an Itab. */
enum {
    STR_UPPER = 1,
    STR_LOWER = 2,
    STR_PUNCT = 4,
    STR_SPACE = 8,
    STR_DIGIT = 16,
    STR_CONTROL = 32,
    STR_NOBREAK = 64 /* a space at which text must not be broken */
};

/* The process-wide tables, ISO 8859-1 at start; loading fills the arrays in place. */
extern Xtab STRlocal_strXtab_same, STRlocal_strXtab_upper, STRlocal_strXtab_lower;
extern Itab STRlocal_strItab_global;
extern char* strXtab_same;
extern char* strXtab_upper;
extern char* strXtab_lower;
extern char* strItab_global;

struct XtabEntry {
    char name[64];
    Xtab table;
};

/* ---- loading ---- */
/* Once per process: registers the clean-up, then loads the data directory's tables. */
void STRinit(void);
/* Loads the locale folder's tables; the result of reading the "control" class file (1 read,
 * 0 not opened, or OSfile's code when that path is not a file). */
int STRinitTablesFromFiles(const char* dataDir);
int STRinitTablesFromLocale(void);
int STRreadXlationTable(char* table, const char* path);
int STRreadIsaTable(char* itab, int bit, const char* path);
/* The first named table whose name matches, ignoring case; valid until the clean-up. */
char* STRgetXtab(const char* name);
void _STRcleanup(void);

/* ---- class tables ---- */
int itabMask(char* table, int bits);
int itabCopyIsness(char* target, int targetBit, const char* source, int sourceBits);
int itabCopyAll(char* target, const char* source);
int itabAddS(char* table, int bits, const char* text);
int itabSubS(char* table, int bits, const char* text);
int itabAddC(char* table, int bits, int c);
int itabSubC(char* table, int bits, int c);
void itabUnion(char* target, int targetBit, const char* a, int bitsA, const char* b, int bitsB);
void itabIntersect(char* target, int targetBit, const char* a, int bitsA, const char* b, int bitsB);
void itabComplement(char* target, int targetBit, const char* source, int sourceBits);
/* Every character 1-255 with any of the bits, ascending; out holds 256 bytes. */
char* itabMakeS(char* out, const char* table, int bits);

/* ---- translation tables ---- */
/* The identity, then from[i] translates to to[i]. */
int xtabGen(char* table, const char* to, const char* from);
void xtabUnion(char* result, const char* a, const char* b);
void xtabIntersect(char* result, const char* a, const char* b);
void xtabRandomize(char* table);

/* ---- class tokenizers (one saved position each; a null text continues) ---- */
char* strtokisa(char* text, const char* table, int bits);
char* strtokisnota(char* text, const char* table, int bits);

/* ---- translated string functions ---- */
char* strxlate(const char* table, char* text);
char* strxnlate(const char* table, char* text, int n);
/* A new translated copy, freed with OSfree. */
char* strxmake(const char* table, const char* text);
char* strxcpy(const char* table, char* target, const char* source);
/* At most n characters; the zero is added only when the source ends first. */
char* strxncpy(const char* table, char* target, const char* source, int n);
char* strxcat(const char* table, char* target, const char* source);
char* strxncat(const char* table, char* target, const char* source, int n);
/* Differences are of translations taken as signed bytes. */
int strxcmp(const char* table, const char* a, const char* b);
int strxncmp(const char* table, const char* a, const char* b, int n);
/* Compares a and b aligned at their ends: 0 when one ends with the other. */
int strxrcmp(const char* table, const char* a, const char* b);
char* strxchr(const char* table, const char* text, int c);
char* strxrchr(const char* table, const char* text, int c);

#pragma GCC visibility pop
#endif
