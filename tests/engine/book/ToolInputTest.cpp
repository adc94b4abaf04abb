// The book compiler and the checker on inputs that held them up or that they read as whole
// when they were not: data of long blank runs under short reference maps whose delimiters
// hold many Bs, and gzip-compressed sources cut short or failing their check.
#include <algorithm>
#include "book_fixture.h"

namespace {

class ToolInput : public BookTest {
protected:
    static constexpr int kTimedOut = 124; // the status timeout(1) gives a program it ended

    // Runs the program; its status, and its output and complaints as lines. A program still
    // running after two minutes is ended: the inputs here once held them up for hours.
    int run(const std::vector<std::string>& argv, std::vector<std::string>* lines)
    {
        std::vector<std::string> bounded = {"timeout", "-k", "10", "120"};
        bounded.insert(bounded.end(), argv.begin(), argv.end());
        int status = runProgramToFiles(bounded, dir + "/run.out", dir + "/run.err");
        EXPECT_NE(status, kTimedOut) << argv[0] << " did not end within two minutes";
        std::istringstream text(readFile(dir + "/run.out") + readFile(dir + "/run.err"));
        for (std::string line; std::getline(text, line);)
            lines->push_back(line);
        return status;
    }

    // A document whose data is `a`, `blanks` blanks and `last`, under a map whose delimiter
    // wants twelve blanks or more and an x.
    std::string blankRun(const std::string& name, size_t blanks, const std::string& last)
    {
        return write(name, "<!DOCTYPE doc [\n<!ELEMENT doc - - (#PCDATA)>\n<!ENTITY e \"Z\">\n"
                           "<!SHORTREF m \"BBBBBBBBBBBBx\" e>\n<!USEMAP m doc>\n]>\n<doc>a" +
                               std::string(blanks, ' ') + last + "</doc>\n");
    }

    // The document of a kept tokenizer input: its first byte sets options, and what follows
    // the separator is the file of its external entities.
    std::string fuzzDocument(const std::string& name, const std::string& input)
    {
        std::string all = readFile(VORDIX_SOURCE_DIR "/fuzz/regressions/sgml_tokenizer/" + input);
        return write(name, all.substr(1, all.find("\n#--\n") - 1));
    }

    // A document gzip-compressed, whole, cut in half, and with its check broken.
    void compressed()
    {
        std::string text = "<!DOCTYPE note [<!ELEMENT note - - (#PCDATA)>]>\n<note>";
        for (unsigned i = 0, n = 1; i < 5000; i++, n = n * 1103515245u + 12345u)
            text += std::to_string(n % 100000) + " ";
        write("note.sgml", text + "</note>\n");
        ASSERT_EQ(runProgramToFiles({"gzip", "-c", dir + "/note.sgml"}, dir + "/note.sgml.gz",
                                    dir + "/gzip.err"),
                  0);
        std::string whole = readFile(dir + "/note.sgml.gz"), badCheck = whole;
        badCheck[badCheck.size() - 8] ^= 0x55; // the stored CRC
        write("cut.sgml.gz", whole.substr(0, whole.size() / 2));
        write("badcheck.sgml.gz", badCheck);
    }
};

struct Case {
    std::string tool; // "bookc" compiles the file, "markvet" checks it
    std::string file;
    int status; // -1: not the concern here
    std::string says; // a line holds this
    std::string never = "short reference"; // no line holds this
};

TEST_F(ToolInput, LongBlankRunsAndDamagedSourcesEndInTimeAndSayWhatHappened)
{
    blankRun("n60.sgml", 60, "b");
    blankRun("n5000.sgml", 5000, "b");
    blankRun("hit.sgml", 5000, "x");
    fuzzDocument("fuzz.sgml", "shortref-blank-run-hang");
    compressed();
    const std::string met = "Line 7: the data holds the short reference \"BBBBBBBBBBBBx\", which "
                            "stands for the entity e there";
    const Case cases[] = {
        {"bookc", "n60.sgml", 0, ""},
        {"markvet", "n60.sgml", 0, ""},
        {"bookc", "n5000.sgml", 0, ""},
        {"markvet", "n5000.sgml", 0, ""},
        {"bookc", "fuzz.sgml", 0, ""},
        {"markvet", "fuzz.sgml", 0, ""},
        {"bookc", "hit.sgml", 1, met, "\x01"},
        {"markvet", "hit.sgml", 1, met, "\x01"},
        {"bookc", "note.sgml.gz", 0, ""},
        {"markvet", "note.sgml.gz", 0, ""},
        {"bookc", "cut.sgml.gz", 1, "ends early, after "},
        {"markvet", "cut.sgml.gz", 2, "ends early, after "},
        {"bookc", "badcheck.sgml.gz", 1, "is damaged: its data fails its check"},
        {"markvet", "badcheck.sgml.gz", 2, "is damaged: its data fails its check"},
    };
    int books = 0;
    for (const Case& c : cases) {
        std::vector<std::string> argv =
            c.tool == "bookc"
                ? std::vector<std::string> {VORDIX_BOOKC,
                                            "compile",
                                            "-n",
                                            dir,
                                            "b" + std::to_string(books++),
                                            dir + "/" + c.file}
                : std::vector<std::string> {VORDIX_MARKVET, "-q", "-f", dir + "/" + c.file};
        std::vector<std::string> lines;
        int status = run(argv, &lines);
        std::string shown = c.tool + " " + c.file;
        for (const std::string& l : lines)
            shown += "\n  " + l;
        SCOPED_TRACE(shown);
        auto holds = [&](const std::string& part) {
            return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
                return l.find(part) != std::string::npos;
            });
        };
        if (c.status >= 0) {
            EXPECT_EQ(status, c.status);
        }
        EXPECT_TRUE(c.says.empty() || holds(c.says)) << c.says;
        EXPECT_FALSE(holds(c.never)) << c.never;
    }
}

} // namespace
