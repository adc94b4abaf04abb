/*
 * Reads small text files through the reading door and takes them apart line by line, and builds
 * messages and query scopes by plain text replacement. The line parsers take their line by value
 * because they change it while reading. Lines that do not fit are passed over without a report, so
 * one bad line does not cost the rest of the file.
 */
#include "locations/books/JmBookText.h"

#include <cctype>
#include <cstring>

#include "platform/ostrel/readdoor.h"
#include "platform/wf/WfGetResource.h"

namespace {

// Lists, settings and hot-spot files are a few kilobytes: a file past this is no such file, and
// is refused before any of it is held.
const size_t WHOLE_FILE_BOUND = 16u << 20;

// What the door read, into out: 0 when it read nothing.
int keepWhole(bool read, const std::string& bytes, JmStr& out)
{
    // An empty file leaves out untouched, just as a failed read does.
    if (!read || bytes.empty())
        return 0;
    out = JmStr(bytes.data(), static_cast<unsigned int>(bytes.size()));
    return 1;
}

// The placeholder must be two characters long. With "%s" and the value "A", the format "50%% of
// %s, %s" gives "50% of A, %s". The value goes straight to the output and is not scanned, so a '%'
// inside it stays as it is.
JmStr substituteFirst(const char* format, const char* placeholder, const char* value)
{
    JmStr out;
    int done = 0;
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            out.append('%');
            ++p;
        } else if (!done && !std::strncmp(p, placeholder, 2)) {
            out.append(value);
            done = 1;
            ++p;
        } else {
            out.append(*p);
        }
    }
    return out;
}

// The word that starts at position start of line: up to the next blank or the line's end.
JmStr wordAt(const JmStr& line, unsigned int start)
{
    return line.extract(start, line.next(start, ' ') - start);
}

// The whole line is raised, so the stored words are upper case: "tag=title under=chapter>" gives
// the pair TITLE and CHAPTER. UNDER= is looked for after TAG=, so a line with the two reversed
// gives nothing. Both arrays grow together, because a tag and its under word share one index.
void parseIdxLine(JmStr line, JmStrArray& tags, JmStrArray& under)
{
    line.raise();
    if (!line.length() || line[0] == '#')
        return;
    const char* text = line;
    const char* tag = std::strstr(text, "TAG=");
    if (!tag)
        return;
    unsigned int tagStart = static_cast<unsigned int>(tag - text) + 4;
    const char* underKey = std::strstr(text + tagStart, "UNDER=");
    if (!underKey)
        return;
    JmStr word = wordAt(line, static_cast<unsigned int>(underKey - text) + 6);
    if (!word.length())
        return;
    if (word[word.length() - 1] == '>')
        word.remove(word.length() - 1, 1);
    tags.append(wordAt(line, tagStart));
    under.append(word);
}

// The attribute list of one book list line, or 0 when the line is no book line.
int bookLineAttributes(JmStr line, JmStr& attributes)
{
    if (!line.length() || line[0] != '<')
        return 0;
    // "<BOOK name=a>" loses its '<' and any blanks after it, then its last character, which is
    // taken for the closing '>'. That leaves "BOOK name=a", and the text from position 5 on, past
    // the keyword and one blank, is "name=a".
    line[0] = ' ';
    line.remove(0, line.skip(0, ' '));
    if (line.length())
        line.remove(line.length() - 1, 1);
    unsigned int end = line.next(0, ' ');
    JmStr keyword = line.head(end);
    if (keyword != "BOOK" && keyword != "book" && keyword != "Book")
        return 0;
    if (line.length() <= 5)
        return 0;
    attributes = line.extract(5, line.length() - 5);
    return 1;
}

} // namespace

JmStr jmFormatText(const char* format, const char* arg)
{
    if (!arg)
        arg = "";
    if (!format)
        return JmStr(arg);
    return substituteFirst(format, "%s", arg);
}

JmStr jmFormatNumber(const char* format, int n)
{
    JmStr digits(n, "%d");
    if (!format)
        return digits;
    return substituteFirst(format, "%d", digits);
}

const char* jmResourceOr(const char* name, const char* className, const char* fallback)
{
    const char* value = WfGetResource(name, className);
    return value && *value ? value : fallback;
}

int jmReadWholeFile(const char* path, JmStr& out, std::string* why)
{
    std::string bytes;
    // bytes goes in by reference, so keepWhole sees what the read stored, whatever order the
    // arguments are evaluated in.
    return keepWhole(RDreadWhole(path, WHOLE_FILE_BOUND, bytes, why), bytes, out);
}

int jmReadWholeFd(int fd, const char* path, JmStr& out, std::string* why)
{
    std::string bytes;
    // A negative result means the descriptor was not accepted, and the read below is then left
    // out.
    fd = RDadopt(fd, path, why);
    return keepWhole(fd >= 0 && RDreadWholeFrom(fd, path, WHOLE_FILE_BOUND, bytes, why), bytes,
                     out);
}

void jmParseIdxConfig(const JmStr& text, JmStrArray& tags, JmStrArray& under)
{
    unsigned int pos = text.skip(0, '\n');
    while (pos < text.length())
        parseIdxLine(text.token(pos, '\n'), tags, under);
}

void jmParseBookList(const JmStr& text, JmStrArray& attributeLists)
{
    unsigned int pos = text.skip(0, '\n');
    while (pos < text.length()) {
        JmStr attributes;
        if (bookLineAttributes(text.token(pos, '\n'), attributes))
            attributeLists.append(attributes);
    }
}

JmStr jmScopeQueryForm(const JmStr& scope)
{
    JmStr text = scope;
    if (!text.length() || text[0] != '<')
        text = "<" | scope | ">";
    // Blanks have to be replaced before commas, since the "> inside <" put in for a comma brings
    // blanks of its own.
    for (unsigned int at = text.next(0, ' '); at < text.length(); at = text.next(at, ' ')) {
        text.remove(at, 1);
        text.insert("> or <", at);
        // Moves past the six inserted characters; their own blanks would otherwise be replaced
        // again without end.
        at += 7;
        if (at >= text.length())
            break;
    }
    for (unsigned int at = text.next(0, ','); at < text.length(); at = text.next(0, ',')) {
        text.remove(at, 1);
        text.insert("> inside <", at);
    }
    return text;
}

JmStr jmLastPathPart(const JmStr& path)
{
    unsigned int after = path.nextR(path.length(), '/');
    return path.extract(after, path.length() - after);
}
