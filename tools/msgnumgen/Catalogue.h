// The engine's message catalogues as the generator reads them: the texts of one catalogue
// ("errors.txt", "msgs.txt") and the names table kept beside it, checked against each other.
#pragma once
#include <map>
#include <string>
#include <vector>

struct CatalogueEntry {
    int number = 0;
    std::string text;
    std::string name;
};

struct Catalogue {
    std::string path;
    std::map<int, CatalogueEntry> entries;
};

// Reads the catalogue as the engine does (a number, blanks, the text; '#' lines and empty
// lines are comments; a final backslash continues the text on the next line) and appends a
// line to problems for a number given twice, a line too long for the engine's reader, a text
// longer than the engine keeps, or a text no printf format the engine would use.
bool readCatalogue(const std::string& path, Catalogue& catalogue,
                   std::vector<std::string>& problems);
// Reads "number NAME" lines and gives each entry its name; a text without a name and a name or
// number named twice are problems. A name may come before its number's text (a catalogue line
// of a branch merged later): it makes no constant until the text is there.
bool readNames(const std::string& path, Catalogue& catalogue, std::vector<std::string>& problems);
