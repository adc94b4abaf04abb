// Short references: the delimiters of a map recognised in one pass, the longest first, and the
// tokenizer's reports of those that a document's data holds, in the map each element uses.
#include <cstdio>
#include <ctime>
#include <unistd.h>
#include "tok_fixture.h"
#include "engine/sgml/tokpriv.h"
#include "engine/sgml/tokshortdelim.h"

namespace {

class TokShortRefs : public TokTest { };

struct Recognised {
    const char* text;
    std::string met; // "index@offset", one for each delimiter recognised, blank-separated
};

bool note(void* data, int delimiter, const char* at)
{
    Recognised* r = static_cast<Recognised*>(data);
    r->met += (r->met.empty() ? "" : " ") + std::to_string(delimiter) + "@" +
              std::to_string(at - r->text);
    return true;
}

TEST_F(TokShortRefs, DelimitersAreRecognisedLongestFirstAndOnceThrough)
{
    const std::string blanks(60, ' ');
    struct {
        const char* what;
        std::vector<std::string> delimiters;
        std::string text, met;
    } cases[] = {
        {"a blank run is taken whole", {"B"}, "a  \t b", "0@1"},
        {"BB wants two blanks or more", {"BB"}, "a b  c", "0@3"},
        {"twelve Bs and x after 60 blanks: none", {"BBBBBBBBBBBBx"}, "a" + blanks + "b", ""},
        {"twelve Bs and x", {"BBBBBBBBBBBBx"}, "a" + blanks + "x", "0@1"},
        {"twelve Bs and x after 11 blanks: none",
         {"BBBBBBBBBBBBx"},
         "a" + blanks.substr(49) + "x",
         ""},
        {"a blank line is a record start and end", {"&#RS;&#RE;", "&#RS;"}, "x\n\ny", "0@2 1@3"},
        {"no record start at the start of the text", {"&#RS;"}, "x\ny", "0@2"},
        {"blanks before a record end", {"B&#RE;"}, "a  \nb", "0@1"},
        {"the longest delimiter wins", {"-", "--", "B--"}, "a -- b - c", "2@1 0@7"},
        {"of two as long, the first declared", {"&#SPACE;", "B"}, "a b", "0@1"},
        {"function names in any case", {"&#tab;x"}, "a\tx &#TAB;x", "0@1"},
        {"the text goes on after a delimiter", {"aa"}, "aaaaa", "0@0 0@2"},
        {"an empty delimiter is none", {""}, "abc", ""},
        {"a literal character is itself only", {"~"}, "a~b~", "0@1 0@3"},
    };
    for (const auto& c : cases) {
        TokShortDelims* delims = _TOKnewShortDelims(c.delimiters, '\r', '\n');
        Recognised r = {c.text.c_str(), ""};
        _TOKrecogniseShortDelims(delims, c.text.c_str(), note, &r);
        EXPECT_EQ(r.met, c.met) << c.what;
        _TOKdestroyShortDelims(delims);
    }
}

// The recognition's looks at a character in a text of two runs of that many blanks, with the
// delimiters of the long blank runs' map.
uint64_t blankRunLooks(size_t length)
{
    std::string blanks(length, ' ');
    std::string text = "a" + blanks + "b" + blanks + "b";
    TokShortDelims* delims = _TOKnewShortDelims({"BBBBBBBBBBBBx", "B&#RE;"}, '\r', '\n');
    Recognised r = {text.c_str(), ""};
    _TOKrecogniseShortDelims(delims, text.c_str(), note, &r);
    uint64_t looks = _TOKshortDelimsLooks(delims);
    _TOKdestroyShortDelims(delims);
    return looks;
}

// Text of blank runs many times longer than a delimiter's Bs: each run is measured once, so the
// document is read to its end, and ten times the blanks cost the recognition ten times the
// looks at a character, not a hundred (measuring a run again from each of its blanks). Trying
// each way to share a run among the Bs never ends: 40 blanks hold the reading for hours. The
// reading runs in a child process that a minute ends.
TEST_F(TokShortRefs, LongBlankRunsAreReadInLinearTime)
{
    const char* dtd = "<!DOCTYPE doc [\n<!ELEMENT doc - - (#PCDATA)>\n<!ENTITY e \"Z\">\n"
                      "<!SHORTREF m \"BBBBBBBBBBBBx\" e \"B&#RE;\" e>\n<!USEMAP m doc>\n]>\n";
    for (size_t length : {40, 20000}) {
        std::string blanks(length, ' ');
        make();
        std::string path = write("doc.sgml", dtd + ("<doc>a" + blanks + "b" + blanks + "b</doc>"));
        EXPECT_EXIT(
            {
                alarm(60);
                bool opened = TOKopenDocument(tok, path.c_str());
                std::string data;
                for (const TokItem& item : readAll())
                    if (item.type == TOKEN_DATA)
                        data += item.text;
                _exit(opened && std::count(data.begin(), data.end(), 'b') == 2 &&
                              count(TOK_ERR_SHORT_REFERENCE_MET) == 0
                          ? 0
                          : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << length << " blanks";
    }
    // The whole reading, not only the looks counted above: its processor time for ten times
    // the blanks stays near ten times (a quadratic reading takes a hundred), the best of three
    // readings each, so that a busy machine does not decide.
    auto readingTime = [&](size_t length) {
        std::string blanks(length, ' ');
        std::string path = write("timed.sgml", dtd + ("<doc>a" + blanks + "b" + blanks + "b</doc>"));
        double best = 1e9;
        for (int round = 0; round < 3; round++) {
            make();
            timespec start, end;
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
            bool opened = TOKopenDocument(tok, path.c_str());
            size_t tokens = readAll().size();
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
            if (!opened || tokens == 0)
                return -1.0;
            best = std::min(best, (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9);
        }
        return best;
    };
    EXPECT_EXIT(
        {
            alarm(60);
            double few = readingTime(20000);
            double many = readingTime(200000);
            fprintf(stderr, "reading: %.4f s for 20000 blanks, %.4f s for 200000\n", few, many);
            _exit(few > 0 && many <= 30 * few ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "reading")
        << "the reading's time grows faster than the text";
    EXPECT_EXIT(
        {
            alarm(60);
            uint64_t few = blankRunLooks(2000);
            uint64_t many = blankRunLooks(20000);
            fprintf(stderr, "looks: %llu for 2000 blanks, %llu for 20000\n",
                    (unsigned long long)few, (unsigned long long)many);
            _exit(few > 0 && many <= 12 * few ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "looks")
        << "the recognition's work grows faster than the text";
}

// The map of the innermost element that names one, none under #EMPTY, and character data
// content outside every map; each delimiter reported once, with the line it first stands on.
TEST_F(TokShortRefs, EachElementReadsWithTheMapItUses)
{
    make();
    std::string path = write("doc.sgml", "<!DOCTYPE doc [\n"
                                         "<!ELEMENT doc - - (title, (p|verb)*)>\n"
                                         "<!ELEMENT (title|p) - O (#PCDATA|q)*>\n"
                                         "<!ELEMENT q - - (#PCDATA)>\n"
                                         "<!ELEMENT verb - - CDATA>\n"
                                         "<!ENTITY tilde SDATA \"[tilde ]\">\n"
                                         "<!ENTITY qtag STARTTAG \"q\">\n"
                                         "<!SHORTREF docmap \"~\" tilde '\"' qtag>\n"
                                         "<!SHORTREF qmap \"~\" tilde>\n"
                                         "<!USEMAP docmap doc>\n"
                                         "<!USEMAP qmap q>\n"
                                         "<!USEMAP #EMPTY title>\n"
                                         "]>\n"
                                         "<doc><title>A \"t~tle\"</title>\n"
                                         "<verb>\"~\"</verb>\n"
                                         "<p>x <q>y~\"</q>\n"
                                         "<p>a \"q\" and ~\n"
                                         "</doc>\n");
    ASSERT_TRUE(TOKopenDocument(tok, path.c_str()));
    readAll();
    std::vector<std::string> told;
    for (const TokReport& r : reports)
        if (r.number == TOK_ERR_SHORT_REFERENCE_MET)
            told.push_back(
                r.text.substr(r.text.find("Line "), r.text.find(',') - r.text.find("Line ")));
    EXPECT_EQ(told, (std::vector<std::string> {
                        "Line 16: the data holds the short reference \"~\"",
                        "Line 17: the data holds the short reference \"\"\"",
                    }));
}

} // namespace
