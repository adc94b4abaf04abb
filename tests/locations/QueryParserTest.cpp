/*
 * Checks how a query text is turned into a chain of QueryNode objects, or into a null chain and an
 * error message. The tests parse a text, flatten the chain with describe into a string such as
 * "[disk quota][print*]", and compare that with the expected one. A chain belongs to the caller,
 * who gives it back through freeQueryNodes once it has been described. Tables cover words,
 * phrases, truncation, stray quotes, stop words and the length limit.
 */
#include "locations/framework/QueryNode.h"
#include "locations/framework/QueryParser.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

const char noWords[] = "No significant words were present in the query.\n"
                       "Please include some 'non-grammar' words in your query.\n"
                       "('Grammar' words are words like 'a', 'and', 'or', 'the', etc.)";
const char badQuotes[] = "Quotes do not match up.";

// A chain as text: each node in brackets, its words separated by blanks, truncated words
// followed by "*".
std::string describe(const QueryNode* head)
{
    // A null head gives an empty string, so an unexpected parse failure shows up as a text
    // mismatch and not as a crash.
    std::string all;
    for (const QueryNode* node = head; node; node = node->next) {
        // The two arrays run in parallel, one truncation flag for each word, and the loop below
        // indexes both by the word count.
        EXPECT_EQ(node->words.length(), node->trunc.length());
        all += "[";
        for (unsigned int i = 0; i < node->words.length(); i++) {
            if (i > 0)
                all += " ";
            all += static_cast<char*>(node->words[i]);
            if (node->trunc[i])
                all += "*";
        }
        all += "]";
    }
    return all;
}

struct QueryCase {
    const char* query;
    const char* chain; // null when the query fails
    const char* error;
};

TEST(QueryParser, RealQueries)
{
    // Stop words match by case, so "The" stays and "the" goes. In "a b "c d" the second mark
    // closes the phrase, c and d become single words, and the mark after d is dropped as stray. A
    // pair of marks before another word acts as an opening: "" word" gives [word], while "" word
    // fails as unmatched. A star standing alone is dropped, but one attached to a word marks it as
    // truncated, even a stop word.
    const QueryCase cases[] = {
        // single words and stop words
        {"printer", "[printer]", nullptr},
        {"add a printer", "[add][printer]", nullptr},
        {"  network\tsetup  ", "[network][setup]", nullptr},
        {"The printer", "[The][printer]", nullptr},
        {"the printer", "[printer]", nullptr},
        {"how to set up an account", "[how][set][up][account]", nullptr},
        {"c++ compiler", "[c++][compiler]", nullptr},
        // phrases
        {"\"disk quota\"", "[disk quota]", nullptr},
        {"\"the end\"", "[the end]", nullptr},
        {"\"printer\"", "[printer]", nullptr},
        {"\"network file system\" mount", "[network file system][mount]", nullptr},
        {"mount \"file system\" check", "[mount][file system][check]", nullptr},
        {"\"a b\" \"c d\"", "[a b][c d]", nullptr},
        {"\" word \"", "[word]", nullptr},
        {"\"a b \"c d\"", "[a b][c][d]", nullptr},
        // truncation
        {"print*", "[print*]", nullptr},
        {"the*", "[the*]", nullptr},
        {"\"disk quot*\"", "[disk quot*]", nullptr},
        {"ab\"*", "[ab\"*]", nullptr},
        {"* printer *", "[printer]", nullptr},
        {"\"shared memory *\"", "[shared memory]", nullptr},
        {"\"*\" segment", "[segment]", nullptr},
        // stray closing marks
        {"printer\"", "[printer]", nullptr},
        {"the\" \"b c\"", "[b c]", nullptr},
        {"\"\" word\"", "[word]", nullptr},
        // failures
        {"", nullptr, noWords},
        {" \t ", nullptr, noWords},
        {"the of and a an", nullptr, noWords},
        {"*", nullptr, noWords},
        {"\"", nullptr, noWords},
        {"\"\"", nullptr, noWords},
        {"\"disk quota", nullptr, badQuotes},
        {"disk \"quota", nullptr, badQuotes},
        {"disk quota \"", nullptr, badQuotes},
        {"disk \" quota", nullptr, badQuotes},
        {"\"\" word", nullptr, badQuotes},
    };
    QueryParser parser;
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(std::string("query '") + c.query + "'");
        JmStr text(c.query);
        // The marker text shows whether parse wrote to the error string, which it must leave alone
        // on success.
        JmStr error("untouched");
        QueryNode* head = parser.parse(text, error);
        EXPECT_EQ(text, c.query);
        if (c.chain) {
            EXPECT_EQ(c.chain, describe(head));
            EXPECT_EQ(error, "untouched");
        } else {
            EXPECT_EQ(nullptr, head);
            EXPECT_EQ(error, c.error);
        }
        QueryParser::freeQueryNodes(head);
    }
}

TEST(QueryParser, EveryStopWordIsDroppedOnlyOutsidePhrases)
{
    const char* words[] = {"the",     "of",    "to",     "and",    "in",      "that",    "for",
                           "by",      "as",    "be",     "or",     "this",    "with",    "an",
                           "from",    "under", "out",    "such",   "there",   "other",   "if",
                           "but",     "upon",  "where",  "these",  "when",    "whether", "also",
                           "than",    "after", "within", "before", "because", "without", "however",
                           "between", "those", "since",  "into",   "inside",  "a"};
    QueryParser parser;
    for (const char* word : words) {
        SCOPED_TRACE(word);
        JmStr error;
        // The extra word keeps the query from failing as empty once the stop word is dropped. For
        // "the", the query key the gives [key], and the same words in quotes give [key the].
        QueryNode* outside = parser.parse(JmStr("key ") | word, error);
        EXPECT_EQ("[key]", describe(outside));
        parser.freeQueryNodes(outside);
        QueryNode* inside = parser.parse(JmStr("\"key ") | word | "\"", error);
        EXPECT_EQ(std::string("[key ") + word + "]", describe(inside));
        parser.freeQueryNodes(inside);
    }
    JmStr error;
    // Words that merely begin with a stop word, or differ from one in case, are kept: the
    // comparison takes the whole word and respects case.
    QueryNode* near = parser.parse(JmStr("thee inn Also"), error);
    EXPECT_EQ("[thee][inn][Also]", describe(near));
    QueryParser::freeQueryNodes(near);
}

// A text longer than a query may be is refused with its length, counted in characters.
TEST(QueryParser, ATextPastTheLongestQueryIsRefused)
{
    // As many characters as a query may hold, of two bytes each.
    std::string wide;
    // Each step adds one character of two bytes, so the loop ends at 2048 bytes and 1024
    // characters, exactly the limit. A count in bytes would refuse this text.
    while (wide.size() < 2 * QueryParser::maxLength)
        wide += "\xc3\xa9";
    const struct {
        std::string text;
        const char* error; // null when it is parsed
    } cases[] = {
        {std::string(QueryParser::maxLength, 'a'), nullptr},
        {std::string(QueryParser::maxLength + 1, 'a'),
         "The query is too long: it holds 1025 characters, and a search takes at most 1024."},
        {std::string(102400, 'a'),
         "The query is too long: it holds 102400 characters, and a search takes at most 1024."},
        {wide, nullptr},
    };
    // The name is copied because a later setlocale call may overwrite the string returned here.
    std::string locale = setlocale(LC_CTYPE, nullptr);
    // The two bytes form one character only under a UTF-8 locale, so the test cannot go on without
    // it.
    ASSERT_NE(setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    QueryParser parser;
    for (const auto& c : cases) {
        // The trace gives the size in bytes, since the text itself can run to 102400 characters.
        SCOPED_TRACE(c.text.size());
        JmStr error("untouched");
        QueryNode* head = parser.parse(JmStr(c.text.c_str()), error);
        // The chain is null exactly when an error is expected.
        EXPECT_EQ(head == nullptr, c.error != nullptr);
        EXPECT_EQ(error, c.error ? c.error : "untouched");
        QueryParser::freeQueryNodes(head);
    }
    setlocale(LC_CTYPE, locale.c_str());
}

TEST(QueryParser, ParsersAreIndependentAndReusable)
{
    // Both chains are alive at the same time, so the second parse must not disturb the first
    // result. The second round shows that a parser keeps nothing over from its earlier query.
    QueryParser first, second;
    JmStr error;
    for (int round = 0; round < 2; round++) {
        QueryNode* a = first.parse(JmStr("alpha"), error);
        QueryNode* b = second.parse(JmStr("beta \"gamma delta\""), error);
        EXPECT_EQ("[alpha]", describe(a));
        EXPECT_EQ("[beta][gamma delta]", describe(b));
        QueryParser::freeQueryNodes(a);
        QueryParser::freeQueryNodes(b);
    }
    // Freeing a null chain is allowed, which lets callers free the result of a failed parse
    // without a check.
    QueryParser::freeQueryNodes(nullptr);
}

TEST(QueryNode, StartsEmpty)
{
    // A new node has a null next, so it already ends a chain before anything is linked to it.
    QueryNode node;
    EXPECT_EQ(0u, node.words.length());
    EXPECT_EQ(0u, node.trunc.length());
    EXPECT_EQ(nullptr, node.next);
}

} // namespace
