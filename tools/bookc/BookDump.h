// The compiler's dump mode: a compiled book's head, element tree and text, one element a
// line, so that a person can look inside a book.
#pragma once
#include <stdio.h>

struct _Et;

void bookDump(_Et* et, FILE* out, const char* tocName);
