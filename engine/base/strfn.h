/* The engine's general string functions: character-set searches, inserting at the front,
   copying, replacing, tokenizing and bounded substring search, plain and through a
   256-byte translation table. A null result means not found. */
#ifndef VORDIX_ENGINE_STRFN_H
#define VORDIX_ENGINE_STRFN_H
#pragma GCC visibility push(default)

char* strany(const char* text, const char* set);
char* strnotany(const char* text, const char* set);
char* strrany(const char* text, const char* set);
char* strrnotany(const char* text, const char* set);

char* strcatc(char* text, int c);
/* Insert at the front of text, which must have room. */
char* strlcatc(char* text, int c);
char* strlncat(char* text, const char* other, int n);

/* The engine's strlcat inserts other in front of text. It lives in its own namespace so that
   the C library's bounded-append function of the same name stays intact. */
namespace engine_str {
char* strlcat(char* text, const char* other);
}
using engine_str::strlcat;

/* A copy from OSmalloc, freed with OSfree; null for a null text or when memory runs out. */
char* strmake(const char* text);
char* strreverse(char* text);
/* Copies text into output, a buffer of size bytes, with the pattern's occurrences numbered
   first to last (from 1; a negative last: no bound) replaced; null (output empty) when the
   result would not fit. */
char* strchange(char* output, int size, const char* text, const char* replacement,
                const char* pattern, int first, int last);
/* Splits text at the delimiters into count buffers of size bytes; the number filled. */
int strtokenize(const char* text, char** fields, int count, int size, const char* delimiters,
                int skipEmpty);
/* The next run of characters of the set; a null text continues the previous scan. Not
   reentrant. */
char* strtokof(char* text, const char* set);

char* strffind(const char* text, const char* pattern);
char* strrfind(const char* text, const char* pattern);
char* strbound(const char* text, const char* word, const char* delimiters);
char* strrbound(const char* text, const char* word, const char* delimiters);
char* strxfind(const char* table, const char* text, const char* pattern);
char* strxrfind(const char* table, const char* text, const char* pattern);
char* strxbound(const char* table, const char* text, const char* word, const char* delimiters);
char* strxrbound(const char* table, const char* text, const char* word, const char* delimiters);

#pragma GCC visibility pop
#endif
