// What the engine said about one picture while it read it: for as long as the report lives it
// stands in for its context's error callback, which still hears every message, and keeps the
// first message of the image readers (a refusal with its reason, or damage).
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
    // Whether the message says that the picture's data is damaged or cut short (its readable
    // rows are shown).
    bool damage() const;

private:
    static int errCB(QvmContextId ctx, void* clientData, void* message, void* number, void* a,
                     void* b);

    QvmContextId _context;
    QvmApplicationCallbackProc _previous;
    void* _previousData;
    int _number;
    JmStr _text;
};

#endif
