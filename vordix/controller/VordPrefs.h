// The navigator's user-settable choices, copied by value between the controller and the
// preference dialogs. Its text form is the settings part of the per-user file.
#ifndef VORDIX_VORD_PREFS_H
#define VORDIX_VORD_PREFS_H

#include "locations/framework/AttrValArray.h"
#include "jmds/JmStr.h"

class VordPrefs {
public:
    // The number of pairs of rep(), one line each in the settings file.
    enum { numKeys = 14 };

    VordPrefs();

    // Takes the pairs whose names are settings keys (exact match); later pairs win, others
    // are ignored. `initialized` is left alone.
    void initFromRep(AttrValArray& list);
    // The 14 pairs in file order.
    AttrValArray rep() const;

    unsigned char initialized;
    int saveOnExit;
    int checkAvail;
    int netAvailable;
    JmStr browser;
    JmStr glimHost;
    JmStr lib;
    JmStr os;
    JmStr tcLib;
    JmStr quorVelPath;
    JmStr relNotesPath;
    JmStr defBreviaLib;
    AttrValArray breviaMap; // release name = book library
    JmStr defManPath;
    AttrValArray manPathMap; // release name = manual-page path

private:
    void take(const JmStr& key, const JmStr& value);
};

#endif
