// The compiler's figures mode: the files a compiled book's figure elements name (their FILEREF
// attribute, which the stylesheets hand to the figure scripts) that are not in the book's
// figures folder, where the viewer looks for them.
#pragma once
#include <stdio.h>

#include <string>

struct _Et;

// Lists each missing file once, a line each, on out; the number listed.
int bookMissingFigures(_Et* et, const std::string& figuresDir, FILE* out);
