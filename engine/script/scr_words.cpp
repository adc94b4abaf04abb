// Word lists: WORDS ... SORTWORD. A word is a maximal run of characters that are not
// delimiters; word numbers count from 1, negative ones from the last word.
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>
#include "engine/base/str.h"
#include "engine/base/strfn.h"
#include "engine/script/scrpriv.h"

namespace {

// Cuts texts into words and answers questions about them by number, offset or content. split
// records each word as a start and a length in the caller's text, so a Word is useful only
// together with the text it came from. _scriptWords checks the name and the argument count, pads
// the arguments, and then either hands over to gamut or list or answers directly through pick,
// findWord and numberAt. Offsets are zero-based inside and become one-based when they are printed.
struct Word {
    size_t start, length;
};

// With delimiters ", " the text "one, two" gives the words {0, 3} and {5, 3}. Empty delimiters
// make the whole text one word, and an empty text gives no words.
std::vector<Word> split(const char* text, const std::string& delimiters)
{
    std::vector<Word> words;
    size_t i = 0, length = strlen(text);
    auto isDelimiter = [&](char c) { return delimiters.find(c) != std::string::npos; };
    while (i < length) {
        while (i < length && isDelimiter(text[i]))
            i++;
        size_t start = i;
        while (i < length && !isDelimiter(text[i]))
            i++;
        // Delimiters at the end of the text leave i equal to start, and no empty word is added for
        // them.
        if (i > start)
            words.push_back({start, i - start});
    }
    return words;
}

// The delimiters of argument position, the default ones when the call has no such argument.
std::string delimitersAt(int n, char** argv, int position)
{
    if (position > n)
        return SCR_DELIMITERS;
    // At most the first 255 characters of the argument are used as delimiters.
    return std::string(argv[position], 0, 255);
}

// Index into words of word number k, or -1.
long pick(const std::vector<Word>& words, long k)
{
    long count = (long)words.size();
    // With three words, -1 becomes 3 and picks the last one, while -4 becomes 0 and fails the
    // range test just as a plain 0 does.
    if (k < 0)
        k += count + 1;
    return k >= 1 && k <= count ? k - 1 : -1;
}

std::string wordText(const char* text, const Word& w)
{
    return std::string(text + w.start, w.length);
}

// The number of the word that begins at or encloses offset.
int numberAt(const std::vector<Word>& words, size_t offset)
{
    int number = 0;
    // Words lie in ascending order, so counting the starts up to offset gives the number. An
    // offset in a gap gives the word before it, and one ahead of the first word gives 0.
    for (const Word& w : words)
        if (w.start <= offset)
            number++;
    return number;
}

const char* findWord(const char* text, const char* word, const std::string& delimiters)
{
    // An empty word counts as not found, so callers take their fallback.
    if (!*word)
        return nullptr;
    return strxbound(strXtab_upper, text, word, delimiters.c_str());
}

// Finds argv[1] among the words of argv[2] and returns the word with the same number from argv[3].
// For "b" in "a b c" the offset is 2 and the number 2, so "x y z" gives "y".
char* gamut(char* result, int size, int n, char** argv)
{
    std::string delimiters = delimitersAt(n, argv, 5);
    const char* keys = argv[2];
    const char* at = findWord(keys, argv[1], delimiters);
    // The fourth argument is used only when the key is not found; a key whose number has no
    // partner in argv[3] gives the empty text.
    if (!at)
        return _scriptPut(result, size, n >= 4 ? argv[4] : "");
    int m = numberAt(split(keys, delimiters), at - keys);
    std::vector<Word> values = split(argv[3], delimiters);
    long k = pick(values, m);
    return _scriptPut(result, size, k < 0 ? "" : wordText(argv[3], values[k]).c_str());
}

// UNIQWORD and SORTWORD: the words, each followed by the first delimiter character.
char* list(char* result, int size, int n, char** argv, bool sort)
{
    std::string delimiters = delimitersAt(n, argv, 2);
    std::vector<Word> words = split(argv[1], delimiters);
    std::vector<std::string> texts;
    for (const Word& w : words) {
        std::string t = wordText(argv[1], w);
        // Only neighbours are compared, so "a a b a" becomes "a b a". The first spelling of a run
        // is kept.
        if (!sort && !texts.empty() && !strxcmp(strXtab_upper, texts.back().c_str(), t.c_str()))
            continue;
        texts.push_back(t);
    }
    // Sorting goes by byte value, which in ASCII puts upper case before lower case. Repeated words
    // stay.
    if (sort)
        std::stable_sort(texts.begin(), texts.end(),
                         [](const std::string& a, const std::string& b) {
                             return strcmp(a.c_str(), b.c_str()) < 0;
                         });
    std::string out;
    for (const std::string& t : texts) {
        out += t;
        // The last word gets a delimiter too: "b,a" sorted with "," gives "a,b,".
        if (!delimiters.empty())
            out += delimiters[0];
    }
    return _scriptPut(result, size, out.c_str());
}

} // namespace

char* _scriptWords(char* result, int size, int n, char** argv)
{
    bool one =
        _scriptIs(argv, "WORDS") || _scriptIs(argv, "UNIQWORD") || _scriptIs(argv, "SORTWORD");
    bool gamutCall = _scriptIs(argv, "GAMUT");
    bool known = one || gamutCall || _scriptIs(argv, "WORD") || _scriptIs(argv, "WORDINDEX") ||
                 _scriptIs(argv, "WORDNUMBER") || _scriptIs(argv, "OFFSETOFWORDN") ||
                 _scriptIs(argv, "TOKEN");
    if (!known)
        return _scriptWrongName(result, size, argv, "");
    if (one)
        _scriptCheckCount(argv, n, 1, 2);
    else if (gamutCall)
        _scriptCheckCount(argv, n, 3, 5);
    else
        _scriptCheckCount(argv, n, 2, 3);
    // Missing arguments read as empty texts; the vector grows to the highest position used.
    char empty[1] = {0};
    // The highest fixed position read is 5, so there are at least six slots even when n is 0. The
    // padding slots all point to the one byte in empty, so nothing may write through them.
    std::vector<char*> a(n + 6 > 6 ? n + 6 : 6, empty);
    for (int k = 0; k <= n; k++)
        a[k] = argv[k];
    char** v = a.data();
    const char* text = v[1];

    if (gamutCall)
        return n < 3 ? _scriptPut(result, size, "") : gamut(result, size, n, v);
    if (_scriptIs(argv, "UNIQWORD"))
        return list(result, size, n, v, false);
    if (_scriptIs(argv, "SORTWORD"))
        return list(result, size, n, v, true);
    if (_scriptIs(argv, "WORDS"))
        return _scriptPrintf(result, size, "%d", (int)split(text, delimitersAt(n, v, 2)).size());
    if (_scriptIs(argv, "TOKEN")) {
        std::vector<Word> words = split(text, delimitersAt(n, v, 2));
        // TOKEN takes the delimiters second and the number third, the reverse of WORD. A missing
        // number reads as 0, which pick refuses, giving the empty text.
        long k = pick(words, n >= 3 ? atol(v[3]) : 0);
        return _scriptPut(result, size, k < 0 ? "" : wordText(text, words[k]).c_str());
    }
    std::string delimiters = delimitersAt(n, v, 3);
    std::vector<Word> words = split(text, delimiters);
    if (_scriptIs(argv, "WORD")) {
        long k = pick(words, atol(v[2]));
        return _scriptPut(result, size, k < 0 ? "" : wordText(text, words[k]).c_str());
    }
    if (_scriptIs(argv, "OFFSETOFWORDN")) {
        long k = pick(words, atol(v[2]));
        // For word 2 of "one two" the start is 4 and the answer 5, which leaves 0 free to mean no
        // such word.
        return _scriptPrintf(result, size, "%ld", k < 0 ? 0L : (long)words[k].start + 1);
    }
    const char* at = findWord(text, v[2], delimiters);
    if (!at)
        return _scriptPut(result, size, "0");
    // For "two" in "one two", WORDINDEX gives the character position 5 and WORDNUMBER the word
    // number 2.
    if (_scriptIs(argv, "WORDINDEX"))
        return _scriptPrintf(result, size, "%ld", (long)(at - text) + 1);
    return _scriptPrintf(result, size, "%d", numberAt(words, at - text));
}
