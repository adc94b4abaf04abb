/*
 * Checks the wildcard patterns compiled by UTILrexNew and run by UTILrexExec. Tables of matching
 * and non-matching strings fix the syntax, and long runs of stars check that matching does not
 * blow up. The last test takes names from the DocBook DTD, runs the patterns over them, and
 * compares the selected words with those chosen by Python's fnmatch in a child process. It needs
 * python3 and the DocBook files on the machine.
 */
#include "engine/base/utlrex.h"

#include <gtest/gtest.h>

#include <ctype.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct MatchCase {
    const char* pattern;
    std::vector<std::string> matches;
    std::vector<std::string> misses;
};

// Compiles the pattern anew for each text. If it is refused, the expectation fails but the call
// goes on: UTILrexExec and UTILrexDestroy both accept null, and the result is false.
bool matches(const char* pattern, const std::string& text)
{
    _Rex* rex = UTILrexNew(pattern);
    EXPECT_NE(rex, nullptr) << pattern;
    int r = UTILrexExec(rex, text.c_str());
    UTILrexDestroy(rex);
    return r == 1;
}

/* Runs a program with arguments and returns what it printed. */
std::string capture(const std::vector<std::string>& argv)
{
    int fds[2];
    if (pipe(fds) != 0)
        return std::string();
    pid_t pid = fork();
    if (pid == 0) {
        // The child's standard output becomes the pipe; both original descriptors can then be
        // closed, as descriptor 1 keeps the write end open.
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        // execvp finds the end of the arguments by this null pointer.
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only if the program could not be started. _exit skips the exit handlers and
        // buffered output the child inherited from the test process.
        _exit(127);
    }
    // The parent must give up its write end, or read would never report the end of the output.
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    // Reads everything before waiting: a child with more output than the pipe holds would block,
    // and waitpid with it.
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, n);
    close(fds[0]);
    int status;
    waitpid(pid, &status, 0);
    return out;
}

/* Element and entity names of the DocBook DTD: a real vocabulary of a few thousand words. */
std::vector<std::string> vocabulary()
{
    std::set<std::string> words;
    for (const char* f : {"/usr/share/sgml/docbook/dtd/4.5/dbpoolx.mod",
                          "/usr/share/sgml/docbook/dtd/4.5/dbhierx.mod"}) {
        std::ifstream in(f);
        std::string word;
        char c;
        while (in.get(c)) {
            // A word starts with a letter and may go on with digits, dots and hyphens, so
            // "list.class" stays whole while "4.5" yields nothing.
            bool part = isalpha((unsigned char)c) ||
                        (!word.empty() && (isdigit((unsigned char)c) || c == '.' || c == '-'));
            if (part)
                word += c;
            else if (!word.empty()) {
                words.insert(word);
                word.clear();
            }
        }
    }
    // The set has already sorted the words and dropped repeats.
    return std::vector<std::string>(words.begin(), words.end());
}

/* A pattern and the fnmatch patterns whose union means the same. */
struct Equivalent {
    // fnmatch has no braces and negates a class with "!", so "{sect,ref}*" becomes "sect*" and
    // "ref*", and "[^a-m]*" becomes "[!a-m]*".
    const char* ours;
    std::vector<std::string> fnmatch;
};

} // namespace

TEST(UtlrexTest, Cases)
{
    // A pattern must cover the whole text. The range from \xe0 to z goes by signed byte values,
    // -32 to 122: it takes in \xff (-1) and '0' (48) but not \xdf (-33) or \x7f (127). A backslash
    // at the end of "ab\" is dropped.
    const MatchCase cases[] = {{"comp*", {"comp", "computer", "compact"}, {"acomp", "com"}},
                               {"c?t", {"cat", "cut"}, {"ct", "coat"}},
                               {"{colo,colou}r", {"color", "colour"}, {"colr", "colouur", "colo"}},
                               {"[a-c]x", {"ax", "bx", "cx"}, {"dx", "x", "abx"}},
                               {"[^a-c]x", {"dx", "zx"}, {"ax", "cx", "x"}},
                               {"[^ab]x", {"cx"}, {"ax", "bx"}},
                               {"[^abx-z]", {"c", "w"}, {"a", "b", "y", "z", ""}},
                               {"[abx-z]", {"a", "b", "y"}, {"c", "w", ""}},
                               {"\\*x", {"*x"}, {"ax", "x", "*xx"}},
                               {"x\\-ray*", {"x-rays", "x-ray"}, {"xray"}},
                               {"{a{b,c},d}", {"ab", "ac", "d"}, {"a", "ad", "abc"}},
                               {"*", {"", "anything"}, {}},
                               {"a*b*c", {"abc", "aXbYc", "abbbc", "acbc"}, {"ab", "acb"}},
                               {"*a", {"a", "banana"}, {"ab", ""}},
                               {"?", {"a"}, {"", "ab"}},
                               {"\\{\\}\\,\\]\\^\\-", {"{},]^-"}, {}},
                               {"[\\]\\-]", {"]", "-"}, {"\\"}},
                               {"ab\\", {"ab"}, {"ab\\"}},
                               {"Case", {"Case"}, {"case", "CASE"}},
                               {"[\xe0-z]", {"\xe0", "\xff", "a", "z", "0"}, {"\x7f", "\xdf"}},
                               {"{*ing,*ed}", {"going", "wanted", "ed"}, {"goes"}}};
    for (const MatchCase& c : cases) {
        for (const std::string& m : c.matches)
            EXPECT_TRUE(matches(c.pattern, m)) << c.pattern << " should match " << m;
        for (const std::string& m : c.misses)
            EXPECT_FALSE(matches(c.pattern, m)) << c.pattern << " should not match " << m;
    }
}

// Many stars against a long text that almost matches: a backtracking matcher tries every way
// of sharing the text among the stars and does not finish; these must answer at once.
TEST(UtlrexTest, ManyStarsDoNotBacktrack)
{
    const std::string stars(40, '*');
    const std::string as(200, 'a');
    struct Case {
        std::string pattern;
        std::vector<std::string> matches;
        std::vector<std::string> misses;
    };
    // A run of stars means the same as one star, so the answers are easy to work out by hand. The
    // misses differ from a match only late in the text, as ".b" does from ".a" after 200 letters.
    const Case cases[] = {
        {"********.a", {std::string(31, 'x') + ".a", ".a"}, {std::string(32, 'x'), "a.b"}},
        {stars + ".a", {as + ".a"}, {as, as + ".b"}},
        {stars + "b" + stars + "c", {as + "b" + as + "c"}, {as + "c" + as + "b"}},
        {"{" + stars + "x," + stars + "y}", {as + "y"}, {as + "z"}},
        {stars + "[^a]", {as + "b"}, {as}}};
    for (const Case& c : cases) {
        for (const std::string& m : c.matches)
            EXPECT_TRUE(matches(c.pattern.c_str(), m)) << c.pattern << " should match " << m;
        for (const std::string& m : c.misses)
            EXPECT_FALSE(matches(c.pattern.c_str(), m)) << c.pattern << " should not match " << m;
    }
}

TEST(UtlrexTest, SyntaxErrors)
{
    // Special characters outside their construct must be escaped, as must a hyphen at either edge
    // of a class. Empty alternatives and empty classes are refused, and so is a lone backslash,
    // although "ab\" is accepted.
    for (const char* bad : {"", "[]", "{a,}", "{,a}", "{}", "x-ray*", "a,b", "a}", "]", "a^", "[a",
                            "[a-]", "[-a]", "[a-b-c]", "{a", "[*]", "[a^]", "[^]", "\\"})
        EXPECT_EQ(UTILrexNew(bad), nullptr) << bad;
}

TEST(UtlrexTest, IsRex)
{
    const char* word = "x\\*y";
    // The result points at the first special character. A backslash does not hide it: in x\*y the
    // star at index 2 is still found.
    EXPECT_EQ(UTILisRex(word), word + 2);
    EXPECT_EQ(UTILisRex("plain"), nullptr);
    EXPECT_EQ(UTILisRex(nullptr), nullptr);
    const char* brace = "ab{c";
    EXPECT_EQ(UTILisRex(brace), brace + 2);
    const char* bracket = "a[b]?";
    EXPECT_EQ(UTILisRex(bracket), bracket + 1);
}

TEST(UtlrexTest, NullArgumentsAndIndexForm)
{
    EXPECT_EQ(UTILrexExec(nullptr, "a"), 0);
    const char* pattern = "ab*";
    // The longer form also takes the position of the first special character, here the star at
    // index 2, and must match just as the short form does.
    _Rex* rex = UTILrexNew(pattern, 1, pattern, UTILisRex(pattern));
    ASSERT_NE(rex, nullptr);
    EXPECT_EQ(UTILrexExec(rex, nullptr), 0);
    EXPECT_EQ(UTILrexExec(rex, "abc"), 1);
    EXPECT_EQ(UTILrexExec(rex, "ba"), 0);
    UTILrexDestroy(rex);
    UTILrexDestroy(nullptr);
}

TEST(UtlrexTest, AgreesWithFnmatchOnVocabulary)
{
    std::vector<std::string> words = vocabulary();
    // Fails early if the DocBook files are absent, since an empty word list would make the
    // comparison worthless.
    ASSERT_GT(words.size(), 500u);
    const Equivalent patterns[] = {
        {"para*", {"para*"}},
        {"*list", {"*list"}},
        {"?itle", {"?itle"}},
        {"*e?t*", {"*e?t*"}},
        {"[a-c]*", {"[a-c]*"}},
        {"[^a-m]*", {"[!a-m]*"}},
        {"*[0-9]*", {"*[0-9]*"}},
        {"[^aeiou][^aeiou]*", {"[!aeiou][!aeiou]*"}},
        {"*\\-*", {"*-*"}},
        {"*.*", {"*.*"}},
        {"s*n", {"s*n"}},
        {"[A-Z]*", {"[A-Z]*"}},
        {"*[^a-z0-9]*", {"*[!a-z0-9]*"}},
        {"{sect,ref}*", {"sect*", "ref*"}},
        {"{*list,*item}", {"*list", "*item"}},
        {"{a{b,c},d}*", {"ab*", "ac*", "d*"}},
        {"*{ion,ment}s", {"*ions", "*ments"}},
        // Too many states for a table, and too many nodes for one.
        {"*e????????", {"*e????????"}},
        {"{section,reference,paragraph,itemize,enumerate,description,verbatim}*",
         {"section*", "reference*", "paragraph*", "itemize*", "enumerate*", "description*",
          "verbatim*"}}};
    char dir[] = "/tmp/utlrexXXXXXX";
    // mkdtemp replaces the six X's in place, so dir must be a writable array.
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string wordFile = std::string(dir) + "/words";
    {
        // The stream lives in its own block so that the file is flushed and closed before Python
        // opens it.
        std::ofstream out(wordFile);
        for (const std::string& w : words)
            out << w << "\n";
    }
    // Each argument after the file name is one group of patterns separated by tabs. The script
    // prints one line per group, with the words that any of them matches, in file order.
    const char* script =
        "import fnmatch, sys\n"
        "words = open(sys.argv[1]).read().split()\n"
        "for alternatives in sys.argv[2:]:\n"
        "    pats = alternatives.split('\\t')\n"
        "    print(' '.join(w for w in words if any(fnmatch.fnmatchcase(w, p) for p in pats)))\n";
    std::vector<std::string> argv = {"python3", "-c", script, wordFile};
    for (const Equivalent& e : patterns) {
        std::string joined;
        for (const std::string& p : e.fnmatch)
            joined += (joined.empty() ? "" : "\t") + p;
        argv.push_back(joined);
    }
    std::istringstream lines(capture(argv));
    unlink(wordFile.c_str());
    rmdir(dir);
    for (const Equivalent& e : patterns) {
        std::string line;
        // Lines arrive in the order of the patterns table. If python3 cannot be started, the
        // output is empty and the first read fails here.
        ASSERT_TRUE(static_cast<bool>(std::getline(lines, line)))
            << "python3 gave no line for " << e.ours;
        _Rex* rex = UTILrexNew(e.ours);
        ASSERT_NE(rex, nullptr) << e.ours;
        std::string ours;
        // Words are tried in the order they were written to the file, so equal selections give
        // equal strings.
        for (const std::string& w : words)
            if (UTILrexExec(rex, w.c_str()))
                ours += (ours.empty() ? "" : " ") + w;
        UTILrexDestroy(rex);
        EXPECT_EQ(ours, line) << e.ours;
        EXPECT_FALSE(line.empty()) << e.ours << " matched nothing: a weak comparison";
    }
}
