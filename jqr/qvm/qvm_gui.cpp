// The small services over the display context: the caller's GUI records, numbered strings,
// the event pump with its suppression count, the wait state, the bell and the version.
#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "jqr/pg/Pg.h"
#include "jqr/qvm/qvm_private.h"
#include "jqr/win/WinObj.h"

namespace {

// One record per building operation, overwritten by each call.
QvmGui objectGui;
// Separate from objectGui, so a record obtained through one overload of _QVMbuildGUI survives a
// call to the other.
QvmGui widgetGui;

// Without a display context, display and application context are null but the widget is still
// stored.
QvmGui* fill(QvmGui* gui, _QvmContext* context, Widget window)
{
    gui->display = context->pg ? context->pg->display : nullptr;
    gui->context = context->pg ? context->pg->appContext : nullptr;
    gui->window = window;
    return gui;
}

} // namespace

// Returns 1 only for a live stamp. A dead one gives 0 quietly, since using an object again after
// its end is tolerated; any other value is raised as an error naming the operation.
int _QVMcheckStamp(uint32_t stamp, const char* operation)
{
    if (stamp == QVM_STAMP_ALIVE)
        return 1;
    if (stamp != QVM_STAMP_DEAD)
        ERRraise(nullptr, FAL_ERR_BAD_ARENA, operation);
    return 0;
}

QvmGui* _QVMbuildGUI(_QvmContext* context, WinObj* object)
{
    if (!context)
        return nullptr;
    return fill(&objectGui, context, object ? object->widget : nullptr);
}

QvmGui* _QVMbuildGUI(_QvmContext* context, Widget widget)
{
    if (!context)
        return nullptr;
    return fill(&widgetGui, context, widget);
}

// Allocates a new wrapper on each call and keeps no pointer to it.
WinObj* _QVMbuildWinObj(_QvmContext* context, QvmGui* gui)
{
    if (!context || !context->pg || !gui)
        return nullptr;
    return new WinObj(context->pg, gui->window);
}

const char* QVMinqVersion(void*)
{
    return "v2.3c";
}

int QVMinqLibraryVersion(int* major, int* minor)
{
    if (major)
        *major = 10;
    if (minor)
        *minor = 10;
    return 0;
}

// The major number must match and the minor may not exceed the library's: 10.7 and 10.10 pass,
// 10.11 and 9.10 fail.
int QVMcheckLibraryVersion(int major, int minor)
{
    return major == 10 && minor <= 10 ? 0 : -1;
}

int QVMsetMaxFds(int, int)
{
    return 0;
}

// Prefers the frame window, then an entry of colWins. With neither, the record is still returned,
// holding a null widget.
QvmGui* QVMinqGUI(QvmContextId context)
{
    if (!context || !context->pg)
        return nullptr;
    WinObj* window = context->frameWindow;
    if (!window && context->colWins)
        window = static_cast<WinObj*>(ILISTinqDataF(context->colWins));
    return _QVMbuildGUI(context, window);
}

const char* QVMlookupString(QvmContextId context, int number, int flag)
{
    // With a display context the string comes from there; otherwise ERRmessage looks the number
    // up, and the result stays null if it supplies no text.
    if (context && context->pg)
        return context->pg->lookupString(number, (char)flag);
    char* text = nullptr;
    ERRmessage(context ? context->err : nullptr, number, &text, nullptr);
    return text;
}

void QVMmainLoop(QvmContextId context)
{
    if (context && context->pg)
        context->pg->mainLoop();
}

// Suppression nests: after two calls here, QVMnextEvents does nothing until QVMeventEnable has
// been called twice.
void QVMeventSuppress(QvmContextId context)
{
    if (context)
        context->eventSuppress++;
}

void QVMeventEnable(QvmContextId context)
{
    // The count stops at zero, so a surplus enable cannot cancel a later suppress.
    if (context && context->eventSuppress > 0)
        context->eventSuppress--;
}

int QVMnextEvents(QvmContextId context)
{
    if (!context || !context->pg || context->eventSuppress > 0)
        return 0;
    context->pg->nextEvent();
    return 0;
}

void QVMstartWait(QvmContextId context)
{
    if (context && context->pg)
        context->pg->startWait();
}

void QVMendWait(QvmContextId context)
{
    if (context && context->pg)
        context->pg->endWait();
}

int QVMbeep(QvmContextId context, int volume, int count)
{
    if (!context || !context->pg)
        return 0;
    context->pg->beep(volume, count);
    return 0;
}
