// A realistic, large index: the manual-page catalogue of this machine (the output of
// "man -k ."), one top-level term per page name, with a subterm per section when a name has
// several. Top-level terms are written in ascending order of their lower-cased names, as
// the type-ahead lookup requires.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "vordix/models/IndexModel.h"
#include "locations/sources/ProcessRunner.h"
#include "vordix/models/StructsFile.h"
#include "support/TempDir.h"

namespace {

struct Page {
    std::string name, section, summary;
};

// The cast matters because tolower is undefined for negative values, which bytes above 127 have
// where char is signed.
std::string lowered(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

// A text field may not hold '|', and an empty one is written as a blank so that it does
// not vanish between its separators.
std::string fieldText(std::string s)
{
    std::replace(s.begin(), s.end(), '|', '/');
    return s.empty() ? " " : s;
}

// "name (section) - summary"; names are single words.
bool parsePage(const std::string& line, Page& page)
{
    // Each search starts where the previous one matched, so a " - " before the section is not
    // taken for the dash. After a failed search the next starts at 0, which is harmless because
    // the check below rejects the line. For "ls (1) - list", open is 2, close 5 and dash 6, giving
    // "ls", "1" and "list".
    size_t open = line.find(" (");
    size_t close = line.find(')', open == std::string::npos ? 0 : open);
    size_t dash = line.find(" - ", close == std::string::npos ? 0 : close);
    if (open == std::string::npos || close == std::string::npos || dash == std::string::npos)
        return false;
    page.name = line.substr(0, open);
    page.section = line.substr(open + 2, close - open - 2);
    page.summary = line.substr(dash + 3);
    // Name and section go into cookies, which are split at blanks, and into fields, which are
    // split at bars, so neither character may occur in them. This also drops lines that list
    // several names.
    return !page.name.empty() && page.name.find_first_of(" |#\t") == std::string::npos &&
           page.section.find_first_of(" |") == std::string::npos;
}

// The machine's catalogue; topped up with made-up pages of the same shape so that the index
// stays large on machines that carry few manual pages.
std::vector<Page> catalogue(size_t atLeast)
{
    std::string out;
    ProcessRunner::run({"man", "-k", "."}, out, 120000);
    std::vector<Page> pages;
    std::istringstream in(out);
    std::string line;
    // One object is reused for all lines. A rejected line may leave it half filled, but it is
    // copied into the list only after a successful parse.
    Page page;
    while (std::getline(in, line))
        if (parsePage(line, page))
            pages.push_back(page);
    // Index i starts at 0 however many pages were found. As 100003 is prime, i * 7919 % 100003
    // does not repeat for i below 100003, so the made-up names differ from one another: i = 1
    // gives "tool7919" in section 2.
    for (size_t i = 0; pages.size() < atLeast; i++)
        pages.push_back({"tool" + std::to_string(i * 7919 % 100003), std::to_string(i % 8 + 1),
                         "made-up page " + std::to_string(i)});
    return pages;
}

// The number of pages decides the shape in the file: one page makes a single line, more make a
// heading with a subterm for each page.
struct Term {
    std::string id, name;
    std::vector<Page> pages;
};

// Gives for example "man:ls.1". It is used both to write the file and to check the model, so the
// two agree.
std::string cookieOf(const Page& p)
{
    return "man:" + p.name + "." + p.section;
}

// The index is built once for the whole suite and shared through static members, so the tests must
// only read it.
class ManualIndex : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::map<std::string, Term> byName; // lower-cased name -> term, in strcmp order
        for (const Page& p : catalogue(20000)) {
            Term& t = byName[lowered(p.name)];
            // A new map entry has no pages yet, so the first page sets the displayed spelling.
            // Names that differ only in case share this term, and their subterms keep their own
            // spelling.
            if (t.pages.empty())
                t.name = p.name;
            t.pages.push_back(p);
        }
        std::ostringstream file;
        // This line is dropped when the file is read, so it is not counted in entries.
        file << "# manual pages of this machine\n";
        int n = 0;
        for (auto& entry : byName) {
            Term& t = entry.second;
            // IDs are given in map order, so position i in terms corresponds to dictionary entry
            // i. The ID must be set before the term is copied into the list.
            t.id = "m" + std::to_string(n++);
            terms->push_back(t);
            if (t.pages.size() == 1) {
                file << t.id << "|" << t.name << "|" << fieldText(t.pages[0].summary) << "| |"
                     << cookieOf(t.pages[0]) << "\n";
                entries++;
                continue;
            }
            // Text and parent are written as blanks to keep their places, and the cookie part
            // stays empty because the subterms carry the cookies.
            file << t.id << "|" << t.name << "| | |\n";
            entries++;
            // Subterms follow their heading at once, since a parent is only found among earlier
            // lines. Page 0 of term m4 gets the ID "m4.0" and the parent "m4".
            for (size_t k = 0; k < t.pages.size(); k++) {
                const Page& p = t.pages[k];
                file << t.id << "." << k << "|" << p.name << "(" << p.section << ")|"
                     << fieldText(p.summary) << "|" << t.id << "|" << cookieOf(p) << "\n";
                entries++;
            }
        }
        TempDir dir;
        JmStr text;
        // A failure returns from here and leaves model null.
        ASSERT_EQ(StructsFile::read(dir.write("manual.index", file.str()).c_str(), text), 1);
        model = new IndexModel;
        model->initFrom(text);
    }
    static void TearDownTestSuite()
    {
        delete model;
        model = nullptr;
        terms->clear();
    }

    // The first term whose lower-cased name begins with prefix, as a reader of the sorted
    // list would find it; null when none does.
    static const Term* firstWithPrefix(const std::string& prefix)
    {
        // A name that begins with the prefix never sorts before it, so the first name not less
        // than the prefix begins with it if any does. This relies on terms being sorted by
        // lower-cased name.
        auto it = std::lower_bound(
            terms->begin(), terms->end(), prefix,
            [](const Term& t, const std::string& p) { return lowered(t.name) < p; });
        if (it == terms->end() || lowered(it->name).compare(0, prefix.size(), prefix) != 0)
            return nullptr;
        // Points into terms, so it is valid only until that list changes.
        return &*it;
    }

    static IndexModel* model;
    static std::vector<Term>* terms;
    static int entries;
};

IndexModel* ManualIndex::model = nullptr;
std::vector<Term>* ManualIndex::terms = new std::vector<Term>;
int ManualIndex::entries = 0;

TEST_F(ManualIndex, HoldsEveryLineAsATerm)
{
    ASSERT_NE(model, nullptr);
    // A page yields at least one line, so 20000 pages give at least that many entries; a term with
    // three pages takes four.
    EXPECT_GE(entries, 20000);
    EXPECT_EQ(model->numConcepts(), entries);
    EXPECT_EQ(model->numDictEntries(), static_cast<int>(terms->size()));
    for (int i = 0; i < model->numDictEntries(); i++)
        ASSERT_EQ(std::string(model->dictEntry(i).concept()->uniqueID()), (*terms)[i].id);
}

TEST_F(ManualIndex, EveryTermFoundByItsFullNameInAnyCase)
{
    // Takes a sample of the terms. A full name must find its own term, because longer names
    // beginning with the same text sort after it.
    for (size_t i = 0; i < terms->size(); i += 37) {
        const Term& t = (*terms)[i];
        std::string shouted = t.name;
        for (char& c : shouted)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        IndexConcept* found = model->findConceptByPrefix(shouted.c_str());
        ASSERT_NE(found, nullptr) << t.name;
        EXPECT_EQ(std::string(found->uniqueID()), t.id) << t.name;
    }
}

TEST_F(ManualIndex, PrefixesFindTheFirstTermThatBeginsWithThem)
{
    int checked = 0;
    for (size_t i = 0; i < terms->size(); i += 53) {
        std::string name = lowered((*terms)[i].name);
        // Tries prefixes of one to three characters, fewer when the name is shorter.
        for (size_t len = 1; len <= 3 && len <= name.size(); len++) {
            std::string prefix = name.substr(0, len);
            const Term* expected = firstWithPrefix(prefix);
            // Cannot be null for sorted terms, since the prefix was cut from one of them.
            ASSERT_NE(expected, nullptr);
            IndexConcept* found = model->findConceptByPrefix(prefix.c_str());
            ASSERT_NE(found, nullptr) << prefix;
            EXPECT_EQ(std::string(found->uniqueID()), expected->id) << prefix;
            checked++;
        }
    }
    // Guards against loops that pass because they hardly ran.
    EXPECT_GT(checked, 100);
}

TEST_F(ManualIndex, TextBeginningNoTermFindsANeighbour)
{
    // Which neighbour comes back depends on the machine's catalogue, so the test asks only for
    // some term without a parent.
    for (const char* typed : {"zzzzzzzz", "~", "qqqqq-no-such-page"}) {
        IndexConcept* found = model->findConceptByPrefix(typed);
        ASSERT_NE(found, nullptr) << typed;
        EXPECT_EQ(found->parent(), nullptr) << typed;
    }
}

TEST_F(ManualIndex, IdsLeadToTermsSubtermsAndCookies)
{
    int multi = 0;
    for (size_t i = 0; i < terms->size(); i += 11) {
        const Term& t = (*terms)[i];
        IndexConcept* c = model->findConceptByID(t.id.c_str());
        ASSERT_NE(c, nullptr) << t.id;
        EXPECT_EQ(std::string(c->concept()), t.name);
        EXPECT_EQ(c->parent(), nullptr);
        // Holds for both shapes: a single page is the term's own cookie, several pages are one
        // cookie in each direct child.
        EXPECT_EQ(c->numSubtreeInfoLocs(), static_cast<int>(t.pages.size()));
        if (t.pages.size() == 1) {
            ASSERT_EQ(c->numInfoLocs(), 1);
            EXPECT_EQ(std::string(c->infoLoc(0)), cookieOf(t.pages[0]));
            EXPECT_EQ(c->numChildren(), 0);
            continue;
        }
        multi++;
        EXPECT_EQ(c->numInfoLocs(), 0);
        ASSERT_EQ(c->numChildren(), static_cast<int>(t.pages.size()));
        for (int k = 0; k < c->numChildren(); k++) {
            IndexConcept* sub = c->child(k);
            EXPECT_EQ(sub->parent(), c);
            // Numbers follow file order and the subterms stand right after their heading, so a
            // heading numbered 40 has children 41, 42 and so on.
            EXPECT_EQ(sub->num(), c->num() + 1 + k);
            EXPECT_EQ(model->findConceptByID(sub->uniqueID()), sub);
            ASSERT_EQ(sub->numInfoLocs(), 1);
            EXPECT_EQ(std::string(sub->infoLoc(0)), cookieOf(t.pages[static_cast<size_t>(k)]));
        }
    }
    EXPECT_GT(multi, 0);
}

} // namespace
