// Temporary names and the registry of 20 temporary files through which the EPS writer
// builds its output. Files are created at once with mkstemp (mode 0600) under $TMPDIR or
// /tmp, so no other user can slip a file or link in under a name we chose.
#pragma once

#include <cstddef>
#include <cstdio>
#pragma GCC visibility push(default)

namespace cgm {

constexpr int CGM_TMP_SLOTS = 20;

void get_tmp_name(char* buffer, size_t size);
// Both create the file (empty) and write its path; 0 when that fails.
int get_tmp_filename(char* buffer, size_t size);
int get_tmp_filename_in_dir(const char* dir, char* buffer, size_t size);
int get_tmpfile();
int get_tmpfile_in_dir(const char* dir);
int get_coded_tmpfile(int code);
FILE* open_tmpfile(int slot, const char* mode);
void close_tmpfile(int slot);
const char* get_tmpfilename(int slot);
void remove_tmpfile(int slot);
void cancel_tmpfile(int slot);
int coded_tmpfile(int slot, int code);
void remove_all_tmpfiles();
void remove_coded_tmpfiles(int code);

} // namespace cgm
#pragma GCC visibility pop
