// Indexes of real books: the sample books compiled at build time (and a book of French and
// German words from Debian's word lists), checked against independent peers: grep counts of
// words in the books' texts, LC_ALL=C sort for the vocabulary order, iconv's transliteration
// for the accent variants.
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <fstream>
#include <set>
#include <sstream>
#include "engine/base/str.h"
#include "engine/book/et.h"
#include "engine/index/ind_build.h"
#include "index_fixture.h"
#include "support/Eventually.h"
#include "support/Spawn.h"

namespace {

// The books lie below this directory as books/<name>, each with its index in a subdirectory, so
// the tests can open a book by name and its index by path.
const char* const SAMPLES = VORDIX_BINARY_DIR "/samples";

class IndexOfBooks : public IndexFixture {
protected:
    // The base fixture is set up first. The C locale then makes the programs the tests start,
    // above all sort, compare single bytes, which is the order the vocabulary uses.
    static void SetUpTestSuite()
    {
        IndexFixture::SetUpTestSuite();
        setenv("LC_ALL", "C", 1);
    }

    // Every text element's text on a line of its own: the book's words as the index saw them.
    static std::string writeTexts(_Et* et, const std::string& path)
    {
        std::ofstream out(path, std::ios::binary);
        // Elements are numbered from 1 up to and including the count. Those without the text bit
        // are passed over, and a text element may still have no text. The stream closes when the
        // function returns, so the file is complete before grep reads it.
        for (EtElement el = 1; el <= ETgetElementCount(et); el++) {
            if (!(ETgetElementType(et, el) & ET_KIND_TEXT))
                continue;
            const char* text = ETgetText(et, el);
            if (text)
                out << text << "\n";
        }
        return path;
    }

    static long grepCount(const std::string& word, const std::string& file)
    {
        // -o prints each match on its own line, -w takes whole words and -i ignores case, so the
        // newlines are the number of matches. The program's result is not checked, because grep
        // also reports failure when nothing matches, which here is simply a count of 0.
        std::string output;
        runProgram({"grep", "-owi", "--", word, file}, &output);
        return (long)std::count(output.begin(), output.end(), '\n');
    }
};

TEST_F(IndexOfBooks, PostingCountsMatchGrepOverTheBookText)
{
    const char* words[] = {"the",     "and", "sgml", "linuxdoc", "document", "section", "file",
                           "example", "you", "of",   "tools",    "manual",   "html",    "option"};
    long nonZero = 0;
    for (const char* book : {"guide", "example", "manpage"}) {
        _Et* et = ETnew(SAMPLES, book);
        ASSERT_TRUE(et) << book;
        _Index* index = open(std::string(SAMPLES) + "/books/" + book + "/index");
        ASSERT_TRUE(index) << book;
        std::string texts = writeTexts(et, tmp.file(std::string(book) + ".txt"));
        for (const char* word : words) {
            long n;
            hits(index, INDEX_KIND_TEXT, word, &n);
            // An absent word gives a negative count, which has to be read as 0 to compare with
            // grep.
            long indexed = n > 0 ? n : 0;
            EXPECT_EQ(indexed, grepCount(word, texts)) << book << ": " << word;
            if (indexed)
                nonZero++;
        }
        INDEXdestroy(index);
        ETdestroy(et);
    }
    // There are 14 words in 3 books, 42 comparisons in all. Requiring more than 20 with hits keeps
    // the test from passing on indexes and texts that are both empty.
    EXPECT_GT(nonZero, 20);
}

TEST_F(IndexOfBooks, VocabularyIsInByteOrderAndCountsItsHits)
{
    for (const char* book : {"guide", "example", "manpage"}) {
        std::string dir = std::string(SAMPLES) + "/books/" + book + "/index";
        std::string vocab = readFile(dir + "/vocab.dat");
        ASSERT_FALSE(vocab.empty()) << book;
        std::string keys = tmp.file(std::string(book) + ".keys");
        std::ofstream out(keys, std::ios::binary);
        _Index* index = open(dir);
        long wrong = 0, entries = 0;
        // A line of the vocabulary is a kind byte, the word, a NUL and the count in decimal
        // digits. The string stream keeps the NUL bytes and splits at newlines alone, so find can
        // then separate key and count.
        std::istringstream in(vocab);
        for (std::string line; std::getline(in, line);) {
            size_t zero = line.find('\0');
            ASSERT_NE(zero, std::string::npos) << book;
            std::string key = line.substr(0, zero);
            out << key << "\n";
            long count = atol(line.c_str() + zero + 1), n;
            // Internal entries are left out of the comparison of counts, but their keys were
            // already written out and still take part in the check of the order.
            if (key[0] != INDEX_KIND_INTERNAL) {
                hits(index, (unsigned char)key[0], key.substr(1), &n);
                if ((n > 0 ? n : 0) != count)
                    wrong++;
            }
            entries++;
        }
        // The stream must be closed before sort runs, or the keys still in its buffer would be
        // missing from the file.
        out.close();
        EXPECT_EQ(wrong, 0) << book;
        EXPECT_GT(entries, 100) << book;
        std::string sorted;
        ASSERT_TRUE(runProgram({"sort", keys}, &sorted));
        // Comparing inside EXPECT_TRUE keeps a failure from printing both vocabularies in full.
        EXPECT_TRUE(sorted == readFile(keys))
            << book << ": vocab.dat is not in LC_ALL=C sort order";
        INDEXdestroy(index);
    }
}

// Accented words of the French and German lists (in ISO 8859-1, the engine's character set),
// each in a paragraph of its own, compiled as a book; the plain spelling iconv transliterates
// each to must find it.
TEST_F(IndexOfBooks, AccentVariantsOfDebianWordListsAreFound)
{
    std::vector<std::string> lists = {"/usr/share/dict/french", "/usr/share/dict/ngerman"};
    std::string latin1;
    for (const std::string& list : lists) {
        if (access(list.c_str(), R_OK) != 0)
            GTEST_SKIP() << list << " is not installed";
        std::string converted;
        runProgram({"iconv", "-c", "-f", "UTF-8", "-t", "ISO-8859-1", list}, &converted);
        std::istringstream in(converted);
        int taken = 0, n = 0;
        // One line in seven is considered, up to 250 words a list, which spreads the sample over
        // the alphabet. A word has to contain a byte of 0xC0 or more and nothing but letters, so
        // entries with apostrophes or hyphens, which could be indexed as several words, are left
        // out.
        for (std::string word; std::getline(in, word) && taken < 250; n++) {
            bool accented = false, letters = !word.empty();
            for (unsigned char c : word) {
                accented |= c >= 0xC0;
                letters &= isalpha(c) || c >= 0xC0;
            }
            if (accented && letters && n % 7 == 0) {
                latin1 += word + "\n";
                taken++;
            }
        }
    }
    std::string wordsFile = tmp.write("words.l1", latin1);
    std::string plain; // iconv transliterates only in a locale that knows the letters
    setenv("LC_ALL", "C.UTF-8", 1);
    bool converted =
        runProgram({"iconv", "-f", "ISO-8859-1", "-t", "ASCII//TRANSLIT", wordsFile}, &plain);
    // The locale goes back to C before the result is asserted, so that a failure here does not
    // leave later tests sorting in another order.
    setenv("LC_ALL", "C", 1);
    ASSERT_TRUE(converted);
    std::string doc = "<!DOCTYPE doc [<!ELEMENT doc - - (p+)><!ELEMENT p - O (#PCDATA)>]>\n<doc>\n";
    std::istringstream words(latin1), plains(plain);
    std::vector<std::pair<std::string, std::string>> pairs;
    // Line n of the plain file belongs to line n of the accented one, so both streams must advance
    // together, also for pairs that are skipped. The two spellings have to be equally long because
    // the accent table turns one character into one character.
    for (std::string w, p; std::getline(words, w) && std::getline(plains, p);) {
        if (w.size() != p.size())
            continue; // ß, æ: transliterations of another length
        // The index folds words to lower case, so the plain spelling has to be in lower case too
        // before it is looked up and compared.
        for (char& c : p)
            c = (char)tolower((unsigned char)c);
        pairs.push_back({w, p});
        doc += "<p>" + w + "\n";
    }
    doc += "</doc>\n";
    ASSERT_GT(pairs.size(), 300u);
    std::string db = tmp.file("db");
    ASSERT_TRUE(runProgram({VORDIX_BOOKC, "compile", db, "words", tmp.write("words.sgm", doc)}));
    _Index* index = open(db + "/books/words/index");
    ASSERT_TRUE(index && index->accentTable);
    long missing = 0;
    for (const auto& [word, stripped] : pairs) {
        // _INDEXlookupWord is called directly and gets the word already folded. Its hits are the
        // accented word's own, and each of their elements must be among those the plain spelling
        // finds.
        std::string folded = word;
        strxlate(strXtab_lower, &folded[0]);
        long n;
        IndexHitList own = nullptr;
        long ownCount = _INDEXlookupWord(index, INDEX_KIND_TEXT, folded.c_str(), &own, 1);
        auto viaPlain = hits(index, INDEX_KIND_TEXT, stripped, &n, true);
        std::set<uint32_t> found;
        for (const auto& h : viaPlain)
            found.insert(h.element);
        // A word that cannot be found by its own spelling counts as missing too. Otherwise the
        // loop below would have nothing to check and the word would pass.
        if (ownCount <= 0)
            missing++;
        for (long i = 0; i < ownCount; i++)
            if (!found.count(INDEXhit(own, i).element))
                missing++;
        _INDEXfreeHitList(own, ownCount);
        // The table gives the plain letter for a lower-case one, so a word ending in é must lead
        // to e. A last letter without an accent must map to itself.
        EXPECT_EQ(index->accentTable[(unsigned char)folded.back()], stripped.back()) << word;
    }
    EXPECT_EQ(missing, 0);
    INDEXdestroy(index);
}

TEST_F(IndexOfBooks, VirtualBookHasOneIndexPartPerSubBook)
{
    _Et* book = ETnew(SAMPLES, "linuxdoc");
    ASSERT_TRUE(book);
    EXPECT_EQ(INDEXnew(nullptr, nullptr, INDEX_VIRTUAL, book), nullptr); // needs a data directory
    _Index* index = INDEXnew(VORDIX_SOURCE_DATA_DIR "/jqr", nullptr, INDEX_VIRTUAL, book);
    ASSERT_TRUE(index);
    // The parts come in the order of the sub-books, guide and then example. Their paths point into
    // the sub-books' own index directories, so the virtual book holds no postings of its own.
    ASSERT_EQ(index->partCount, 2);
    EXPECT_EQ(std::string(index->parts[0]->path), std::string(SAMPLES) + "/books/guide/index");
    EXPECT_EQ(std::string(index->parts[1]->path), std::string(SAMPLES) + "/books/example/index");
    EXPECT_FALSE(index->parts[0]->store); // the query side opens a part's files when it asks it
    EXPECT_EQ(INDEXdestroy(index), 0);
    _Et* plain = ETnew(SAMPLES, "guide");
    // A book that is not virtual is refused in this mode even though the data directory is given.
    EXPECT_EQ(INDEXnew(VORDIX_SOURCE_DATA_DIR "/jqr", nullptr, INDEX_VIRTUAL, plain), nullptr);
    ETdestroy(plain);
    ETdestroy(book);
}

// The licence texts as a book, one paragraph an element.
std::string licenceBook(const std::string& file)
{
    std::string doc =
        "<!DOCTYPE text [<!ELEMENT text - - (p+)><!ELEMENT p - O (#PCDATA)>]>\n<text><p>\n";
    for (const char* name : {"GPL-3", "GPL-2", "Apache-2.0", "MPL-2.0", "LGPL-3", "Artistic"}) {
        std::istringstream in(readFile(std::string("/usr/share/common-licenses/") + name));
        for (std::string line; std::getline(in, line);) {
            std::string clean;
            // The two characters that would start markup become character references, so "<" is
            // written as "&#60;" and reaches the index as text instead of being parsed as a tag.
            for (char c : line)
                clean += c == '<'   ? std::string("&#60;")
                         : c == '&' ? std::string("&#38;")
                                    : std::string(1, c);
            // A blank line opens a new paragraph, whose end tag the DTD lets the document omit.
            // Other lines keep their newline so that words on neighbouring lines do not run
            // together.
            doc += clean.find_first_not_of(" \t") == std::string::npos ? "\n<p>" : clean + "\n";
        }
    }
    std::ofstream(file, std::ios::binary) << doc << "</text>\n";
    return file;
}

// bookc killed after a few flushes, then run again with -r: the same files as a build that was
// never interrupted.
TEST_F(IndexOfBooks, KilledBookCompilerResumesFromTheLog)
{
    std::string whole = tmp.file("whole"), killed = tmp.file("killed");
    std::string source = licenceBook(tmp.file("licences.sgm"));
    ASSERT_TRUE(runProgram({VORDIX_BOOKC, "compile", whole, "text", source}));
    ASSERT_TRUE(runProgram({VORDIX_BOOKC, "compile", killed, "text", source}));
    // Both builds use the same memory limit, so the uninterrupted one is flushed in the same way
    // as the one that is killed. The reference files come from this run and not from the compile
    // step.
    ASSERT_TRUE(runProgram({VORDIX_BOOKC, "index", "-m", "60000", whole, "text"}));
    std::string log = killed + "/books/text/index/index.log";
    std::vector<std::string> args = {VORDIX_BOOKC, "index", "-m", "60000", killed, "text"};
    // The pointers refer to the strings in args, which must stay unchanged until the process has
    // been started. posix_spawn needs the null pointer at the end.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&quiet);
    // The test waits until the log itself shows a fourth flush, so the kill comes when there is
    // something to resume from, however fast the machine is.
    bool flushed =
        eventually([&] { return readFile(log).find("FLUSH    4") != std::string::npos; });
    // The process is killed and reaped before the result of the wait is asserted, so a build that
    // never got that far is not left running.
    kill(pid, SIGKILL);
    int status;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(flushed);
    // A build that finished by itself leaves nothing to resume, so the test is skipped instead of
    // failing on a fast machine.
    if (!WIFSIGNALED(status))
        GTEST_SKIP() << "the build ended before it could be killed";
    ASSERT_EQ(readFile(log).find("DONE"), std::string::npos);
    ASSERT_TRUE(runProgram({VORDIX_BOOKC, "index", "-r", "-m", "60000", killed, "text"}));
    for (const char* file : {"vocab.dat", "index.dat"}) {
        std::string a = readFile(whole + "/books/text/index/" + file);
        std::string b = readFile(killed + "/books/text/index/" + file);
        if (std::string(file) == "index.dat" && a.size() > 16 && b.size() > 16) {
            a.replace(12, 4, 4, '\0'); // the time of the last close
            b.replace(12, 4, 4, '\0');
        }
        // The files are compared byte for byte. In index.dat bytes 12 to 15 hold a time and are
        // zeroed in both copies first, since two builds would differ there anyway.
        EXPECT_TRUE(a == b) << file << " differs after the resumed build";
    }
    EXPECT_NE(readFile(log).find("DONE MAKING BOOK"), std::string::npos);
}

// A flush log whose resume point is no number, or lies past the book's last element, is not
// the book's: resuming from it would skip the whole book. The index is built afresh.
TEST_F(IndexOfBooks, AResumePointTheBookCannotHoldIsNotTrusted)
{
    std::string whole = tmp.file("whole"), resumed = tmp.file("resumed");
    std::string source = tmp.file("six.sgm");
    std::ofstream(source) << "<!DOCTYPE d [<!ELEMENT d - - (p+)><!ELEMENT p - O (#PCDATA)>]>\n"
                             "<d><p>frobnicate widgets<p>gizmo</d>\n";
    ASSERT_TRUE(runProgram({VORDIX_BOOKC, "compile", whole, "six", source}));
    ASSERT_TRUE(runProgram({VORDIX_BOOKC, "compile", resumed, "six", source}));
    std::string index = resumed + "/books/six/index/";
    // The three points fail in different ways: the first has too many digits for a machine
    // integer, the second is a proper number far past this tiny book's last element, and the third
    // has no digits at all.
    for (const char* point : {"8888888888888888888881", "999999", "abc"}) {
        SCOPED_TRACE(point);
        std::ofstream(index + "index.log")
            << "<MKLOG name='x' version='-1'>\n\nFLUSH2:Element" << point << ",offset1\n\n";
        // Empty flush files are put beside the log, so the run it speaks of exists by name. Each
        // pass overwrites the log left by the build of the pass before.
        std::ofstream(index + "vocab.1");
        std::ofstream(index + "index.1");
        ASSERT_TRUE(runProgram({VORDIX_BOOKC, "index", "-r", resumed, "six"}));
        for (const char* file : {"vocab.dat", "index.dat"}) {
            std::string a = readFile(whole + "/books/six/index/" + file);
            std::string b = readFile(index + file);
            if (std::string(file) == "index.dat" && a.size() > 16 && b.size() > 16) {
                a.replace(12, 4, 4, '\0'); // the time of the last close
                b.replace(12, 4, 4, '\0');
            }
            EXPECT_TRUE(a == b) << file << " differs from a build afresh";
        }
        // Checks for a word of the source as well, since two equally empty indexes would pass the
        // comparison above.
        EXPECT_NE(readFile(index + "vocab.dat").find("frobnicate"), std::string::npos);
    }
}

} // namespace
