#include "tools/brevia/BreviaNotices.h"

#include <stdint.h>

#include <cstdio>

#include "platform/wf/WfSharedDialogs.h"

namespace {

enum {
    kWarningClass = 2000,
    kErrorClass = 4000,
    kSevereClass = 6000,
    // More would not fit a box; the rest stays in the error log.
    kMaxLines = 20
};

} // namespace

BreviaNotices::BreviaNotices(XtAppContext app) : _app(app)
{
}

BreviaNotices::~BreviaNotices()
{
    if (_timer)
        XtRemoveTimeOut(_timer);
}

void BreviaNotices::listen(QvmContextId context)
{
    QVMsetErrCallback(context, onReport, this);
}

int BreviaNotices::onReport(QvmContextId, void* self, void* text, void* number, void*, void*)
{
    if (self && text)
        static_cast<BreviaNotices*>(self)->add(static_cast<const char*>(text),
                                               static_cast<int>(reinterpret_cast<intptr_t>(number)));
    return 0;
}

void BreviaNotices::add(const char* text, int number)
{
    if (number < kWarningClass || number >= kSevereClass)
        fprintf(stderr, "%s\n", text);
    if (number < kWarningClass || _lines >= kMaxLines)
        return;
    std::string line = std::string(text) + "\n";
    // A report made again while the first is waiting (a missing book listed twice) is said once.
    if (("\n" + _pending).find("\n" + line) != std::string::npos)
        return;
    _pending += line;
    _lines++;
    _error = _error || number >= kErrorClass;
    if (!_timer)
        _timer = XtAppAddTimeOut(_app, 0, onIdle, this);
}

void BreviaNotices::onIdle(XtPointer self, XtIntervalId*)
{
    auto* notices = static_cast<BreviaNotices*>(self);
    notices->_timer = 0;
    notices->show();
}

void BreviaNotices::show()
{
    if (_pending.empty())
        return;
    _pending.pop_back(); // the last line's end
    WfMessageDialog* box = _error ? getTheErrorDialog() : getTheWarningDialog();
    if (box)
        box->post(_pending.c_str());
    _pending.clear();
    _lines = 0;
    _error = false;
}
