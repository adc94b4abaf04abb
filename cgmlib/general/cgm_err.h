// The CGM library's numbered errors and its message output. An error is printed on standard
// error; the fatal forms then call up to two hooks the application installs. The library
// itself never ends the process: "fatal" only means that the hooks are told.
#pragma once

#include <cstddef>
#pragma GCC visibility push(default)

namespace cgm {

struct err_entry {
    int num;
    char* text;
    int exit_value;
};

using fatal_err_func = void (*)(int);
using fatal_err_func2 = int (*)(int);

// Triples (number, text, exit value) ended by a number 0.
void err_def(int num, ...);
err_entry* err_make(int num, const char* text, int exit_value);
void err_free(err_entry* entry);
void err_add(err_entry* entry);
const char* err_get_msg(int num);
int err_get_exit_val(int num);
void err_undef();
void err_print_msgs();
int err_msg(int num, ...);
int err_fatal_msg(int num, ...);
int err_fatal_val_msg(int value, int num, ...);
void set_fatal_err_func(fatal_err_func hook);
void clear_fatal_err_func();
void set_fatal_err_func2(fatal_err_func2 hook);
void clear_fatal_err_func2();

int msg(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The callers' buffers have a size, so the formatters take it and never write past it.
int smsg(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
void smsg_cat(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
char* str_create(const char* format, ...) __attribute__((format(printf, 1, 2)));
void debug_msg(const char* format, ...);

} // namespace cgm
#pragma GCC visibility pop
