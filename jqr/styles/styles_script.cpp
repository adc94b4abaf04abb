// Field texts that hold a call are scripts evaluated against the element being styled.
// Stand-in until the script interpreter lands: texts come back as they stand.
#include "jqr/styles/styles_private.h"

#include <stdio.h>

int _STYLESevaluate(_Styles*, _Et*, unsigned long, const char* text, char* out, int size) {
  snprintf(out, (size_t)size, "%s", text);
  return 0;
}
