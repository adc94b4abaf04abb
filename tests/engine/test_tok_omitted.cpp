// Omitted tags, inclusions and exclusions against the reference parser: small documents that
// once hung or built another tree, and random DTDs with random instances from fixed seeds.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "../../fuzz/sgml_omit_diff.h"
#include "tok_fixture.h"

namespace {

class TokOmitted : public TokTest {
protected:
    // The document read by both; what differs, or empty.
    std::string differs(const std::string& document)
    {
        std::string path = write("doc.sgml", document);
        bool dtdFault = false;
        omitdiff::Reading theirs = omitdiff::reference(path, 0, &dtdFault);
        omitdiff::Reading mine = omitdiff::ours(path);
        restoreCallback();
        if (mine.valid != theirs.valid)
            return std::string(theirs.valid ? "valid" : "invalid") + " for onsgmls (" + theirs.why +
                   "), " + (mine.valid ? "valid" : "invalid") + " for us (" + mine.why + ")";
        if (theirs.valid && mine.tree != theirs.tree)
            return "onsgmls " + omitdiff::joined(theirs.tree) + "\nours    " +
                   omitdiff::joined(mine.tree);
        return "";
    }

    // ours() takes the error package's callback: the fixture's comes back.
    void restoreCallback() { ERRsetMessageCallback(nullptr, &TokTest::record, this); }
};

// Each gives the reference's tree, or is refused by both; none runs on without an end.
TEST_F(TokOmitted, SmallDocumentsAsTheReferenceReadsThem)
{
    const char* const cases[] = {
        // An element the model requires is excluded where it would be implied.
        "<!DOCTYPE d [<!ELEMENT d - - (b)><!ELEMENT b O O (c) -(c)>"
        "<!ELEMENT c - - (#PCDATA)>]>\n<d><c>a</c></d>\n",
        "<!DOCTYPE d [<!ELEMENT d - - (s+) -(c)><!ELEMENT s O O (c)>"
        "<!ELEMENT c - - (#PCDATA)>]>\n<d><c>x</c></d>\n",
        // An element that requires itself first.
        "<!DOCTYPE d [<!ELEMENT d - - (b)><!ELEMENT b O O (b)>]>\n<d>x</d>\n",
        // Data after a repeated token opens the element required next.
        "<!DOCTYPE d [<!ELEMENT d - - (t+, b)><!ELEMENT t - - (#PCDATA)>"
        "<!ELEMENT b O O (#PCDATA)>]>\n<d><t>x</t>words</d>\n",
        "<!DOCTYPE d [<!ELEMENT d - - (t*, b)><!ELEMENT t - - (#PCDATA)>"
        "<!ELEMENT b O O (#PCDATA)>]>\n<d><t>x</t>words</b></d>\n",
        "<!DOCTYPE d [<!ELEMENT d - - (c?, t)><!ELEMENT c - - (#PCDATA)>"
        "<!ELEMENT t O O (#PCDATA)>]>\n<d>words</d>\n",
        // Data ends an element whose content is complete.
        "<!DOCTYPE d [<!ELEMENT d - - (h, b)><!ELEMENT h O O (t)><!ELEMENT t - - (#PCDATA)>"
        "<!ELEMENT b O O (#PCDATA)>]>\n<d><t>T</t>words</d>\n",
        // An inclusion that the model names as well.
        "<!DOCTYPE d [<!ELEMENT d - - (s+)><!ELEMENT s O O (h, ix?, p*) +(ix)>"
        "<!ELEMENT h O O (#PCDATA)><!ELEMENT p - O (#PCDATA)><!ELEMENT ix - - (#PCDATA)>]>\n"
        "<d><ix>first</ix>Head<ix>second</ix><p>x</d>\n",
        // An and-group that is complete ends its element before data.
        "<!DOCTYPE d [<!ELEMENT d O O (h, b)><!ELEMENT h O O (t & m?)>"
        "<!ELEMENT (t|m) - - (#PCDATA)><!ELEMENT b O O (#PCDATA)>]>\n<t>T</t>Body words.\n",
        // An element's content ends before what it requires.
        "<!DOCTYPE d [<!ELEMENT d - - (t+, b)><!ELEMENT t - - (#PCDATA)>"
        "<!ELEMENT b - - (#PCDATA)>]>\n<d><t>x</t></d>\n",
        // An element whose start tag is left out may not be empty.
        "<!DOCTYPE d [<!ELEMENT d - - (b,b,c)><!ELEMENT b O O (#PCDATA)>"
        "<!ELEMENT c - - (#PCDATA)>]>\n<d>words<c>x</c></d>\n",
        "<!DOCTYPE d [<!ELEMENT d - - (t,b)><!ELEMENT b O O (a+,c?)><!ELEMENT a O O (#PCDATA)>"
        "<!ELEMENT (t|c) - - (#PCDATA)>]>\n<d><t>x</t><c>y</c></d>\n",
        "<!DOCTYPE d [<!ELEMENT d O - (b+,f)><!ELEMENT b O O (e*)><!ELEMENT e - - (#PCDATA)>"
        "<!ELEMENT f - - (#PCDATA)>]>\n<d><f>x</f></d>\n",
        "<!DOCTYPE d [<!ELEMENT d O - (b+,f)><!ELEMENT b O O (e*)><!ELEMENT e - - (#PCDATA)>"
        "<!ELEMENT f O O (#PCDATA)>]>\nwords</d>\n",
        // Nor may that of an element whose content is declared.
        "<!DOCTYPE d [<!ELEMENT d - - (h,p)><!ELEMENT h O - RCDATA>"
        "<!ELEMENT p - - (#PCDATA)>]>\n<d>Head</h><p>x</p></d>\n",
        "<!DOCTYPE d [<!ELEMENT d - - (h,p)><!ELEMENT h O - CDATA>"
        "<!ELEMENT p - - (#PCDATA)>]>\n<d>Head</h><p>x</p></d>\n",
        "<!DOCTYPE d [<!ELEMENT d - - (h,p)><!ELEMENT h O O EMPTY>"
        "<!ELEMENT p - - (#PCDATA)>]>\n<d><p>x</p></d>\n",
    };
    for (const char* c : cases)
        EXPECT_EQ(differs(c), "") << c;
}

// Ambiguous models whose remainders double at each token: each document is read, and refused
// as the reference refuses it, within a bound of processor time that the load of the machine
// does not change (a child process under RLIMIT_CPU; the work was exponential in the tokens).
TEST_F(TokOmitted, AmbiguousModelsAreReadInBoundedWork)
{
    const char* const models[] = {"((a*,a)+,a*)*", "(a?,(a*,a?)+)*",
                                  "(a*,(b?,(a*,b?),(b,a,c?)*)+,(b*|a|b)?)*"};
    std::string tags;
    for (int i = 0; i < 24; i++)
        tags += "<a>";
    for (const char* model : models) {
        std::string path =
            write("ambiguous.sgml", std::string("<!DOCTYPE d [<!ELEMENT d - - ") + model +
                                        "><!ELEMENT (a|b|c) - O EMPTY>]>\n<d>" + tags + "</d>\n");
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            struct rlimit cpu = {10, 10};
            setrlimit(RLIMIT_CPU, &cpu);
            _exit(omitdiff::ours(path).valid ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status)) << model << ": ended by signal " << WTERMSIG(status);
        if (WIFEXITED(status))
            EXPECT_EQ(WEXITSTATUS(status), 0) << model << ": read as valid";
        bool dtdFault = false;
        EXPECT_FALSE(omitdiff::reference(path, 0, &dtdFault).valid) << model;
    }
}

// The bytes a seed draws from (a linear congruential sequence).
std::vector<uint8_t> seeded(uint32_t seed, size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = (uint8_t)(seed >> 16);
    }
    return bytes;
}

// Random DTDs and instances, each read by both: the same verdict, and on a valid instance the
// same tree. VORDIX_OMIT_SEEDS asks for more of them.
TEST_F(TokOmitted, RandomDocumentsAsTheReferenceReadsThem)
{
    const char* more = getenv("VORDIX_OMIT_SEEDS");
    uint32_t seeds = more ? (uint32_t)atoi(more) : 40;
    int differing = 0;
    for (uint32_t seed = 1; seed <= seeds; seed++) {
        std::vector<uint8_t> bytes = seeded(seed, 96);
        std::string document;
        std::string path = dir + "/random.sgml";
        std::string d = omitdiff::compare(bytes.data(), bytes.size(), path, &document);
        restoreCallback();
        if (!d.empty() && ++differing <= 20)
            ADD_FAILURE() << "seed " << seed << ": " << d << "\n" << document;
    }
    EXPECT_EQ(differing, 0) << "of " << seeds;
}

} // namespace
