#ifndef SEARCHSTOP_H
#define SEARCHSTOP_H

// How a source's search that waits for outside programs or peers learns that it should stop:
// it handles the application's pending events meanwhile (its windows stay alive and Cancel can
// be pressed), and stops when the search was cancelled or the application is quitting.
class SearchStop {
public:
    // Whether the working dialog of the search is posted or due: its Cancel is watched.
    static bool interruptWatched();
    // Handles the pending events, then tells whether cancelled was set meanwhile, the
    // application is quitting or, when watchInterrupt, the working dialog's Cancel was pressed.
    static bool wanted(const bool& cancelled, bool watchInterrupt);
};

#endif
