// File names and file operations of the CGM library. Results are 1 yes/success and 0
// no/failure unless said otherwise. Name helpers write at most `size` bytes into dst.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#pragma GCC visibility push(default)

namespace cgm {

void make_full_name(char* dst, size_t size, const char* dir, const char* name);
void get_endname(const char* path, char* dst, size_t size);
void get_dirname(const char* path, char* dst, size_t size);
void extract_name(const char* name, char* dst, size_t size);
int check_dir(const char* path);
long file_size(const char* path);
int file_exists(const char* path);
int check_file(const char* path);
int file_writable(const char* path);
int copy_file_p(FILE* dst, FILE* src);
int copy_file2(const char* dst, const char* src);
int copy_file(const char* dst, const char* src);
int cat_file(const char* dst, const char* src);
int cat_file_p_name(FILE* dst, const char* src);
// 0 after a successful unlink, 1 when the file could not be removed.
int remove_file(const char* path);
int move_file(const char* from, const char* to);
int writebiglong(FILE* stream, uint32_t value);
int readbiglong(FILE* stream, uint32_t* value);
void get_hostid();

} // namespace cgm
#pragma GCC visibility pop
