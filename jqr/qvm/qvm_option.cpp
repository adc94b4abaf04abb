// The context's seven options, the index options taken from the display's resources, and the
// configuration-file reader.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "engine/base/os.h"
#include "engine/base/srty.h"
#include "engine/base/stp.h"
#include "engine/index/ind_query.h"
#include "jqr/pg/Pg.h"
#include "jqr/qvm/qvm_private.h"

namespace {

// The resources behind options 1 to 3.
const char* const optionResources[] = {nullptr, "opt_feedback", "opt_accent", "opt_noaccent"};

// Options 0, 5 and 6 hold strings, which QVMsetOption copies; the other slots hold an integer or
// the caller's pointer as it is.
bool isText(int index)
{
    return index == 0 || index == 5 || index == 6;
}

long integerOption(_QvmContext* context, int index)
{
    // Integers live in the pointer-sized slot itself, so the slot must not be dereferenced.
    return (long)(intptr_t)context->options[index];
}

} // namespace

// Refreshes the slots first and then hands them to the index, so the index gets the display's
// current values. Without a display the slots keep what QVMsetOption put there.
void _QVMupdateIndexOptions(_QvmContext* context, _QvmBook* book)
{
    if (!context)
        return;
    if (context->pg)
        for (int index = QVM_OPTION_FEEDBACK; index <= QVM_OPTION_NOACCENT; index++) {
            int value = 0;
            context->pg->getResource(optionResources[index], &value);
            context->options[index] = reinterpret_cast<void*>((intptr_t)value);
        }
    if (book && book->index)
        INDEXsetAccentOptions(book->index, (char)integerOption(context, QVM_OPTION_NOACCENT),
                              (char)integerOption(context, QVM_OPTION_ACCENT));
}

void QVMsetOption(QvmContextId context, int index, const void* value)
{
    if (!context || index < 0 || index >= QVM_OPTIONS)
        return;
    if (isText(index)) {
        // The pool's copy lets the caller pass a short-lived buffer, as the printing code does
        // with its local spooler name; null clears the option.
        context->options[index] =
            value ? STRPOOLadd(context->strings, static_cast<const char*>(value), nullptr)
                  : nullptr;
        return;
    }
    context->options[index] = const_cast<void*>(value);
    // Text option 0 has returned by now, so index is 1 to 3 here and the table's null entry is
    // never used. The resource must follow the slot, because QVMgetOption reloads these options
    // from the display and would otherwise bring back the old value.
    if (index <= QVM_OPTION_NOACCENT && context->pg)
        context->pg->setResource(optionResources[index], (int)(intptr_t)value);
}

void* QVMgetOption(QvmContextId context, int index)
{
    if (!context || index < 0 || index >= QVM_OPTIONS)
        return nullptr;
    if (index >= QVM_OPTION_FEEDBACK && index <= QVM_OPTION_NOACCENT)
        _QVMupdateIndexOptions(context, nullptr);
    return context->options[index];
}

int QVMreadOption(QvmContextId, const char* fileName, const char* variable, const char* key,
                  char* buffer, int length)
{
    // Cleared before the other checks, so a usable buffer holds an empty string after each
    // failure.
    if (buffer && length > 0)
        buffer[0] = '\0';
    if (!key || !buffer || length < 1)
        return -1;
    char* value = nullptr;
    bool list = !strcmp(key, "BOOK_DBASE") || !strcmp(key, "COLLECTION");
    // The row with the null key ends the table.
    SrtyConfigEntry table[] = {{key, list ? SRTY_LIST : SRTY_TEXT, &value, 0},
                               {nullptr, 0, nullptr, 0}};
    SRTYloadConfigs(table, fileName, variable, "QVM");
    if (!value)
        return -1;
    int result = -1;
    // A key that is present but empty also gives -1. A long value is cut and still gives 0: with
    // length 4, "abcdef" becomes "abc".
    if (*value) {
        snprintf(buffer, (size_t)length, "%s", value);
        result = 0;
    }
    OSfree(value);
    return result;
}
