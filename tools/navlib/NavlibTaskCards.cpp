/*
 * Writes the task-card library from one list of cards: the card files, the catalog and the keyword
 * index. A card's number is its position in that list, and the postings and the catalog both rely
 * on it, so the order must not differ between them. The words are gathered before anything is
 * written because the catalog's first line holds their number, and KeywordIndex builds on the
 * saved files last.
 */
#include "NavlibTaskCards.h"

#include <sys/stat.h>

#include <set>
#include <iterator>
#include <sstream>

#include "locations/framework/KeywordIndex.h"
#include "NavlibContent.h"
#include "NavlibSave.h"

namespace {

// Words a query may hold that say nothing about a card.
const char* const stopWords[] = {"the", "and", "for", "with",  "your",  "you", "all", "one", "into",
                                 "how", "who", "may", "below", "every", "let", "its", "them"};

} // namespace

NavlibTaskCards::Postings NavlibTaskCards::postings()
{
    KeywordIndex canon;
    const std::set<std::string> stop(std::begin(stopWords), std::end(stopWords));
    Postings words;
    const auto& cards = NavlibContent::taskCards();
    for (size_t n = 0; n < cards.size(); n++) {
        std::string text = cards[n].title;
        for (const std::string& step : cards[n].steps)
            text += " " + step;
        std::istringstream in(text);
        for (std::string word; in >> word;) {
            // The word is reduced to its canonical form first, so the length and stop-word tests
            // apply to that form, and words that share it are counted together.
            JmStr c = canon.canonicalize(JmStr(word.c_str()));
            std::string key(c, c.length());
            if (key.size() >= 3 && !stop.count(key))
                words[key][static_cast<int>(n)]++;
        }
    }
    return words;
}

bool NavlibTaskCards::writeCards(const std::string& dir)
{
    std::string tcml = dir + "/tcml";
    // The result is not checked: the folder may exist from an earlier run, and if it is really
    // missing the first card cannot be saved.
    mkdir(tcml.c_str(), 0755);
    for (const NavlibTaskCard& card : NavlibContent::taskCards()) {
        std::ostringstream out;
        out << card.title << "\n\n";
        for (size_t i = 0; i < card.steps.size(); i++)
            out << i + 1 << ". " << card.steps[i] << '\n';
        if (!navlibSave(tcml + "/" + card.name, out.str()))
            return false;
    }
    return true;
}

bool NavlibTaskCards::writeCatalog(const std::string& dir, size_t keywords)
{
    const auto& cards = NavlibContent::taskCards();
    std::ostringstream out;
    out << cards.size() << ' ' << keywords << '\n';
    for (size_t n = 0; n < cards.size(); n++)
        out << n << ' ' << cards[n].name << ' ' << cards[n].title << '\n';
    return navlibSave(dir + "/index.cat", out.str());
}

bool NavlibTaskCards::writeIndex(const std::string& dir, const Postings& words)
{
    std::ostringstream index;
    for (const auto& [word, cards] : words) {
        // A word found twice in card 0 and once in card 3 gives the word, a blank, then 0=2|3=1.
        // The map keeps the card numbers ascending.
        index << word << ' ';
        const char* sep = "";
        for (const auto& [card, count] : cards) {
            index << sep << card << '=' << count;
            sep = "|";
        }
        index << '\n';
    }
    std::string stop;
    for (const char* w : stopWords)
        stop += std::string(w) + '\n';
    return navlibSave(dir + "/index.index", index.str()) && navlibSave(dir + "/index.stop", stop);
}

bool NavlibTaskCards::write(const std::string& dir, std::string& message)
{
    Postings words = postings();
    if (!writeCards(dir) || !writeCatalog(dir, words.size()) || !writeIndex(dir, words)) {
        message = "cannot write the task-card library in " + dir;
        return false;
    }
    // This step takes the common base name "index", without a suffix, and has to follow
    // writeIndex(), which saves the files under that name.
    KeywordIndex index;
    JmStr why;
    if (!index.buildIndex(JmStr((dir + "/index").c_str()), why)) {
        message = std::string(why, why.length());
        return false;
    }
    return true;
}
