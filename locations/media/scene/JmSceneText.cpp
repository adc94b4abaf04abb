#include "locations/media/scene/JmSceneText.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "locations/media/scene/JmSceneCheck.h"

namespace {

// The longest header line taken: the toolkit's own headers take about 25 characters.
const size_t kHeaderMax = 64;
// The longest word outside quotes: the toolkit copies a number's characters, and those it puts
// back after a number it cannot read, into a buffer of about 40 on its stack.
const size_t kWordMax = 32;

// A cursor over the text that steps over white space, commas and comments.
class Words {
public:
    explicit Words(const std::string& text) : _text(text) { }

    bool done() { return skip() >= _text.size(); }

    // The next word: a quoted string whole, a brace or bracket, or a run of other characters.
    std::string next()
    {
        size_t start = skip();
        if (start >= _text.size())
            return std::string();
        char c = _text[start];
        size_t end = start + 1;
        if (c == '"') {
            while (end < _text.size() && _text[end] != '"')
                end += _text[end] == '\\' ? 2 : 1;
            end = end < _text.size() ? end + 1 : _text.size();
        } else if (!strchr("{}[]", c)) {
            while (end < _text.size() && !isspace((unsigned char)_text[end]) &&
                   !strchr("{}[],\"", _text[end]))
                end++;
        }
        _at = end;
        return _text.substr(start, end - start);
    }

private:
    size_t skip()
    {
        while (_at < _text.size()) {
            char c = _text[_at];
            // A comment begins a word; a '#' inside one is part of it.
            if (c == '#') {
                size_t line = _text.find('\n', _at);
                _at = line == std::string::npos ? _text.size() : line + 1;
            } else if (isspace((unsigned char)c) || c == ',') {
                _at++;
            } else {
                break;
            }
        }
        return _at;
    }

    const std::string& _text;
    size_t _at = 0;
};

// A whole number of the text, in the forms the toolkit reads; false for another word.
bool number(const std::string& word, long& value)
{
    if (word.empty() || word.size() > 12)
        return false;
    char* end = nullptr;
    value = strtol(word.c_str(), &end, 0);
    return *end == '\0';
}

bool textForm(const std::string& text)
{
    size_t line = text.find('\n');
    std::string header = text.substr(0, line == std::string::npos ? text.size() : line);
    return header.find("ascii") != std::string::npos;
}

} // namespace

bool JmSceneTextFits(const std::string& text, std::string& reason)
{
    // The toolkit reads the header line into a buffer of its own without a bound.
    size_t line = text.find('\n');
    if ((line == std::string::npos ? text.size() : line) > kHeaderMax) {
        reason = "its first line is longer than a scene file's header";
        return false;
    }
    if (!textForm(text))
        return true;
    // A zero byte ends no word for the toolkit (it takes it into a number, past its buffer),
    // where the words here would end.
    if (text.find('\0') != std::string::npos) {
        reason = "it holds a zero byte, which no scene file in the text form does";
        return false;
    }
    Words words(text);
    // The first word of a file is its header, a comment; an image field is the word "image"
    // and three numbers.
    while (!words.done()) {
        std::string word = words.next();
        if (word.size() > kWordMax && word[0] != '"') {
            reason = "it holds a word of " + std::to_string(word.size()) +
                     " characters, longer than a scene file's words";
            return false;
        }
        if (word != "image")
            continue;
        long width = 0, height = 0, channels = 0;
        if (!number(words.next(), width) || !number(words.next(), height) ||
            !number(words.next(), channels)) {
            reason = "a picture in it does not give its size as numbers";
            return false;
        }
        if (!JmScenePictureFits(width, height, channels, reason))
            return false;
        // The toolkit reads past its picture when the file gives fewer pixels than it says.
        long pixel = 0;
        for (long i = 0; i < width * height; i++)
            if (!number(words.next(), pixel)) {
                reason = "a picture in it holds fewer pixels than its size says";
                return false;
            }
    }
    return true;
}
