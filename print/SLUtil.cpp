/*
 * Gives the spooler back ends their shared handling of record arrays, text, name checks and option
 * splitting. Records own their strings: adding a printer passes them to the list, and the init and
 * free functions release them. _SLSkipSpace answers null, not an empty string, for blank text, and
 * both _SLIsEmpty and _SLSplitOptions depend on that.
 */
#include "print/spoolI.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

int SLerrno = 0;

int _SLFail(int code)
{
    SLerrno = code;
    return -1;
}

int _SLIsEmpty(const char* s)
{
    return _SLSkipSpace(s) == nullptr;
}

const char* _SLSkipSpace(const char* s)
{
    if (!s)
        return nullptr;
    while (isspace(static_cast<unsigned char>(*s)))
        s++;
    return *s ? s : nullptr;
}

char* _SLStrdup(const char* s)
{
    return s ? strdup(s) : nullptr;
}

void _SLInitPentry(SLPentry* entry)
{
    // Nulling each freed pointer lets the entry be released again without a double free. The flags
    // are left as they were.
    for (char** field : {&entry->name, &entry->description, &entry->type, &entry->device,
                         &entry->remoteHost, &entry->remotePrinter, &entry->remoteType}) {
        free(*field);
        *field = nullptr;
    }
}

SLPentry _SLCopyPentry(const SLPentry& e)
{
    // The assignment brings the flags but shares the strings, so each pointer is then replaced by
    // its own copy. A string field added to SLPentry must be listed here and in _SLInitPentry.
    SLPentry c = e;
    for (char* SLPentry::*field :
         {&SLPentry::name, &SLPentry::description, &SLPentry::type, &SLPentry::device,
          &SLPentry::remoteHost, &SLPentry::remotePrinter, &SLPentry::remoteType})
        c.*field = _SLStrdup(e.*field);
    return c;
}

void _SLInitPlist(SLPentry** list, int* count)
{
    for (int i = 0; i < *count; i++)
        _SLInitPentry(&(*list)[i]);
    free(*list);
    *list = nullptr;
    *count = 0;
}

// Without memory the entry is dropped (its strings released): the list comes out short.
void _SLAddPrinter(const SLPentry* entry, SLPentry** list, int* count)
{
    // The result goes to a separate pointer because a failed realloc leaves the old list valid.
    SLPentry* grown = static_cast<SLPentry*>(realloc(*list, (*count + 1) * sizeof(SLPentry)));
    if (!grown) {
        SLPentry dropped = *entry;
        _SLInitPentry(&dropped);
        return;
    }
    *list = grown;
    // The strings now belong to the list, so the caller must not free them.
    grown[(*count)++] = *entry;
}

void _SLFreeQueueEntry(SLQentry* entry)
{
    free(entry->id);
    free(entry->user);
    free(entry->title);
    entry->id = entry->user = entry->title = nullptr;
}

void _SLInitQueue(SLQentry** queue, int* count)
{
    for (int i = 0; i < *count; i++)
        _SLFreeQueueEntry(&(*queue)[i]);
    free(*queue);
    *queue = nullptr;
    *count = 0;
}

SLQentry* _SLAddQueue(SLQentry** queue, int* count)
{
    SLQentry* grown = static_cast<SLQentry*>(realloc(*queue, (*count + 1) * sizeof(SLQentry)));
    if (!grown)
        return nullptr;
    *queue = grown;
    // Growing may move the array, so pointers to earlier entries do not survive this call.
    SLQentry* entry = &grown[(*count)++];
    memset(entry, 0, sizeof *entry);
    return entry;
}

bool _SLValidName(const char* name)
{
    if (!name || !*name || *name == '-' || !strcmp(name, ".") || !strcmp(name, ".."))
        return false;
    for (const char* p = name; *p; p++) {
        if (*p == '/' || iscntrl(static_cast<unsigned char>(*p)))
            return false;
    }
    return true;
}

std::string _SLFileOperand(const char* file)
{
    return file[0] == '-' ? std::string("./") + file : std::string(file);
}

bool _SLValidHost(const char* host)
{
    if (!host || !*host || *host == '-')
        return false;
    for (const char* p = host; *p; p++) {
        if (!isalnum(static_cast<unsigned char>(*p)) && !strchr("._-", *p))
            return false;
    }
    return true;
}

void _SLSplitOptions(const char* options, SLCommand& out)
{
    const char* p = options;
    while ((p = _SLSkipSpace(p))) {
        std::string word;
        // A quote may open inside a word: a"b c"d gives the single word ab cd. An unclosed quote
        // runs to the end of the text, and an empty pair gives an empty word.
        for (char quote = 0; *p && (quote || !isspace(static_cast<unsigned char>(*p))); p++) {
            if (quote && *p == quote)
                quote = 0;
            else if (!quote && (*p == '"' || *p == '\''))
                quote = *p;
            else
                word += *p;
        }
        out.push_back(word);
    }
}
