// The collection index of a book database (DATABASE/libidx) over its compiled books: every
// book's words with their counts, and, for the element names chosen, the elements of those
// names with their own words and attributes.
#pragma once
#include <string>
#include <utility>
#include <vector>

struct CollectionOptions {
    // Element names to select, each indexed under its own name or a collection name (second,
    // empty for its own).
    std::vector<std::pair<std::string, std::string>> elements;
    std::vector<std::string> books; // empty: every book of the database, by name
};

// An error text, or empty when the collection index was built.
std::string buildCollection(const std::string& database, const CollectionOptions& options);
