// The type-ahead finder: announces each new find string while the user types. It matches
// nothing itself; its listeners do.
#ifndef VORDIX_ACTIVE_FINDER_H
#define VORDIX_ACTIVE_FINDER_H

#include "vordix/widgets/ActiveFinderUI.h"
#include "jmds/JmStr.h"

class ActiveFinder : public ActiveFinderUI {
public:
    // Named callback; call data: the new find string (const char*), valid during the call.
    static const char* const newFindStringCallback;

    ActiveFinder(const char* name, Widget parent);
    explicit ActiveFinder(const char* name);
    ~ActiveFinder() override;

    const char* className() override;

    // Empties the field without announcing anything.
    void clear();
    JmStr entry();
    Widget entryWidget() const { return _entry; }

    // The find string is the text before the change followed by whatever the change inserts.
    void modifyCB(Widget w, XtPointer callData) override;

private:
    unsigned char _ignoreModify;
};

#endif
