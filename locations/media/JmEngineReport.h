// What the engine said about one picture while it read it: for as long as the report lives it
// stands in for its context's error callback, which still hears every message, and keeps the
// first message of the image readers (a refusal with its reason, or damage), whether any said
// the picture is damaged, and what its colours were reduced to.
#ifndef LOCATIONS_MEDIA_JMENGINEREPORT_H
#define LOCATIONS_MEDIA_JMENGINEREPORT_H

#include "jmds/JmStr.h"
#include "jqr/qvm/qvm.h"

class JmEngineReport {
public:
    explicit JmEngineReport(QvmContextId context);
    JmEngineReport(const JmEngineReport&) = delete;
    JmEngineReport& operator=(const JmEngineReport&) = delete;
    ~JmEngineReport();

    // The message's number, 0 when none came.
    int number() const { return _number; }
    const JmStr& text() const { return _text; }
    // Whether a message said that the picture's data is damaged or cut short (its readable
    // rows are shown).
    bool damage() const { return _damage; }
    // The message saying that the picture has more colours than are shown; empty when none.
    const JmStr& reduction() const { return _reduction; }

private:
    static int errCB(QvmContextId ctx, void* clientData, void* message, void* number, void* a,
                     void* b);

    QvmContextId _context;
    QvmApplicationCallbackProc _previous;
    void* _previousData;
    int _number;
    JmStr _text;
    bool _damage;
    JmStr _reduction;
};

#endif
