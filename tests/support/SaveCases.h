#ifndef TESTS_SUPPORT_SAVECASES_H
#define TESTS_SUPPORT_SAVECASES_H

// The cases every writer of a user's file is held to, run against one writer: a plain file,
// the user's own link, a dangling link whose folder exists and one whose folder does not, a
// link and a file another user planted in a shared sticky folder, a link to a folder whose
// text ends in "/", a read-only folder, a read-only file and a full disk. After every failure
// the old file is whole and nothing is left beside it; a link stays a link; what was planted is
// refused. Cases that need a user whom file modes stop, or a write that fails, run their save
// in a child (see Unprivileged.h).

#include <functional>
#include <string>

// Saves the writer's text (more than two bytes) under name; true when it says it saved.
using SaveWriter = std::function<bool(const std::string& name)>;

struct SaveTarget {
    // The last step of the names saved, for writers whose file has a name of its own (a
    // settings file in the home folder): name is then <folder>/<leaf>.
    const char* leaf = "file";
    // A new file must be its owner's alone.
    bool privateFile = false;
    // A file the writer may make beside the one it saves (a backup), by its last step.
    const char* companion = nullptr;
};

// Each case that goes wrong is a test failure naming the case.
void expectSaveCases(const SaveWriter& writer, const SaveTarget& target = SaveTarget());

#endif
