// Text helpers the book classes share: message formatting that cannot be misled by a format
// from the resource file, whole-file reading, the two configuration readers and the scope
// conversion into engine query form.
#ifndef LOCATIONS_BOOKS_JMBOOKTEXT_H
#define LOCATIONS_BOOKS_JMBOOKTEXT_H

#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"
#pragma GCC visibility push(default)

// format with its first "%s" replaced by arg ("%%" gives '%', any other '%' stays as it is);
// a null format gives arg alone. Formats come from resource files, which a user can write, so
// they never reach printf.
JmStr jmFormatText(const char* format, const char* arg);
// The same for the first "%d" and a number.
JmStr jmFormatNumber(const char* format, int n);

// The value of resource name under the class, or fallback when it is absent or empty.
const char* jmResourceOr(const char* name, const char* className, const char* fallback);

// Reads the file whole into out; 0 when it cannot be opened or holds nothing.
int jmReadWholeFile(const char* path, JmStr& out);
// The same for a file opened (a regular file, read from its start); the descriptor stays open.
int jmReadWholeFd(int fd, JmStr& out);

// The pairs of an index-tag configuration text: lines "TAG=word UNDER=word" (any case), the
// under word losing a closing '>'; other lines and comments give nothing.
void jmParseIdxConfig(const JmStr& text, JmStrArray& tags, JmStrArray& under);

// The attribute lists of the "<BOOK ...>" lines of a book list text, in order.
void jmParseBookList(const JmStr& text, JmStrArray& attributeLists);

// One scope in engine query form: wrapped in '<' '>' unless it begins with '<', blanks made
// "> or <" and commas "> inside <" ('SECT1 SECT2,CHAPTER' gives
// '<SECT1> or <SECT2> inside <CHAPTER>').
JmStr jmScopeQueryForm(const JmStr& scope);

// The text after the last '/' of path (all of it when it has none).
JmStr jmLastPathPart(const JmStr& path);

#pragma GCC visibility pop
#endif
