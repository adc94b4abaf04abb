// What the engine's controls share with their users: the one callback form of every control.
#ifndef VORDIX_JQR_INCLUDE_CTL_H
#define VORDIX_JQR_INCLUDE_CTL_H
#pragma GCC visibility push(default)

class Ctl;

// (control, data, value, extra); what value and extra hold depends on the control and kind.
typedef void (*CtlCallback)(Ctl* control, void* data, void* value, void* extra);

// One registered callback of a control kind.
struct CtlCallbackPair {
    CtlCallback fn = nullptr;
    void* data = nullptr;
    bool registered = false; // the Motif source feeding the kind is in place
};

// Alignment codes of labels.
enum CtlAlignment { CTL_ALIGN_BEGINNING = 0, CTL_ALIGN_END = 1, CTL_ALIGN_CENTER = 2 };

#pragma GCC visibility pop
#endif
