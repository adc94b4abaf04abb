/* Word scanners: cut text into words and punctuation by the class bits of strItab_global.
   Each scanner keeps one saved position: a null text continues its previous scan. None of
   them is reentrant; the text is never changed. Output buffers may be null. */
#ifndef VORDIX_ENGINE_UTLWORD_H
#define VORDIX_ENGINE_UTLWORD_H
#pragma GCC visibility push(default)

/* The start of the next word, copied into word (at most size - 1 characters). */
const char* UTILgetNextWord(const char* text, char* word, int size);
/* The number of words UTILgetNextWord finds; resets its saved position. */
int UTILgetWordCount(const char* text);
/* A word with the punctuation before and after it; returns where the leading punctuation
   begins, null when no word remains. */
const char* UTILgetNextWordAndPunc(const char* text, char* word, int wordSize, char* leading,
                                   char* trailing, int puncSize);
/* As above for two-byte text: a two-byte character is a word of its own. */
const char* UTILmbGetNextWordAndPunc(const char* text, char* word, int wordSize, char* leading,
                                     char* trailing, int puncSize);
/* As above, with overlapping pairs of two-byte characters as words. */
const char* UTILmb2charGetNextWordAndPunc(const char* text, char* word, int wordSize, char* leading,
                                          char* trailing, int puncSize);

#pragma GCC visibility pop
#endif
