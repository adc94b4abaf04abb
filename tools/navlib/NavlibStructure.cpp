/*
 * Turns the topics into the text of the structure files and into the pointers that lead from a
 * cookie back to them. The constructor filters once, and the How-Do-I, index and tree texts as
 * well as pointers() then work from the same reduced _topics, so they agree on which topics exist.
 * The ids in pointers() have to match those that indexText() and treeText() write, so a change to
 * how ids are formed must be made on both sides.
 */
#include "NavlibStructure.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

#include "NavlibSave.h"

namespace {

// Empty fields vanish between '|' separators, so the files write a single blank for them.
const char* const emptyField = " ";

std::string lowered(std::string text)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char may hold for bytes above 127.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

NavlibStructure::NavlibStructure(const std::string& release,
                                 const std::function<bool(const std::string&)>& has)
    : _release(release)
{
    // The topic is taken by value, so its refs can be trimmed without touching the shared content.
    // The has function is used only during construction and is not stored.
    for (NavlibTopic topic : NavlibContent::topics()) {
        topic.refs.erase(std::remove_if(topic.refs.begin(), topic.refs.end(),
                                        [&has](const std::string& c) { return !has(c); }),
                         topic.refs.end());
        if (!topic.refs.empty())
            _topics.push_back(topic);
    }
}

// Makes a word or phrase usable inside an id: "Disk Space" becomes disk-space. Only blanks are
// replaced; other punctuation stays.
std::string NavlibStructure::slug(const std::string& words)
{
    std::string out = lowered(words);
    std::replace(out.begin(), out.end(), ' ', '-');
    return out;
}

std::string NavlibStructure::joined(const std::vector<std::string>& refs)
{
    std::string out;
    for (const std::string& r : refs)
        out += (out.empty() ? "" : " ") + r;
    return out;
}

std::string NavlibStructure::termId(const std::string& term)
{
    return "term." + slug(term);
}

// The concept a topic's locations are listed under: its subterm, or its term when it has none.
std::string NavlibStructure::indexId(const NavlibTopic& topic)
{
    // Term "Files" with subterm "Disk Space" gives term.files.disk-space. indexText() puts the
    // same id together itself, so the two must stay alike.
    std::string id = termId(topic.indexTerm);
    return topic.indexSub.empty() ? id : id + "." + slug(topic.indexSub);
}

std::map<std::string, std::vector<std::string>> NavlibStructure::pointers() const
{
    std::map<std::string, std::vector<std::string>> out;
    for (const NavlibTopic& t : _topics) {
        // Blanks separate the entries in a pointer list, so none may remain inside one: verb "Set
        // Up" and noun "a printer" give HSet_Up/a_printer.
        std::string howTo = "H" + t.verb + "/" + t.noun;
        std::replace(howTo.begin(), howTo.end(), ' ', '_');
        for (const std::string& r : t.refs)
            for (const std::string& p : {howTo, "I" + indexId(t), "T" + t.id}) {
                // Two topics under the same concept yield the same "I" entry for a shared
                // location, so an entry already listed is not added again.
                std::vector<std::string>& list = out[r];
                if (std::find(list.begin(), list.end(), p) == list.end())
                    list.push_back(p);
            }
    }
    return out;
}

std::string NavlibStructure::structsText() const
{
    return "Sample navigation library for Debian " + _release +
           ": manual pages, web pages, programs, task cards, release notes, glossary terms and "
           "help cards.\n";
}

std::string NavlibStructure::trademarksText() const
{
    return "Debian is a registered trademark owned by Software in the Public Interest, Inc.\n"
           "Linux is the registered trademark of Linus Torvalds in the U.S. and other countries.\n"
           "X Window System is a trademark of The Open Group.\n"
           "All other trademarks are the property of their respective owners.\n";
}

std::string NavlibStructure::howToText() const
{
    std::ostringstream out;
    out << "# How-Do-I table: verb|noun|cookies\n";
    // Each topic gives its own row, in content order; unlike the index, topics with equal words
    // are not merged here.
    for (const NavlibTopic& t : _topics)
        out << t.verb << '|' << t.noun << '|' << joined(t.refs) << '\n';
    return out.str();
}

// Top-level terms in ascending order of their lower-cased names (the type-ahead search
// relies on it), each followed by its subterms in the same order.
std::string NavlibStructure::indexText() const
{
    std::map<std::string, std::string> terms; // lower-cased name -> name
    std::map<std::string, std::vector<std::string>> ownRefs;
    std::map<std::string, std::map<std::string, std::vector<std::string>>> subs;
    for (const NavlibTopic& t : _topics) {
        // Topics whose terms differ only in case share one key and so one row. The last spelling
        // met is shown, and the id is the same for either because slug() lowers it.
        std::string key = lowered(t.indexTerm);
        terms[key] = t.indexTerm;
        std::vector<std::string>& refs = t.indexSub.empty() ? ownRefs[key] : subs[key][t.indexSub];
        for (const std::string& r : t.refs)
            if (std::find(refs.begin(), refs.end(), r) == refs.end())
                refs.push_back(r);
    }
    std::ostringstream out;
    out << "# Index: id|term|text|parent id|cookies\n";
    for (const auto& [key, name] : terms) {
        std::string id = termId(name);
        // A term that has only subterms still needs its row, as their parent. [] then supplies an
        // empty list, and the row ends in an empty cookie field.
        out << id << '|' << name << '|' << emptyField << '|' << emptyField << '|'
            << joined(ownRefs[key]) << '\n';
        for (const auto& [sub, refs] : subs[key])
            out << id << '.' << slug(sub) << '|' << sub << '|' << emptyField << '|' << id << '|'
                << joined(refs) << '\n';
    }
    return out.str();
}

std::string NavlibStructure::treeText() const
{
    std::ostringstream out;
    out << "# Topic tree: level|id|query|label|cookies\n";
    out << "0|root|" << emptyField << "|Debian " << _release << "|\n";
    for (const NavlibGroup& g : NavlibContent::groups()) {
        // A group whose topics were all dropped would be a node with nothing under it, so it is
        // left out.
        bool used = std::any_of(_topics.begin(), _topics.end(),
                                [&g](const NavlibTopic& t) { return t.group == g.id; });
        if (!used)
            continue;
        out << "1|" << g.id << '|' << emptyField << '|' << g.label << "|\n";
        for (const NavlibTopic& t : _topics)
            if (t.group == g.id)
                out << "2|" << t.id << '|' << t.verb << ' ' << t.noun << '|' << t.label << '|'
                    << joined(t.refs) << '\n';
    }
    return out.str();
}

bool NavlibStructure::write(const std::string& dir) const
{
    const std::string base = dir + "/structs";
    // Each later save stands before "&& ok", so it runs even after an earlier failure; the other
    // way round, the first failure would skip the rest.
    bool ok = navlibSave(base, structsText());
    ok = navlibSave(dir + "/trademarks", trademarksText()) && ok;
    ok = navlibSave(base + ".howto", howToText()) && ok;
    ok = navlibSave(base + ".index", indexText()) && ok;
    ok = navlibSave(base + ".tree", treeText()) && ok;
    return ok;
}
