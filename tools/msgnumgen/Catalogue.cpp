/*
 * Loads one message catalogue and then its names table, appending what is wrong to a shared list
 * of problems while carrying on with the next line. readCatalogue fills the map of entries by
 * number, and readNames attaches a name to each entry already there, so the catalogue has to be
 * read first. Both return false only when their file cannot be opened; a true result may still
 * come with new problems.
 */
#include "Catalogue.h"

#include "platform/ostrel/gettxt.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <set>

namespace {

// The engine reads a line into 255 bytes and keeps texts of at most 255 characters.
constexpr size_t kLineMax = 254;
constexpr size_t kTextMax = 255;

std::string where(const std::string& path, int line)
{
    return path + ":" + std::to_string(line);
}

bool isComment(const std::string& line)
{
    return line.empty() || line[0] == '#';
}

// False for a '%' that starts no valid conversion, or a conversion the engine refuses (%n).
bool usableFormat(const std::string& text)
{
    // The text serves as its own reference, so this tests only whether it is a valid format.
    if (!gettxtFormatFits(text.c_str(), text.c_str()))
        return false;
    // In a valid format each conversion ends at the first conversion letter after its '%'.
    for (size_t i = text.find('%'); i != std::string::npos; i = text.find('%', i + 1)) {
        // In "100%% of %d" the second '%' is stepped over; otherwise it would be taken as the
        // start of a conversion.
        if (text[i + 1] == '%') {
            ++i;
            continue;
        }
        // For "%5ld" the search passes '5' and 'l' and stops at 'd'. It counts on the check above
        // for finding a letter.
        i = text.find_first_of("diouxXeEfFgGaAcspn", i);
        if (text[i] == 'n')
            return false;
    }
    return true;
}

} // namespace

bool readCatalogue(const std::string& path, Catalogue& catalogue,
                   std::vector<std::string>& problems)
{
    std::ifstream in(path);
    if (!in) {
        problems.push_back(path + ": cannot be read");
        return false;
    }
    catalogue.path = path;
    std::string line;
    CatalogueEntry* open = nullptr; // the entry whose text goes on
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.size() > kLineMax)
            problems.push_back(where(path, number) + ": line longer than " +
                               std::to_string(kLineMax) + " characters");
        // This comes before the continuation test, so a '#' line or an empty line inside a
        // continued text is dropped without ending that text.
        if (isComment(line))
            continue;
        if (open) {
            // The lines are joined by a newline in place of the backslash removed earlier, and
            // leading blanks of the added line are kept.
            open->text += "\n" + line;
        } else {
            size_t p = line.find_first_not_of(" \t");
            if (p == std::string::npos || !isdigit((unsigned char)line[p]))
                continue;
            // For "  12  Hello", p is 2, end is 4 and the text starts at 6. For a bare "12", end
            // is npos and the text stays empty.
            size_t end = line.find_first_not_of("0123456789", p);
            int value = std::stoi(line.substr(p, end - p));
            size_t text = line.find_first_not_of(" \t", end);
            CatalogueEntry entry {value, text == std::string::npos ? "" : line.substr(text), ""};
            // emplace leaves an existing entry alone, so the first text of a number wins.
            auto [it, added] = catalogue.entries.emplace(value, entry);
            if (!added) {
                problems.push_back(where(path, number) + ": number " + std::to_string(value) +
                                   " has a text already (\"" + it->second.text + "\")");
                continue;
            }
            open = &it->second;
        }
        if (!open->text.empty() && open->text.back() == '\\') {
            open->text.pop_back();
            continue;
        }
        // Reached once the last continuation line is joined, so the limit covers the whole text,
        // newlines included.
        if (open->text.size() > kTextMax)
            problems.push_back(where(path, number) + ": text of " + std::to_string(open->number) +
                               " longer than " + std::to_string(kTextMax) + " characters");
        if (!usableFormat(open->text))
            problems.push_back(where(path, number) + ": text of " + std::to_string(open->number) +
                               " is no usable printf format");
        open = nullptr;
    }
    return true;
}

bool readNames(const std::string& path, Catalogue& catalogue, std::vector<std::string>& problems)
{
    std::ifstream in(path);
    if (!in) {
        problems.push_back(path + ": cannot be read");
        return false;
    }
    std::set<std::string> names;
    std::set<int> numbers;
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        if (isComment(line))
            continue;
        char name[128];
        int number;
        if (sscanf(line.c_str(), "%d %127s", &number, name) != 2) {
            problems.push_back(where(path, lineNumber) + ": not \"number NAME\"");
            continue;
        }
        auto it = catalogue.entries.find(number);
        // A repeated name stops the test before its number is recorded, so a later line may still
        // name that number.
        if (!names.insert(name).second || !numbers.insert(number).second)
            problems.push_back(where(path, lineNumber) + ": " + name + " or " +
                               std::to_string(number) + " named twice");
        else if (it != catalogue.entries.end())
            it->second.name = name;
    }
    for (const auto& [number, entry] : catalogue.entries)
        if (entry.name.empty())
            problems.push_back(catalogue.path + ": " + std::to_string(number) + " has no name in " +
                               path + " (add a line \"" + std::to_string(number) + " NAME\")");
    return true;
}
