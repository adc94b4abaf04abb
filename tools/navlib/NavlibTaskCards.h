// The sample task-card library: for one release, a card file per card under "tcml", the
// catalog "index.cat" and the keyword index ("index.index", ".stop", ".hash") that the
// task-card source searches.
#ifndef NAVLIB_TASK_CARDS_H
#define NAVLIB_TASK_CARDS_H

#include <map>
#include <string>

class NavlibTaskCards {
public:
    // Writes the library's release directory dir; false with message set on failure.
    static bool write(const std::string& dir, std::string& message);

private:
    // keyword -> card number -> occurrences, over every card's title and steps.
    typedef std::map<std::string, std::map<int, int>> Postings;

    static Postings postings();
    static bool writeCards(const std::string& dir);
    static bool writeCatalog(const std::string& dir, size_t keywords);
    static bool writeIndex(const std::string& dir, const Postings& words);
};

#endif
