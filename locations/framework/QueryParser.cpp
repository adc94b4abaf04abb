/*
 * Splits search text at blanks and tabs and links the words into a chain of phrase nodes, carrying
 * the quotation state from word to word. Parsing checks the length first, then strips quotation
 * marks and a trailing "*" from each word, and then decides whether the word joins the open
 * phrase, starts a node or is dropped. A failure leaves the caller a message and no chain to free.
 */
#include "locations/framework/QueryParser.h"

#include "locations/framework/QueryNode.h"

#include <cstdlib>

namespace {

const char* const stopWords[] = {
    "the",   "of",    "to",    "and",    "in",     "that",    "for",     "by",      "as",
    "be",    "or",    "this",  "with",   "an",     "from",    "under",   "out",     "such",
    "there", "other", "if",    "but",    "upon",   "where",   "these",   "when",    "whether",
    "also",  "than",  "after", "within", "before", "because", "without", "however", "between",
    "those", "since", "into",  "inside", "a",      "an",
};

const char quotesDoNotMatch[] = "Quotes do not match up.";

// The text's characters in the locale's encoding; its bytes when it is no text of that encoding.
size_t characters(const JmStr& text)
{
    // With a null target mbstowcs only counts. In a UTF-8 locale 1024 two-byte letters therefore
    // measure 1024, not 2048, and still pass the limit in parse.
    size_t n = std::mbstowcs(nullptr, text, 0);
    return n == static_cast<size_t>(-1) ? text.length() : n;
}

bool endsWith(const JmStr& word, char c)
{
    return word.length() > 0 && word[word.length() - 1] == c;
}

} // namespace

const char QueryParser::noSignificantWords[] =
    "No significant words were present in the query.\n"
    "Please include some 'non-grammar' words in your query.\n"
    "('Grammar' words are words like 'a', 'and', 'or', 'the', etc.)";

QueryParser::QueryParser()
{
    for (const char* word : stopWords)
        _stopwords.append(JmStr(word));
}

bool QueryParser::isStopWord(const JmStr& word) const
{
    return _stopwords.find(word) >= 0;
}

void QueryParser::freeQueryNodes(QueryNode* head)
{
    while (head) {
        // The link must be read before the delete, since it is part of the node being freed.
        QueryNode* next = head->next;
        delete head;
        head = next;
    }
}

QueryNode* QueryParser::parse(const JmStr& text, JmStr& errorMessage) const
{
    size_t length = characters(text);
    if (length > maxLength) {
        errorMessage =
            JmStr(static_cast<int>(length), "The query is too long: it holds %d characters") |
            JmStr(static_cast<int>(maxLength), ", and a search takes at most %d.");
        return nullptr;
    }
    QueryNode* head = nullptr;
    QueryNode* tail = nullptr;
    // openPending means an opening mark was seen but no word kept since; phraseOpen means tail is
    // the node of the open phrase. With "blue sky" sea* the word blue makes a node and turns
    // pending into open, sky joins that node and closes it, and sea becomes a second node with
    // truncation mark 1.
    bool phraseOpen = false;
    bool openPending = false;
    bool closeSeen = false;

    unsigned int posn = 0;
    while (posn < text.length()) {
        JmStr word = text.token(posn, " \t");
        // Blanks at the end of the text can give an empty token; skipping it keeps the look at the
        // first character below valid.
        if (word.length() == 0)
            continue;

        if (word[0] == '"') {
            // A quotation mark at a word's start closes an open phrase, else opens one.
            if (phraseOpen || openPending) {
                phraseOpen = openPending = false;
                closeSeen = true;
            } else {
                openPending = true;
            }
            if (word.length() == 1)
                continue;
            word.remove(0, 1);
        }
        if (endsWith(word, '"')) {
            if (word.length() == 1) {
                closeSeen = phraseOpen = false;
                continue;
            }
            closeSeen = true;
            word.remove(word.length() - 1, 1);
        }

        // A lone "*" would otherwise turn into an empty truncated word, which is the beginning of
        // every word.
        if (word != "*") {
            int truncated = 0;
            if (endsWith(word, '*')) {
                word.remove(word.length() - 1, 1);
                truncated = 1;
            }
            // Outside quotation marks "to" is dropped, but "to*" is kept, and so are both words of
            // a quoted "to be".
            if (truncated || phraseOpen || openPending || !isStopWord(word)) {
                if (phraseOpen && !openPending) {
                    // tail cannot be null here, because phraseOpen is set only after a node has
                    // been linked.
                    tail->words.append(word);
                    tail->trunc.append(truncated);
                } else {
                    QueryNode* node = new QueryNode;
                    node->words.append(word);
                    node->trunc.append(truncated);
                    (head ? tail->next : head) = node;
                    tail = node;
                    if (openPending) {
                        openPending = false;
                        phraseOpen = true;
                    }
                }
            }
        }
        // A closing quotation mark takes effect at its own word, even when that word is
        // dropped (a lone "*" or a stop word), so it never closes a later phrase instead.
        if (closeSeen) {
            closeSeen = false;
            phraseOpen = false;
            openPending = false;
        }
    }

    // Tested before the quotation marks, so a text of one lone mark is answered with the message
    // about missing words.
    if (!head) {
        errorMessage = noSignificantWords;
        return nullptr;
    }
    if (phraseOpen || openPending) {
        errorMessage = quotesDoNotMatch;
        freeQueryNodes(head);
        return nullptr;
    }
    return head;
}
