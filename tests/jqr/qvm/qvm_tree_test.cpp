// Element trees through the interface: a whole book walked with the navigation operations
// equals the book compiler's dump of it.
#include "qvm_fixture.h"

#include <sstream>
#include <string>
#include <vector>

#include "support/Spawn.h"

namespace {

std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

// The tree part of "bookc dump": the lines that start with an element number.
std::string dumpedTree(const char* name)
{
    std::string out;
    EXPECT_TRUE(runProgram({VORDIX_BINARY_DIR "/bookc", "dump", qvmSamples(), name}, &out));
    std::istringstream lines(out);
    std::string line, tree;
    while (std::getline(lines, line))
        if (line.size() > 7 && line[6] >= '0' && line[6] <= '9' && line[7] == ' ')
            tree += line + "\n";
    return tree;
}

// The same lines, made by walking the book through the interface: first child, then right
// sisters, climbing back through the parents.
std::string walkedTree(QvmBookId book)
{
    static std::vector<char> text(1 << 20);
    std::string tree;
    char line[512];
    char tag[128];
    unsigned long element = 1;
    int depth = 0;
    while (element) {
        QVMgetTag(book, element, tag, sizeof tag);
        snprintf(line, sizeof line, "%7lu %*s%s", element, 2 * depth, "", tag);
        tree += line;
        if (!strcmp(tag, "#CDATA")) {
            const char* t = QVMgetText(book, element, text.data(), (int)text.size());
            tree += " \"" + escaped(t ? t : "") + "\"";
        } else if (QVMgetAttributes(book, element, text.data(), (int)text.size())) {
            tree += std::string(" [") + text.data() + "]";
        }
        tree += "\n";
        if (unsigned long child = QVMgetFirstChild(book, element)) {
            element = child;
            depth++;
            continue;
        }
        while (element && !QVMgetRightSister(book, element)) {
            element = QVMgetParent(book, element);
            depth--;
        }
        if (element)
            element = QVMgetRightSister(book, element);
    }
    return tree;
}

TEST_F(QvmServerTest, ElementWalksEqualTheCompiledBooksDump)
{
    for (const char* name : {"manpage", "guide", "example", "linuxdoc"}) {
        QvmBookId book = openSample(name);
        ASSERT_NE(book, nullptr) << name;
        std::string dumped = dumpedTree(name);
        ASSERT_FALSE(dumped.empty()) << name;
        EXPECT_EQ(walkedTree(book), dumped) << name;
        // Document order: next from the root visits every element once, prev goes back. (The
        // compiled virtual book's own next stops at the end of its first part.)
        if (!strcmp(name, "linuxdoc"))
            continue;
        unsigned long last = QVMgetLastElement(book, 1);
        EXPECT_EQ((long)last, QVMgetNumElements(book, 1));
        unsigned long count = 0, element = 1, previous = 0;
        for (; element; element = QVMgetNext(book, element), count++) {
            EXPECT_EQ(QVMgetPrev(book, element), previous) << element;
            previous = element;
        }
        EXPECT_EQ(count, last) << name;
    }
}

TEST_F(QvmServerTest, NavigationStopsAtTheBooksEdgesAndBuffersAreBounded)
{
    QvmBookId book = openSample("manpage");
    ASSERT_NE(book, nullptr);
    unsigned long last = QVMgetLastElement(book, 1);
    for (unsigned long element : {0ul, last + 1}) {
        EXPECT_EQ(QVMgetParent(book, element), 0u);
        EXPECT_EQ(QVMgetFirstChild(book, element), 0u);
        EXPECT_EQ(QVMgetRightSister(book, element), 0u);
        EXPECT_EQ(QVMgetLeftSister(book, element), 0u);
        EXPECT_EQ(QVMgetNext(book, element), 0u);
        EXPECT_EQ(QVMgetPrev(book, element), 0u);
    }
    EXPECT_EQ(QVMgetNodeInfo(book, 0), -1);
    EXPECT_EQ(QVMgetNodeInfo(nullptr, 1), -1);
    EXPECT_EQ(QVMgetNodeInfo(book, 2), QVM_NODE_ELEMENT); // REFENTRY
    EXPECT_EQ(QVMgetNodeInfo(book, 5), QVM_NODE_TEXT);
    char tag[10] = "unchanged";
    EXPECT_STREQ(QVMgetTag(book, 0, tag, sizeof tag), "");
    EXPECT_STREQ(QVMgetTag(book, 3, tag, sizeof tag), "REFENTRYI");
    EXPECT_STREQ(QVMgetFullTag(book, 3, tag, 1), "");
    char attr[32];
    EXPECT_STREQ(QVMgetAttr(book, 4, "Format", attr, sizeof attr), "LINESPECIFIC");
    EXPECT_EQ(QVMgetAttr(book, 4, "role", attr, sizeof attr), nullptr);
    EXPECT_STREQ(attr, "");
    EXPECT_STREQ(QVMgetAllText(book, 6, attr, sizeof attr), "EMAIL");
    EXPECT_STREQ(QVMgetAllText(book, 9, attr, 18), "FIRSTNAME SURNAME");
    // Cut short, the text ends at a word's start and fits the buffer.
    ASSERT_NE(QVMgetAllText(book, 9, attr, 10), nullptr);
    EXPECT_LT(strlen(attr), 10u);
    EXPECT_EQ(std::string("FIRSTNAME SURNAME").rfind(attr, 0), 0u);
    EXPECT_EQ(QVMgetText(book, 2, attr, sizeof attr), nullptr);
    EXPECT_EQ(QVMgetNamedChild(book, 2, "REFENTRYINFO,ADDRESS"), 4u);
    EXPECT_EQ(QVMgetNamedAncestor(book, 7, "refentryinfo"), 3u);
    EXPECT_EQ(QVMgetNamedAncestor(book, 7, "para"), 0u);
}

} // namespace
