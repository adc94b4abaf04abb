// Text helpers the book classes share: message formatting that cannot be misled by a format
// from the resource file, whole-file reading, the two configuration readers and the scope
// conversion into engine query form.
#ifndef LOCATIONS_BOOKS_JMBOOKTEXT_H
#define LOCATIONS_BOOKS_JMBOOKTEXT_H

#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"

#include <string>
#pragma GCC visibility push(default)

// format with its first "%s" replaced by arg ("%%" gives '%', any other '%' stays as it is);
// a null format gives arg alone. Formats come from resource files, which a user can write, so
// they never reach printf.
JmStr jmFormatText(const char* format, const char* arg);
// The same for the first "%d" and a number.
JmStr jmFormatNumber(const char* format, int n);

// The value of resource name under the class, or fallback when it is absent or empty.
const char* jmResourceOr(const char* name, const char* className, const char* fallback);

// Reads the regular file whole into out, through the reading door and up to its bound (16 MiB,
// far above any list or settings file these classes read); 0 when it cannot be read, why then
// naming the file and the reason, or when it holds nothing (why left empty).
int jmReadWholeFile(const char* path, JmStr& out, std::string* why = nullptr);
// The same for a descriptor the door opened (path names it in why); fd is closed in every case.
int jmReadWholeFd(int fd, const char* path, JmStr& out, std::string* why = nullptr);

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
