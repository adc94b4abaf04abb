// The common base of the tabs' state snapshots. A history entry keeps one by this base and
// deletes it through it, so the destructor is virtual.
#ifndef VORDIX_VORD_STATE_H
#define VORDIX_VORD_STATE_H

class VordState {
public:
    virtual ~VordState() = default;
};

#endif
