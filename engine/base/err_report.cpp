// Formatting and delivering reports.
#include <string.h>

#include "engine/base/err_private.h"
#include "engine/base/os.h"

// Turns an error number or a caller's format into one finished line and hands it to the message
// callback and the log. Both kinds of report pass _ERRadmit, which may only count them, then
// _ERRkeep, which stores the text for the line with the count, then _ERRreport, which records the
// class, delivers and may abort. A report that _ERRadmit holds back neither raises the highest
// class nor ends the process.
enum { LINE_MAX_LENGTH = ERR_REPORT_MAX + ERR_TEXT_MAX + 8 };

static const char* contextOf(_Err* err, int number, char* buffer)
{
    // Cleared first, so that a callback which writes nothing gives null and no context line goes
    // out.
    buffer[0] = '\0';
    if (err && err->context) {
        err->context(err, err->contextData, number, buffer, ERR_CONTEXT_MAX);
        // The buffer holds ERR_CONTEXT_MAX + 1 bytes, so a callback that fills all 1021 characters
        // still leaves a terminated text.
        buffer[ERR_CONTEXT_MAX] = '\0';
    }
    return buffer[0] ? buffer : nullptr;
}

void _ERRdeliver(_Err* err, const char* text, int messageClass, int number, const char* context)
{
    const char* package = err ? err->name : "Error";
    const char* label = _ERRlabel(messageClass);
    if (_errShared.callback) {
        // The 1287 bytes hold a text of 1023 characters and a label of 255 with the punctuation
        // and terminator, 1282 in all.
        char line[LINE_MAX_LENGTH];
        snprintf(line, sizeof line, "%s: %s.", label, text);
        _errShared.callback(_errShared.callbackData, package, line, number);
        if (context)
            _errShared.callback(_errShared.callbackData, package, context, number);
    }
    if (FILE* log = _errShared.log) {
        fprintf(log, "%s %s: %s.\n", package, label, text);
        if (context)
            fprintf(log, "%s.\n", context);
    }
}

void _ERRreport(_Err* err, const char* text, int messageClass, int number)
{
    if (!text || !*text)
        return;
    _ERRinit();
    // What the program has already printed goes out ahead of the report, which keeps the two in
    // order on a shared terminal.
    fflush(stdout);
    if (messageClass > _errShared.highestClass)
        _errShared.highestClass = messageClass;
    int level = err ? err->coreDumpLevel : ERR_CORE_DUMP_LEVEL;
    char contextBuffer[ERR_CONTEXT_MAX + 1];
    _ERRdeliver(err, text, messageClass, number, contextOf(err, number, contextBuffer));
    FILE* log = _errShared.log;
    // At the default level of 8001 a class of 8000 is survived and one of 9000 aborts. The log is
    // flushed first because an abort need not write out buffered streams.
    if (messageClass >= level) {
        fputs("ERR: Dumping core.\n", stderr);
        if (log)
            fflush(log);
        OSabort();
    }
    if (messageClass >= 8000 && log)
        fflush(log);
}

// Formats the catalogue's text of number (or builtIn, when the catalogue's text converts other
// arguments) and reports it.
static void formatAndReport(_Err* err, int number, const char* builtIn, va_list args)
{
    // Initialised before the lookup, so that the very first report finds the catalogue.
    _ERRinit();
    // The report is known from the built-in text without the catalogue; a number without one
    // is known by the text reported.
    bool admitted = false;
    char key[ERR_REPORT_MAX];
    va_list keyed;
    va_copy(keyed, args);
    bool keyFits = builtIn && ERRvsprintfMeasure(builtIn, keyed) < ERR_REPORT_MAX;
    va_end(keyed);
    if (keyFits) {
        // Each pass uses its argument list up, so measuring and formatting the key take a copy
        // each, and args stays whole for the catalogue's text.
        va_copy(keyed, args);
        vsnprintf(key, sizeof key, builtIn, keyed);
        va_end(keyed);
        if (!_ERRadmit(err, number, key))
            return;
        admitted = true;
    }
    int messageClass;
    // Copied out of the shared lookup text, which measuring may report through and overwrite.
    char format[ERR_TEXT_MAX + 1];
    snprintf(format, sizeof format, "%s",
             _ERRlookup(_errShared.errorFile, "Error Number %d", number, &messageClass, builtIn));
    char text[ERR_REPORT_MAX];
    va_list measured;
    va_copy(measured, args);
    // A lone %s given 102400 characters fails this measure and is shown as its first 160 and its
    // length, 183 characters in all. Only a text that still reaches 1024 when shortened gives way
    // to the "too long" line.
    if (ERRvsprintfMeasure(format, measured) < ERR_REPORT_MAX)
        vsnprintf(text, sizeof text, format, args);
    else if (_ERRvsprintfShortened(text, sizeof text, format, args) >= ERR_REPORT_MAX)
        snprintf(text, sizeof text, "Error # %d too long", number);
    va_end(measured);
    if (!admitted && !_ERRadmit(err, number, text))
        return;
    // Kept before reporting, because a callback run by _ERRreport may make a report of its own and
    // so change which kind was admitted last.
    _ERRkeep(messageClass, text);
    _ERRreport(err, text, messageClass, number);
}

void ERRerrNum(_Err* err, int number, ...)
{
    va_list args;
    va_start(args, number);
    // A number absent from the table gives null here, and its reports are then told apart by their
    // final text.
    formatAndReport(err, number, _ERRbuiltIn(_errBuiltInErrors, number), args);
    va_end(args);
}

void ERRerrNumText(_Err* err, int number, const char* builtIn, ...)
{
    va_list args;
    va_start(args, builtIn);
    formatAndReport(err, number, builtIn, args);
    va_end(args);
}

void ERRerr(_Err* err, int number, const char* format, ...)
{
    char text[ERR_REPORT_MAX];
    va_list args, measured;
    va_start(args, format);
    va_copy(measured, args);
    if (!format)
        text[0] = '\0';
    else if (ERRvsprintfMeasure(format, measured) < ERR_REPORT_MAX)
        vsnprintf(text, sizeof text, format, args);
    else if (_ERRvsprintfShortened(text, sizeof text, format, args) >= ERR_REPORT_MAX)
        snprintf(text, sizeof text, "Error message too long");
    va_end(measured);
    va_end(args);
    // The number serves only as the class here. The report is counted and delivered as number 0,
    // so equal texts of one handle are one kind even when their classes differ.
    if (_ERRadmit(err, 0, text)) {
        _ERRkeep(number, text);
        _ERRreport(err, text, number, 0);
    }
}

void ERRlineBreak(_Err*)
{
    // A line break does not pass _ERRadmit, so it neither counts as a report nor ends a handle's
    // run.
    _ERRinit();
    if (_errShared.callback)
        _errShared.callback(_errShared.callbackData, nullptr, "", 0);
    if (_errShared.log)
        fputc('\n', _errShared.log);
}

int ERRhighestClass(void)
{
    return _errShared.highestClass;
}
