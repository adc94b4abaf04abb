/* Texts inside the small SGML-coded user files: written so that no text can close its
 * attribute or element or open another, and read back to the same bytes. Characters that
 * would end or break a value are written as decimal character references. */
#ifndef VORDIX_ENGINE_MARKUP_H
#define VORDIX_ENGINE_MARKUP_H

#include <stdio.h>

/* Writes the text inside a double-quoted attribute literal; null writes nothing. */
void MARKUPputAttr(FILE* out, const char* text);
/* Writes ` name="text"`, the text as MARKUPputAttr writes it. */
void MARKUPputNamedAttr(FILE* out, const char* name, const char* text);
/* Writes the text as element content; null writes nothing. */
void MARKUPputData(FILE* out, const char* text);
/* Replaces the decimal and hexadecimal character references of an attribute value in place
 * (the tokenizer hands attribute literals over as they stand). References to characters
 * above 0x7f become UTF-8; malformed ones stay as written. */
void MARKUPdecodeRefs(char* text);

/* The value of the named attribute (names without case) with its references replaced, at most
 * size - 1 bytes, in buffer; null when the attribute is absent. */
char* MARKUPgetAttr(const char* attributes, const char* name, char* buffer, int size);
/* The attribute read as a decimal number; fallback when absent or not a number. */
long MARKUPgetNumber(const char* attributes, const char* name, long fallback);
/* Length of the text as MARKUPputAttr writes it. */
size_t MARKUPattrLength(const char* text);

#endif
