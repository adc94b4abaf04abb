#ifndef OSTREL_GETTXT_H
#define OSTREL_GETTXT_H
#pragma GCC visibility push(default)

// Message catalogues: gettxt("catalogue:N", default) gives message N of the named catalogue
// in the user's language, or the default text when the catalogue or the message is missing.
// A catalogue is a text file <dir>/<language>/<catalogue> holding message N on line N; <dir>
// is the setting VORDIX_MSGDIR (no catalogues when unset), <language> the language part of
// LC_ALL, LC_MESSAGES or LANG, with "C" as the fallback. The text handed back stays valid
// for the life of the process.

#ifdef __cplusplus
extern "C" {
#endif

const char* gettxt(const char* msgid, const char* dflt);
// As gettxt, for a printf format: the catalogue's text only when its conversions are those
// of the default, so that a damaged catalogue cannot misread the arguments.
const char* gettxtFormat(const char* msgid, const char* dflt);
// 1 when the text converts the arguments that format converts: the same conversions with the
// same length modifiers, in the same order ("%%" is none), read as printf reads them. A text
// with a '%' that starts no valid conversion fits nothing.
int gettxtFormatFits(const char* text, const char* format);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
#endif
