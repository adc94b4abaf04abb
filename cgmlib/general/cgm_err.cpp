/*
 * Keeps application errors in a growing array and prints them, or the built-in texts, on standard
 * error. err_def and err_add fill the array; later calls find an entry by its position, not by its
 * stored number, so entries must be added without gaps in number order from 2000. The fatal forms
 * print first and then pass a value to the installed hooks. err_undef empties the array but leaves
 * the hooks in place.
 */
#include "cgmlib/general/cgm_err.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace cgm {

namespace {

err_entry** registry = nullptr;
int registry_count = 0;
fatal_err_func fatal_hook = nullptr;
fatal_err_func2 fatal_hook2 = nullptr;

// Numbers below 2000 are the library's own; their texts take at most one %s.
const char* builtin_text(int num)
{
    switch (num) {
    case -2:
        return "Error: No input file(s) specified\n";
    case -1:
        return "Error: Out of Memory.\n";
    case 0:
        return "Error: %s\n";
    case 1:
        return "Error: Cannot open file \"%s\".\n";
    case 2:
        return "Error: Bad colormap length.\n";
    case 3:
        return "Error: Invalid colormap file \"%s\".\n";
    case 4:
        return "Error: Bad background color \"%s\".\n";
    case 5:
        return "Error: Colormap index out of range.\n";
    case 6:
        return "Error: Bad colormap color.\n";
    case 8:
        return "Error: Bad tiff type \"%s\".\n";
    case 9:
        return "Error: Cannot open file \"%s\" for writing.\n";
    case 10:
        return "Error: Bad Group Four Header type \"%s\".\n";
    case 11:
        return "Warning: %s\n";
    default:
        return nullptr;
    }
}

bool is_builtin(int num)
{
    // 7 lies in this range but has no text, so print_num prints nothing for it and returns 0.
    return num >= -2 && num <= 11;
}

// Lookup is by position: 2000 names the first entry defined.
err_entry* lookup(int num)
{
    // 2003 and 3 both give position 3, the fourth entry.
    int pos = num >= 2000 ? num - 2000 : num;
    if (!registry || pos < 0 || pos >= registry_count)
        return nullptr;
    return registry[pos];
}

// The one extra argument is fetched only by texts that print it, so callers may leave it out.
int print_num(int num, va_list ap)
{
    if (is_builtin(num)) {
        const char* text = builtin_text(num);
        if (!text)
            return 0;
        const char* arg = std::strstr(text, "%s") ? va_arg(ap, const char*) : nullptr;
        return msg(text, arg ? arg : "");
    }
    const char* text = err_get_msg(num);
    // The stored text goes in as an argument, so percent signs in it print as they are.
    return text ? msg("Error: %s\n", text) : 0;
}

int call_hooks(int value)
{
    // The void hook runs first; if it ends the process, the second is not reached. Without a
    // second hook the result is 0.
    if (fatal_hook)
        fatal_hook(value);
    return fatal_hook2 ? fatal_hook2(value) : 0;
}

} // namespace

void err_def(int num, ...)
{
    va_list ap;
    va_start(ap, num);
    while (num != 0) {
        // Both values are read before the number is checked, so that a rejected triple still
        // leaves the list at the next number.
        const char* text = va_arg(ap, const char*);
        int exit_value = va_arg(ap, int);
        if (num < 2000)
            msg("Invalid err num %d\n", num);
        else
            err_add(err_make(num, text, exit_value));
        num = va_arg(ap, int);
    }
    va_end(ap);
}

err_entry* err_make(int num, const char* text, int exit_value)
{
    auto* e = static_cast<err_entry*>(std::malloc(sizeof(err_entry)));
    if (!e)
        return nullptr;
    e->num = num;
    // The text is copied, so the caller's string need not outlive the call.
    e->text = text ? strdup(text) : nullptr;
    e->exit_value = exit_value;
    return e;
}

void err_free(err_entry* entry)
{
    if (!entry)
        return;
    std::free(entry->text);
    std::free(entry);
}

void err_add(err_entry* entry)
{
    auto* grown = static_cast<err_entry**>(
        std::realloc(registry, sizeof(err_entry*) * size_t(registry_count + 1)));
    if (!grown) {
        // The entry cannot be kept; positions after it would be wrong, so it is dropped.
        err_free(entry);
        return;
    }
    registry = grown;
    // The registry now owns the entry and err_undef frees it. A null entry is stored too, which
    // keeps later positions right.
    registry[registry_count++] = entry;
}

const char* err_get_msg(int num)
{
    // The text belongs to the registry and is valid until err_undef.
    err_entry* e = lookup(num);
    return e ? e->text : nullptr;
}

int err_get_exit_val(int num)
{
    err_entry* e = lookup(num);
    // 0 can mean an unknown number as well as a stored value of 0.
    return e ? e->exit_value : 0;
}

void err_undef()
{
    for (int i = 0; i < registry_count; i++)
        err_free(registry[i]);
    std::free(registry);
    registry = nullptr;
    registry_count = 0;
}

void err_print_msgs()
{
    for (int i = 0; i < registry_count; i++) {
        if (registry[i])
            msg("%d %s\n", registry[i]->num, registry[i]->text ? registry[i]->text : "");
    }
}

int err_msg(int num, ...)
{
    va_list ap;
    va_start(ap, num);
    int n = print_num(num, ap);
    va_end(ap);
    return n;
}

int err_fatal_msg(int num, ...)
{
    va_list ap;
    va_start(ap, num);
    print_num(num, ap);
    va_end(ap);
    return call_hooks(err_get_exit_val(num));
}

int err_fatal_val_msg(int value, int num, ...)
{
    va_list ap;
    va_start(ap, num);
    print_num(num, ap);
    va_end(ap);
    // The caller's value reaches the hooks in place of the registered one.
    return call_hooks(value);
}

void set_fatal_err_func(fatal_err_func hook)
{
    fatal_hook = hook;
}

void clear_fatal_err_func()
{
    fatal_hook = nullptr;
}

void set_fatal_err_func2(fatal_err_func2 hook)
{
    fatal_hook2 = hook;
}

void clear_fatal_err_func2()
{
    fatal_hook2 = nullptr;
}

int msg(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    int n = std::vfprintf(stderr, format, ap);
    va_end(ap);
    return n;
}

int smsg(char* buffer, size_t size, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    // The result is the full length even when the text is cut: "abcdefg" with size 5 stores "abcd"
    // and returns 7.
    int n = std::vsnprintf(buffer, size, format, ap);
    va_end(ap);
    return n;
}

void smsg_cat(char* buffer, size_t size, const char* format, ...)
{
    char piece[100];
    va_list ap;
    va_start(ap, format);
    // Formatting into piece first lets the arguments point into buffer itself; one call adds at
    // most 99 characters.
    std::vsnprintf(piece, sizeof piece, format, ap);
    va_end(ap);
    // Without a terminator within size, used equals size and nothing is appended.
    size_t used = strnlen(buffer, size);
    if (used < size)
        std::snprintf(buffer + used, size - used, "%s", piece);
}

char* str_create(const char* format, ...)
{
    char text[500];
    va_list ap;
    va_start(ap, format);
    // Longer text is cut to 499 characters; the copy returned is the caller's to free.
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    return strdup(text);
}

void debug_msg(const char*, ...)
{
}

} // namespace cgm
