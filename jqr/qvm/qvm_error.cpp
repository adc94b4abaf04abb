// The last error code, the routing of engine messages (log window, per-process log file, the
// caller's error callback, the default callback, standard error) and the error box.
#include <ctype.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "jqr/dialog/DialogMessage.h"
#include "jqr/edit/Edit.h"
#include "jqr/qvm/qvm_private.h"

namespace {

int lastError;
QvmApplicationCallbackProc defaultCallback;
void* defaultData;

// Appends one line to the log. The file is the user's alone, never reached through a link,
// and opened for appending only.
void appendLog(_QvmContext* context, const char* text)
{
    char path[PATH_BUFSIZE];
    if (!_QVMlogPath(context, path))
        return;
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    size_t length = strlen(text);
    ssize_t written = write(fd, text, length);
    if (written == (ssize_t)length)
        written = write(fd, "\n", 1);
    close(fd);
}

_QvmContext* liveContext(void* data)
{
    auto* context = static_cast<_QvmContext*>(data);
    if (context && context->stamp != QVM_STAMP_ALIVE && context->stamp != QVM_STAMP_DEAD)
        return nullptr;
    return context;
}

} // namespace

int QVMgetError(void)
{
    return lastError;
}

void _QVMsetError(int code)
{
    lastError = code;
}

char* _QVMlogPath(_QvmContext* context, char* buffer)
{
    if (!context || !context->privateDir || !*context->privateDir)
        return nullptr;
    // The full process id: two processes a thousand apart must not share a log.
    return PATHsprintf(buffer, 36, context->privateDir, "lexo", OSgetPid());
}

void _QVMerrorHandler(void* data, const char* package, const char* text, int number)
{
    // Line breaks come without a package and with an empty text.
    if (!package || !text || !*text)
        return;
    _QvmContext* context = liveContext(data);
    if (context && context->logWindow) {
        context->logWindow->appendText(text);
        context->logWindow->appendText("\n");
    }
    if (context)
        appendLog(context, text);
    void* textArg = const_cast<char*>(text);
    void* numberArg = reinterpret_cast<void*>((intptr_t)number);
    void* packageArg = const_cast<char*>(package);
    if (context && context->appCallbacks[QVM_ERROR_CALLBACK].callback) {
        _QvmAppCallback& slot = context->appCallbacks[QVM_ERROR_CALLBACK];
        slot.callback(context, slot.data, textArg, numberArg, packageArg, nullptr);
        return;
    }
    if (defaultCallback) {
        defaultCallback(context, defaultData, textArg, numberArg, packageArg, nullptr);
        return;
    }
    if (number < 2000 || number >= 6000)
        OSprintf("%s\n", text);
}

void _QVMsetDefaultErrorCallback(QvmApplicationCallbackProc callback, void* data)
{
    defaultCallback = callback;
    defaultData = data;
    ERRrouteErrors(nullptr, nullptr);
    ERRsetMessageCallback(nullptr, _QVMerrorHandler, nullptr);
}

int QVMsetErrCallback(QvmContextId context, QvmApplicationCallbackProc callback, void* data)
{
    _QVMaddApplicationCallback(context, QVM_ERROR_CALLBACK, callback, data);
    return 0;
}

// The catalogue format filled in, ended with a full stop and begun with a capital, in the box:
// whole, however long its arguments make it (a list of the files a print left out).
static void showBox(_QvmContext* context, DialogMessage* box, const char* format, va_list args)
{
    char copy[ERR_TEXT_MAX + 1];
    snprintf(copy, sizeof copy, "%s", format ? format : "");
    va_list measured;
    va_copy(measured, args);
    int length = ERRvsprintfMeasure(copy, measured);
    va_end(measured);
    // The measure counts an escape as one character, which printf writes as two.
    std::vector<char> message((size_t)(length > 0 ? length : 0) + strlen(copy) + 1);
    vsnprintf(message.data(), message.size(), copy, args);
    if (!context || !context->pg || !box)
        return;
    // The box ends the text with a full stop; a text ending in a quoted complaint may have one.
    std::string shown(message.data());
    if (shown.empty() || shown.back() != '.')
        shown += '.';
    shown[0] = (char)toupper((unsigned char)shown[0]);
    box->setMessage(&shown[0]);
    box->popup(-1, -1, nullptr, nullptr);
}

static void showErrorBox(_QvmContext* context, int number, va_list args)
{
    char* format = nullptr;
    ERRlookup(context ? context->err : nullptr, number, &format, nullptr);
    showBox(context, context ? context->errorDialog : nullptr, format, args);
}

void _QVMinfoBox(_QvmContext* context, int number, ...)
{
    char* format = nullptr;
    ERRmessage(context ? context->err : nullptr, number, &format, nullptr);
    va_list args;
    va_start(args, number);
    showBox(context, context ? context->infoDialog : nullptr, format, args);
    va_end(args);
}

void _QVMerrorBox(_QvmContext* context, int number, ...)
{
    va_list args;
    va_start(args, number);
    showErrorBox(context, number, args);
    va_end(args);
}

void QVMerrorBox(QvmContextId context, int number, ...)
{
    va_list args;
    va_start(args, number);
    showErrorBox(context, number, args);
    va_end(args);
}
