// The compiler's dump mode: a compiled book's head, element tree and text, one element a
// line, so that a person can look inside a book. False when the table of contents asked for
// cannot be opened (the engine says why).
#pragma once
#include <stdio.h>

struct _Et;

bool bookDump(_Et* et, FILE* out, const char* tocName);
