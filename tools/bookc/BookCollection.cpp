/*
 * Builds the collection index of a book database from the books given or, when none are given,
 * from those found in its books folder. The index is created, started, fed one book at a time,
 * finished and destroyed, in that order. The chosen element names go along with each book as a
 * string pool. A book that cannot be added is only reported on stderr, so an empty result does not
 * prove that all of them are in.
 */
#include "tools/bookc/BookCollection.h"
#include <ctype.h>
#include <stdio.h>
#include <algorithm>
#include <deque>
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/stp.h"
#include "engine/qnb/qnb.h"

namespace {

// The books of the database: the folders of DATABASE/books, by name.
std::vector<std::string> booksOf(const std::string& database)
{
    std::vector<std::string> names;
    std::string dir = database + "/books";
    DIR* listing = OSopenDirectory(dir.c_str());
    // A folder that cannot be opened counts as having no books, and the build goes on.
    if (!listing)
        return names;
    for (const char* name; (name = OSnextFile(listing, 1)) != nullptr;)
        if (OSfile((dir + "/" + name).c_str()) == 2)
            names.push_back(name);
    OScloseDirectory(listing);
    // Directory order depends on the file system; sorting makes the order of adding repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// Pool keys are element names in lower case; the value says how to index them: QNB_OWN_NAME,
// or a collection name, kept in `held` for as long as the pool is used.
_Strpool* namePool(const CollectionOptions& options, std::deque<std::string>* held)
{
    if (options.elements.empty())
        return nullptr;
    _Strpool* pool = STRPOOLnew(3);
    for (const auto& [element, collection] : options.elements) {
        std::string key = element;
        for (char& c : key)
            c = (char)tolower((unsigned char)c);
        void* value = QNB_OWN_NAME;
        if (!collection.empty())
            value = (void*)held->emplace_back(collection).c_str();
        STRPOOLadd(pool, key.c_str(), value);
    }
    return pool;
}

} // namespace

std::string buildCollection(const std::string& database, const CollectionOptions& options)
{
    char dir[4096];
    if (!PATHsnprintf(dir, sizeof dir, 2, database.c_str()))
        return "no collection path";
    std::vector<std::string> books = options.books.empty() ? booksOf(database) : options.books;
    _Qnb* qnb = QNBnew(dir, QNB_BUILD);
    if (!qnb || !QNBstartBuilding(qnb))
        return std::string(dir) + " cannot be made (does it hold other files?)";
    // The pool stores bare pointers into these strings. A deque does not move its elements when it
    // grows at the end, whereas a vector could leave those pointers dangling.
    std::deque<std::string> held;
    _Strpool* names = namePool(options, &held);
    int what = names ? QNB_ADD_BOTH : QNB_ADD_WORDS;
    std::string error;
    for (const std::string& book : books) {
        int added = QNBaddBook(qnb, what, database.c_str(), book.c_str(), names);
        if (added == 0)
            fprintf(stderr, "bookc: %s not added to the collection\n", book.c_str());
    }
    if (!QNBdoneBuilding(qnb))
        error = std::string(dir) + " cannot be finished";
    QNBdestroy(qnb);
    STRPOOLdestroy(names);
    return error;
}
