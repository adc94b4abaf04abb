#ifndef OSTREL_REGCMP_H
#define OSTREL_REGCMP_H
#pragma GCC visibility push(default)

// Compile-once regular expressions with the classic interface: regcmp compiles the
// concatenation of its text arguments (ended by a null pointer) into a block that the caller
// releases with free(), or returns null when the expression does not compile; regex searches
// a zero-terminated subject and returns the position just after the first match, or null,
// and leaves the start of the match in __loc1.
//
// Syntax: . * + {m} {m,} {m,n} [...] [^...] (...) with ^ as the first character and $ as the
// last one anchoring the match; \c stands for c; ? and | are ordinary characters. Capturing
// a group with "(...)$n" is not offered: such an expression does not compile. Not reentrant.

#ifdef __cplusplus
extern "C" {
#endif

char* regcmp(const char* string1, ...);
char* regex(const char* re, const char* subject, ...);
extern char* __loc1;

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
#endif
