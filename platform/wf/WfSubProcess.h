// A handle on a started child process; a null handle when the start failed.
#ifndef WF_SUB_PROCESS_H
#define WF_SUB_PROCESS_H

#include <memory>

#include "platform/wf/WfSubProcessRep.h"
#pragma GCC visibility push(default)

class WfSubProcess {
public:
    WfSubProcess() { }
    explicit WfSubProcess(std::shared_ptr<WfSubProcessRep> rep) : _rep(std::move(rep)) { }

    explicit operator bool() const { return static_cast<bool>(_rep); }
    int isNull() const { return !_rep; }
    WfSubProcessRep* operator->() const { return _rep.get(); }

private:
    std::shared_ptr<WfSubProcessRep> _rep;
};

#pragma GCC visibility pop
#endif
