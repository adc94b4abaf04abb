#include "locations/books/JmBookText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

#include "platform/ostrel/readdoor.h"
#include "platform/wf/WfGetResource.h"

namespace {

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

int jmReadWholeFile(const char* path, JmStr& out)
{
    int fd = RDopen(path);
    if (fd < 0)
        return 0;
    int ok = jmReadWholeFd(fd, out);
    close(fd);
    return ok;
}

int jmReadWholeFd(int fd, JmStr& out)
{
    struct stat st;
    int ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
    if (ok) {
        JmStr text(static_cast<unsigned int>(st.st_size));
        ssize_t n = read(fd, static_cast<char*>(text), static_cast<size_t>(st.st_size));
        ok = n > 0;
        if (ok)
            out = JmStr(text, static_cast<unsigned int>(n));
    }
    return ok;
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
    for (unsigned int at = text.next(0, ' '); at < text.length(); at = text.next(at, ' ')) {
        text.remove(at, 1);
        text.insert("> or <", at);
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
