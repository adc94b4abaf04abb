// Reading numbered texts from a catalogue file.
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "engine/base/err_private.h"
#include "engine/base/os.h"
#include "platform/ostrel/gettxt.h"

// Finds a numbered text in a catalogue file, or makes one from a default format, and leaves it in
// the shared lookup text. A lookup scans the file from the top for the number, joins continuation
// lines, then checks the conversions against the built-in text where the caller has one. The
// built-in text replaces only a text that was found: a missing file or number gives the default
// instead.
enum { CATALOGUE_LINE = ERR_TEXT_MAX }; // read count: lines of at most 254 characters

// The default is used only when it measures at most 255 characters with the number filled in and
// holds no %n; otherwise tooLong is copied as plain text. The format must not lie in the shared
// lookup text, which is written while the format is read.
static char* fillDefault(const char* format, int number, const char* tooLong)
{
    char* text = _errShared.lookupText;
    if (format && ERRsprintfMeasure(format, number) < ERR_TEXT_MAX + 1 &&
        !_ERRwritesThroughArgument(format))
        snprintf(text, ERR_TEXT_MAX + 1, format, number);
    else
        snprintf(text, ERR_TEXT_MAX + 1, "%s", tooLong);
    return text;
}

static bool isComment(const char* line)
{
    return line[0] == '\0' || line[0] == '#';
}

// The text of a line numbered `number`, or null when the line is another number's.
static const char* textOfLine(const char* line, int number)
{
    const char* p = line;
    while (*p == ' ' || *p == '\t')
        ++p;
    if (!isdigit((unsigned char)*p))
        return nullptr;
    char* end;
    long value = strtol(p, &end, 10);
    if (value != number)
        return nullptr;
    while (*end == ' ' || *end == '\t')
        ++end;
    // This points into the line itself, so it has to be copied before the next line is read. For
    // number 6012, "6012  No file" gives "No file".
    return end;
}

// Appends continuation lines while the text ends in a backslash.
static void appendContinuations(FILE* f, char* text)
{
    size_t length = strlen(text);
    char line[CATALOGUE_LINE];
    while (length > 0 && text[length - 1] == '\\') {
        text[--length] = '\0';
        if (OSreadLine(f, line, sizeof line) < 0)
            return;
        if (isComment(line))
            continue;
        if (length >= ERR_TEXT_MAX)
            return;
        // The line feed takes the place of the backslash: "abc\" followed by "def" becomes 7
        // characters, with the break after "abc".
        text[length++] = '\n';
        text[length] = '\0';
        size_t n = strlen(line);
        // A line that would take the text past 255 characters is dropped whole, and the text then
        // ends in the line feed just added.
        if (length + n > ERR_TEXT_MAX)
            return;
        memcpy(text + length, line, n + 1);
        length += n;
    }
}

// Looks the number up; the text lands in the shared lookup text.
static bool findText(FILE* f, int number)
{
    char line[CATALOGUE_LINE];
    while (OSreadLine(f, line, sizeof line) >= 0) {
        if (isComment(line))
            continue;
        const char* text = textOfLine(line, number);
        if (!text)
            continue;
        // The first line with the number wins; a later duplicate is not reached.
        snprintf(_errShared.lookupText, ERR_TEXT_MAX + 1, "%s", text);
        appendContinuations(f, _errShared.lookupText);
        return true;
    }
    return false;
}

char* _ERRlookup(const char* path, const char* defaultFormat, int number, int* messageClass,
                 const char* builtIn)
{
    // Set before the file is opened, so that the caller has the class even when the text falls
    // back to the default: 6042 gives 6000, and 52 gives 0.
    if (messageClass)
        *messageClass = number / 1000 * 1000;
    FILE* f = (path && *path) ? OSfopen(path, "r") : nullptr;
    if (!f)
        return fillDefault(defaultFormat, number, "Default message too long");
    bool found = findText(f, number);
    OSfclose(f);
    if (!found)
        return fillDefault(defaultFormat, number, "Message too long");
    // A text that would write through an argument, or read others than the caller passes (an
    // edited or badly translated catalogue), is no format the engine will use.
    char* text = _errShared.lookupText;
    if (builtIn && !gettxtFormatFits(text, builtIn))
        snprintf(text, ERR_TEXT_MAX + 1, "%s", builtIn);
    // Tested after the replacement above, so that a built-in text holding a %n is refused as well.
    if (_ERRwritesThroughArgument(text))
        return fillDefault(defaultFormat, number, "Message too long");
    return text;
}

const char* _ERRbuiltIn(const ErrBuiltIns& table, int number)
{
    // The halving relies on entries in ascending order of number. An empty table starts with hi at
    // -1 and gives null.
    int lo = 0, hi = table.count - 1;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        if (table.entries[mid].number == number)
            return table.entries[mid].text;
        if (table.entries[mid].number < number)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return nullptr;
}

char* ERRlookup(_Err*, int number, char** text, int* messageClass)
{
    // This does not initialise the package; _ERRinit itself comes through here for its labels.
    // While the catalogue path is still empty, number 7 gives "Error Number 7".
    char* found = _ERRlookup(_errShared.errorFile, "Error Number %d", number, messageClass,
                             _ERRbuiltIn(_errBuiltInErrors, number));
    if (text)
        *text = found;
    return found;
}

char* ERRmessage(_Err*, int number, char** text, int* messageClass)
{
    char* found = _ERRlookup(_errShared.messageFile, "Message %d", number, messageClass,
                             _ERRbuiltIn(_errBuiltInMessages, number));
    if (text)
        *text = found;
    return found;
}

char* ERRlookupMessage(_Err*, const char* path, const char* defaultFormat, int number, char** text)
{
    // With no built-in text to compare, only a %n turns a found text down, so the caller answers
    // for its arguments matching the other conversions.
    char* found = _ERRlookup(path, defaultFormat, number, nullptr, nullptr);
    if (text)
        *text = found;
    return found;
}
