// Invalid attribute values and left-out start tags, through the compiler and the checker as a
// user runs them: the exit status and the first line of standard error. What the tokenizer
// checks fails with a line that says what is wrong; the classes it does not check at all
// (an attribute given twice, an ID given twice, letters in a NUMBER value: README lists them)
// pass as they always did.
#include "book_fixture.h"

namespace {

class InvalidValueStatus : public BookTest {};

const char* const kDtd =
    "<!DOCTYPE d [\n<!ELEMENT d - - (p+)>\n<!ELEMENT p - O (#PCDATA)>\n"
    "<!ATTLIST p c (red|green) #IMPLIED s (big|small) #IMPLIED n NUMBER #IMPLIED id ID #IMPLIED "
    "r IDREF #IMPLIED q CDATA #REQUIRED>\n]>\n";

TEST_F(InvalidValueStatus, EachToolExitsAndItsFirstLineSaysWhy)
{
    write("sd2.dtd", "<!ENTITY copy SDATA \"[copy  ]\">\n<!ELEMENT d - - (c+)>\n"
                     "<!ELEMENT c - O (h, p*)>\n<!ELEMENT h - O (#PCDATA)>\n"
                     "<!ELEMENT p - O (#PCDATA)>\n");
    const struct {
        std::string file, text;
        int status;
        std::string first; // "" when standard error stays empty
    } cases[] = {
        {"F13-dup-attr.sgml", std::string(kDtd) + "<d><p q=1 c=red c=green>x</d>\n", 0, ""},
        {"F13b-bad-group-value.sgml", std::string(kDtd) + "<d><p q=1 c=blue>x</d>\n", 1,
         "Tok Error: Value BLUE of attribute C is none of its group (RED|GREEN)."},
        {"F13c-dup-id.sgml", std::string(kDtd) + "<d><p q=1 id=a>x<p q=2 id=a>y</d>\n", 0, ""},
        {"F13d-data-where-start-tag-required.sgml",
         "<!doctype d system \"sd2.dtd\">\n<d><c>Foo<p>x</d>\n", 1,
         "Tok Error: Start tag of H left out before data, where its declaration does not allow "
         "it."},
        {"number-letters.sgml", std::string(kDtd) + "<d><p q=1 n=12a>x</d>\n", 0, ""},
        {"valid.sgml", std::string(kDtd) + "<d><p q=1 c=green s=small n=12 id=a>x<p q=2 r=a>y</d>\n",
         0, ""},
    };
    int books = 0;
    for (const auto& c : cases) {
        std::string path = write(c.file, c.text);
        for (const std::string tool : {"bookc", "markvet"}) {
            std::vector<std::string> args =
                tool == "bookc" ? std::vector<std::string> {VORDIX_BOOKC, "compile", "-n", dir,
                                                            "b" + std::to_string(books++), path}
                                : std::vector<std::string> {VORDIX_MARKVET, "-q", "-f", path};
            int status = runProgramToFiles(args, dir + "/run.out", dir + "/run.err");
            std::string errors = readFile(dir + "/run.err");
            SCOPED_TRACE(tool + " " + c.file + "\n" + errors);
            EXPECT_EQ(status, c.status);
            EXPECT_EQ(errors.substr(0, errors.find('\n')), c.first);
        }
    }
}

} // namespace
