#include "locations/media/JmEngineReport.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <initializer_list>

#include "engine/base/err.h"

namespace {

bool imageMessage(int number)
{
    switch (number) {
    case IMAGE_ERR_DATA:
    case IMAGE_ERR_TYPE:
    case IMAGE_ERR_DIMENSION:
    case IMAGE_ERR_UNSUPPORTED:
    case IMAGE_ERR_REFUSED:
    case IMAGE_ERR_LUT_FULL:
    case IMAGE_ERR_G4:
    case IMAGE_ERR_SIZE:
        return true;
    default:
        return false;
    }
}

// The message without the label of its class ("Warning: "), which a note does not need.
const char* withoutLabel(const char* message)
{
    for (int label : {ERR_LABEL_WARNING, ERR_LABEL_ERROR, ERR_LABEL_SEVERE}) {
        char* text = nullptr;
        ERRlookup(nullptr, label, &text, nullptr);
        size_t length = text ? strlen(text) : 0;
        if (length && strncmp(message, text, length) == 0 && strncmp(message + length, ": ", 2) == 0)
            return message + length + 2;
    }
    return message;
}

} // namespace

// Without a context the engine's messages go where the process's callback sends them, which
// is not the report's to change.
JmEngineReport::JmEngineReport(QvmContextId context)
    : _context(context), _previous(nullptr), _previousData(nullptr), _number(0), _damage(false)
{
    if (_context &&
        QVMinqApplicationCallback(_context, QVM_ERROR_CALLBACK, &_previous, &_previousData) == 0)
        QVMsetErrCallback(_context, errCB, this);
    else
        _context = nullptr;
}

JmEngineReport::~JmEngineReport()
{
    if (_context)
        QVMsetErrCallback(_context, _previous, _previousData);
}

int JmEngineReport::errCB(QvmContextId ctx, void* clientData, void* message, void* number, void* a,
                          void* b)
{
    auto* self = static_cast<JmEngineReport*>(clientData);
    int code = static_cast<int>(reinterpret_cast<intptr_t>(number));
    if (imageMessage(code) && message) {
        if (!self->_number) {
            self->_number = code;
            self->_text = static_cast<const char*>(message);
        }
        if (code == IMAGE_ERR_DATA || code == IMAGE_ERR_G4)
            self->_damage = true;
        if (code == IMAGE_ERR_LUT_FULL && self->_reduction.length() == 0)
            self->_reduction = withoutLabel(static_cast<const char*>(message));
    }
    if (self->_previous)
        return self->_previous(ctx, self->_previousData, message, number, a, b);
    // What the engine does with a message no callback takes: errors and fatal errors (outside
    // the warnings 2000 to 5999) go to standard error.
    if (message && (code < 2000 || code >= 6000))
        fprintf(stderr, "%s\n", static_cast<const char*>(message));
    return 0;
}
