/* Shelf lists: several shelf databases in one text, as the navigator, the viewer and their
 * settings hand them to one another. Entries are separated by ';' (a list written by hand may
 * also use ':', blanks and tabs; a run of them counts as one, and a list that begins with one
 * holds nothing). An entry is a path, or in a named list a path, '=' and the name the shelf is
 * shown by. A backslash makes the character after it part of the path or name, so that one
 * holding any of these survives being joined and split again. */
#ifndef VORDIX_ENGINE_SHLF_H
#define VORDIX_ENGINE_SHLF_H

#include <stddef.h>
#pragma GCC visibility push(default)

/* Writes the entry for path (with '=' and name after it when name is not null) to out,
 * NUL-terminated, when out is not null; returns the entry's length, without the NUL. Entries
 * are joined with ';'. */
size_t SHLFentry(const char* path, const char* name, char* out);

/* Called for each entry with a path, in order; name is null when the entry has none. A non-zero
 * return ends the walk. */
typedef int (*ShlfEntryProc)(const char* path, const char* name, void* data);

/* Walks the entries of list; in a list that is not named an '=' is part of the path. Returns
 * what the last call of visit returned, 0 when none was made. */
int SHLFsplit(const char* list, int named, ShlfEntryProc visit, void* data);

#pragma GCC visibility pop

#ifdef __cplusplus
#include <string>

/* Appends the entry for path (and name, when not null) to list, after a ';' unless the list is
 * empty. */
inline void SHLFappend(std::string& list, const char* path, const char* name)
{
    std::string entry(SHLFentry(path, name, nullptr), '\0');
    SHLFentry(path, name, &entry[0]);
    list += (list.empty() ? "" : ";") + entry;
}
#endif

#endif
