// Relays the book engine's error reports to the application: registered as a context's error
// callback, it answers error 2340 (a text that does not fit its box) through the overridable
// processTableErr, and offers a one-shot work procedure that shows the warning "narrowErr"
// with a second button that silences the relay for good.
#ifndef LOCATIONS_BOOKS_JMERR_H
#define LOCATIONS_BOOKS_JMERR_H

#include <X11/Intrinsic.h>

#include "jmds/JmStr.h"
#include "jqr/qvm/qvm.h"
#pragma GCC visibility push(default)

class JmErr {
public:
    enum { TABLE_ERROR = 2340 };

    explicit JmErr(QvmContextId ctx);
    JmErr(const JmErr&) = delete;
    JmErr& operator=(const JmErr&) = delete;
    // Unregisters the relay from its context, unless the context is gone already.
    virtual ~JmErr();
    virtual void processTableErr();
    virtual const char* className() const;

    // The engine's error callback: (context, relay, message text, error number, -, -).
    static int errCB(QvmContextId ctx, void* clientData, void* message, void* number, void* a,
                     void* b);
    static Boolean showErr(XtPointer clientData);
    static void cancelErrCB(void* clientData);
    // Runs showErr once from the event loop when it is idle.
    void queueShowErr(XtAppContext app);

    void setLastErr(int errorNumber, Widget w);
    void setCancelErr(unsigned char on) { _cancelErr = on; }
    int lastErr() const { return _lastErr; }
    unsigned char cancelErr() const { return _cancelErr; }
    const char* acceptLabel() const { return _acceptLabel; }
    const char* killLabel() const { return _killLabel; }

private:
    JmStr _acceptLabel;
    JmStr _killLabel;
    int _lastErr;
    Widget _lastErrWidget;
    unsigned char _cancelErr;
    XtWorkProcId _workProcId;
    QvmContextId _ctx;
};

#pragma GCC visibility pop
#endif
