// Splitting the pool's ";"-separated texts (search paths, lists of plug-in names).
#ifndef VORDIX_JQR_PLUGINLIST_H
#define VORDIX_JQR_PLUGINLIST_H
#pragma GCC visibility push(default)

struct _Ilist;

// Appends the entries of text, split at ";" and trimmed of white space; empty entries are
// skipped. 150 for a null text or list (or no copy), 1 when an entry cannot be added (the
// rest is not added), else 0.
int PLUGINstringToIlist(_Ilist* list, const char* text);

#pragma GCC visibility pop
#endif
