// The loader's equation converter: equation markup written as TeX, typeset by jqrtex with
// Debian's TeX into DVI that the loader reports as the element's data, and book text that
// tries to run, read or write things outside TeX's own directory.
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <signal.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <vector>

#include "book_fixture.h"
#include "engine/book/sgm.h"
#include "engine/book/sgm_eqn.h"
#include "engine/dvi/dvi.h"
#include "support/Eventually.h"
#include "support/ScopedEnv.h"
#include "support/Spawn.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace {

// Checks the path from equation markup to DVI in three stages: the TeX text _SGMLeqnConvertToTeX
// writes for a hand-built tree, the data a full load reports for a controlled element, and the
// programs jqrtex and bookc run as processes of their own. The fixtures build on one another:
// SgmlEqnLoad collects the reported bytes by node, and SgmlEqnBounds adds the texts of the loss
// reports and a clock. The converter program and its time bounds are set by calls that name no
// loader, so tests that change them put them back. Secrets hold the word SECRET, so one search of
// the output shows whether a file or the environment was read.
const std::string dataDir = VORDIX_SOURCE_DIR "/data/jqr";
const std::string jqrtex = VORDIX_BINARY_DIR "/jqrtex";

// The parent owns the new node; the pointer handed back stays good while more children are added,
// since the vector holds unique_ptrs and moving those does not move the nodes. Calls can therefore
// be nested, as in data(element(f, "SUP"), "2").
SgmlNode* element(SgmlNode* parent, const std::string& name, const std::string& attrs = "")
{
    parent->children.push_back(std::make_unique<SgmlNode>());
    SgmlNode* n = parent->children.back().get();
    n->up = parent;
    n->shortName = n->name = name;
    n->attrs = attrs;
    // hasAttrs follows the string, so an element built with the default argument counts as having
    // no attributes at all.
    n->hasAttrs = !attrs.empty();
    return n;
}

void data(SgmlNode* parent, const std::string& text)
{
    parent->children.push_back(std::make_unique<SgmlNode>());
    SgmlNode* n = parent->children.back().get();
    n->up = parent;
    n->isData = true;
    n->text = text;
}

// Runs the converter on a tree with no loader or TeX involved. The fixed "/data" is the folder the
// expected \input lines start with, which keeps them the same on every machine.
std::string toTeX(const SgmlTree& tree, const char* options)
{
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    _SGMLeqnConvertToTeX(out, &tree, options, "/data");
    // The stream has to be closed before text and size are read: open_memstream brings them up to
    // date only on a flush or close. The buffer is malloc'ed and belongs to the caller, hence the
    // free below.
    fclose(out);
    std::string tex(text, size);
    free(text);
    return tex;
}

// The converted element between the file's opening and closing lines.
std::string body(const std::string& tex)
{
    // The 11 is the length of the opening line, nine characters of \JQRbegin, the percent sign and
    // the newline. For the text "x" in F what remains is "%\n\F/{x}". The end is sought from the
    // back, so the frame's own closing lines are the ones found.
    size_t begin = tex.find("\\JQRbegin%\n") + 11, end = tex.rfind("%\n\\JQRend%\n%\n\\end\n");
    return begin < end && end != std::string::npos ? tex.substr(begin, end - begin)
                                                   : "(frame broken)";
}

// The characters a DVI file sets, read back with the DVI reader; "" when there is none.
std::string dviCodes(const std::string& path)
{
    std::string codes;
    if (access(path.c_str(), F_OK) != 0)
        return codes;
    // DVIloadFile gives 0 on success; a file it refuses yields "" just as a missing one does. The
    // reader is destroyed on both ways out of the load.
    _Dvi* dvi = DVInew(nullptr, nullptr);
    if (DVIloadFile(dvi, path.c_str()) == 0) {
        DviCommand* c;
        // Moves, rules and font changes are passed over, so only the order of the characters
        // survives: x^2 reads back as "x2".
        while (DVInextSeq(dvi, &c))
            if (c->kind == DVI_SET_CHAR || c->kind == DVI_PUT_CHAR)
                codes += (char)c->code;
    }
    DVIdestroy(dvi);
    return codes;
}

// A kernel without Landlock, as a process sees it: the fence's first call fails with ENOSYS.
// With namespacesToo, one that makes no namespaces either: unshare and a clone asking for a
// namespace fail with EPERM, and clone3, whose flags a filter cannot see, is not offered.
bool hideFences(bool namespacesToo)
{
    // The flags that ask clone for a new namespace of some kind. An ordinary fork or thread sets
    // none of them and still passes the filter.
    const unsigned kNamespaces = CLONE_NEWNS | CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET |
                                 CLONE_NEWUTS | CLONE_NEWIPC | CLONE_NEWCGROUP;
    // Jump counts are relative to the next instruction. On x86-64 the first jump skips one, over
    // the ALLOW that lets other architectures through, because the system call numbers below hold
    // for x86-64 alone. The second falls into the ENOSYS return when the call is
    // landlock_create_ruleset and otherwise skips it.
    std::vector<struct sock_filter> filter = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_landlock_create_ruleset, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
    };
    // These rules rely on the call number still being loaded from above. The clone rule must stay
    // last, as it loads the flags over that number. Its 3 skips the load, the test and the EPERM
    // return, landing on the final ALLOW. ENOSYS for clone3 makes the C library fall back to
    // clone, where the flags can be tested.
    if (namespacesToo)
        filter.insert(filter.end(), {
                                        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_unshare, 0, 1),
                                        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
                                        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone3, 0, 1),
                                        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
                                        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone, 0, 3),
                                        BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
                                                 offsetof(struct seccomp_data, args[0])),
                                        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kNamespaces, 0, 1),
                                        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
                                    });
    // Must be the last instruction: the jumps of the rule before it land here, and a filter has to
    // end in a return.
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    struct sock_fprog program = {(unsigned short)filter.size(), filter.data()};
    // Without privileges the kernel takes a filter only after PR_SET_NO_NEW_PRIVS, so the order
    // matters. The filter cannot be removed and passes through fork and exec, so this is to be
    // called in a child process, not in the test itself.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Adds nothing to BookTest; it groups the tests that look at the TeX text alone.
class SgmlEqnTeX : public BookTest { };

// Fixes the whole file for a known markup: jqr.tex comes before the markup's own inputs, and \end
// closes the file, so TeX does not wait for more input.
TEST_F(SgmlEqnTeX, TheFileFramesTheElementWithTheMarkupsInputs)
{
    SgmlTree tree;
    tree.top.shortName = "F";
    data(&tree.top, "x");
    EXPECT_EQ(
        toTeX(tree, "iso"),
        "\\nonstopmode\n\\input /data/tex/inputs/jqr.tex\n\\input /data/tex/inputs/iso.tex\n%\n"
        "\\JQRbegin%\n%\n\\F/{x}%\n\\JQRend%\n%\n\\end\n");
    // An unknown markup names its own input file and gets no macros of ours.
    const std::string mine = "\\nonstopmode\n\\input /data/tex/inputs/mine.tex\n%\n\\JQRbegin%\n",
                      none = "\\nonstopmode\n\\JQRbegin%\n";
    // Only the head of the file is compared, up to \JQRbegin. The markup "mine" inputs mine.tex
    // without jqr.tex, and empty options give no \input line.
    EXPECT_EQ(toTeX(tree, "mine").substr(0, mine.size()), mine);
    EXPECT_EQ(toTeX(tree, "").substr(0, none.size()), none);
}

// A script follows its base in the tree, but TeX is given both in one \JQRsubscripts group, so the
// converter has to look ahead before it writes the base.
TEST_F(SgmlEqnTeX, ScriptsAreGatheredWithTheirBase)
{
    struct Case {
        const char* what;
        const char* options;
        std::function<void(SgmlNode*)> build;
        const char* tex;
    };
    // The option decides how much text is the base: arbor takes one character, so "ab" with a
    // superscript leaves a outside the group and puts b in \SCRIPT. Consecutive scripts share one
    // group. The tabs and the "%\n" are part of the expected text, since a percent sign hides the
    // line end from TeX.
    const Case cases[] = {
        {"a text base and a superscript", "iso",
         [](SgmlNode* f) {
             data(f, "x");
             data(element(f, "SUP"), "2");
         },
         "%\n\\F/{\\JQRsubscripts{\\SCRIPT{x}\\SUP/{2}}}"},
        {"a script as the first child has an empty base", "iso",
         [](SgmlNode* f) { data(element(f, "SUB"), "i"); },
         "%\n\\F/{\\JQRsubscripts{\\SCRIPT{}\\SUB/{i}}}"},
        {"arbor: the base is the last character", "arbor",
         [](SgmlNode* f) {
             data(f, "ab");
             data(element(f, "SUP"), "2");
         },
         "%\n\\F/{a\\JQRsubscripts{\\SCRIPT{b}\\SUP/{2}}}"},
        {"two scripts on one element base; F is no formula in iso12083", "iso12083",
         [](SgmlNode* f) {
             data(element(f, "ROMAN"), "e");
             data(element(f, "SUP"), "2");
             data(element(f, "INF"), "k");
         },
         "%\n\t\\F/{\\JQRsubscripts{\\SCRIPT{%\n\t\\ROMAN/{e}}\\SUP/{2}\\INF/{k}}}"},
        {"attributes, values in lower case", "iso",
         [](SgmlNode* f) { data(element(f, "FR", "ALIGN=\"Left\" ID=X1"), "1"); },
         "%\n\\F/{%\n\t\\FR\\ALIGN={left} \\ID={x1} /{1}}"},
        {"percent signs and backslashes as they stand", "iso",
         [](SgmlNode* f) { data(f, "50% \\alpha"); }, "%\n\\F/{50% \\alpha}"},
        {"a tensor with its suffixes", "iso",
         [](SgmlNode* f) { data(element(f, "TENSOR", "KIND=up SUFFIX=\"i j\""), "T"); },
         "%\n\\F/{\\TENSORbegin\\KIND=up ~{T}\\SUFFIX{i}\\SUFFIX{j}\\TENSORend }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh tree for each case; build only appends, so a shared one would carry over the
        // children of the case before.
        SgmlTree tree;
        tree.top.shortName = "F";
        c.build(&tree.top);
        EXPECT_EQ(body(toTeX(tree, c.options)), c.tex);
    }
}

TEST_F(SgmlEqnTeX, SdataEntitiesGiveTheirTeXTextOrNothingWithError2179)
{
    SgmlTree tree;
    tree.top.shortName = "F";
    // The first entity carries a TeX attribute, whose value goes into \SDATA as it stands. The
    // second has none, so \relax takes its place and 2179 is reported.
    element(&tree.top, "#SDATA", "name='alpha' TeX=\"\\alpha\"");
    element(&tree.top, "#SDATA", "name='frown' [frown ]");
    EXPECT_EQ(body(toTeX(tree, "iso")), "%\n\\F/{\\SDATA{\\alpha}\\relax }");
    EXPECT_TRUE(reported(2179));
}

// A loader over the given document with the control file; its reported nodes.
class SgmlEqnLoad : public BookTest {
protected:
    // Points the loader at the jqrtex of this build, so an installed one on PATH is not tested by
    // mistake.
    void SetUp() override
    {
        BookTest::SetUp();
        SGMLsetEqnProgram(jqrtex.c_str());
    }
    static int child(void*, unsigned, unsigned, unsigned, const char*, int, int) { return 1; }
    // Keeps the bytes of "#NDATA" nodes and passes over ordinary text. Output may arrive in
    // several calls for one node, so they are joined under its number.
    static int text(void* self, unsigned, unsigned, unsigned node, const char* bytes, int length,
                    const char* kind, int)
    {
        // The length must be used: DVI is binary, and a zero byte would end a plain C string
        // early.
        if (std::string(kind) == "#NDATA")
            ((SgmlEqnLoad*)self)->ndata[node] += std::string(bytes, length);
        return 1;
    }
    // Loads the document as book "b" and gives SGMLparse's result. The control file has to be in
    // place before the parse, as it says which elements go to a converter.
    int load(const std::string& document, const std::string& control)
    {
        write("books/b/b.sgm", document);
        _Sgml* sgml = SGMLnew(dataDir.c_str(), dir.c_str(), "b", nullptr, 1, this, nullptr, child,
                              text, nullptr);
        EXPECT_NE(sgml, nullptr);
        EXPECT_EQ(SGMLloadControlFile(sgml, write("control", control).c_str()), 1);
        int ok = SGMLparse(sgml);
        SGMLdestroy(sgml);
        return ok;
    }
    // The characters of the reported DVI document, read back with the DVI reader.
    std::string typesetCodes()
    {
        // Joins what was reported in the order of the node numbers. Two equations would put two
        // DVI files end to end, so the tests call this after loading a single one.
        std::string all;
        for (const auto& n : ndata)
            all += n.second;
        return dviCodes(write("eq.dvi", all));
    }
    // Node number to the DVI bytes reported for it. It is not emptied by load, so a test that
    // loads more than once clears it in between.
    std::map<unsigned, std::string> ndata;
};

// The DTD stands in the internal subset, so no DTD file is needed. The text around the equation
// shows that only the controlled element turns into DVI.
const char* kEqDoc = "<!DOCTYPE doc [ <!ELEMENT doc - - (p)+> <!ELEMENT p - - (#PCDATA|f)*>"
                     " <!ELEMENT f - - (#PCDATA|sup|sub)*> <!ELEMENT (sup|sub) - - (#PCDATA)> ]>\n"
                     "<doc><p>Energy: <f>E=mc<sup>2</sup></f> and more.</p></doc>\n";

TEST_F(SgmlEqnLoad, AnEquationBecomesTheDviThatTeXMade)
{
    ASSERT_EQ(load(kEqDoc, "<control tag=f converter=jqr-eqn options=iso>"), 1);
    ASSERT_EQ(ndata.size(), 1u);
    EXPECT_EQ(ndata.begin()->second.substr(0, 2), "\xf7\x02"); // pre, DVI version 2
    // The superscript shows up as a plain 2, since its raised position is not among the characters
    // read back.
    EXPECT_EQ(typesetCodes(), "E=mc2");
    EXPECT_FALSE(reported(4173));
}

TEST_F(SgmlEqnLoad, TeXPrimitivesInTheBookRunReadAndWriteNothingOutside)
{
    // These three paths lie in the test's folder, outside the one TeX works in. The marker and the
    // written file must not exist after a run; the secret exists from the start.
    std::string marker = dir + "/ran", secret = write("secret.tex", "SECRET"),
                written = dir + "/written.tex";
    // One attempt each at a shell command and at writing a file, and two at reading one, by its
    // full path and by climbing to the root. The letter a after each gives TeX something to
    // typeset if it gets that far.
    const std::string attempts[] = {
        "\\immediate\\write18{touch " + marker + "}a",
        "\\immediate\\openout3=" + written + " \\immediate\\write3{x}\\immediate\\closeout3 a",
        "\\input " + secret + " a",
        "\\input ../../../../../../../.." + secret + " a",
    };
    for (const std::string& tex : attempts) {
        SCOPED_TRACE(tex);
        // The same document shape gives the same node numbers, so without this the DVI of one
        // attempt would be appended to that of the one before.
        ndata.clear();
        ASSERT_EQ(load("<!DOCTYPE doc [ <!ELEMENT doc - - (f)+> <!ELEMENT f - - (#PCDATA)> ]>\n"
                       "<doc><f>" +
                           tex + "</f></doc>\n",
                       "<control tag=f converter=jqr-eqn options=iso>"),
                  1);
        EXPECT_NE(access(marker.c_str(), F_OK), 0) << "TeX ran a shell command";
        EXPECT_NE(access(written.c_str(), F_OK), 0) << "TeX wrote outside its directory";
        EXPECT_EQ(typesetCodes().find("SECRET"), std::string::npos) << "TeX read outside";
    }
    // TeX stops at a file it may not open; a shell escape it merely ignores.
    ndata.clear();
    // Loads the shell escape once more to show that TeX did run: the command has no effect and the
    // a behind it is still typeset. Without this, a TeX that failed at once would pass the checks
    // above too.
    load("<!DOCTYPE doc [ <!ELEMENT doc - - (f)+> <!ELEMENT f - - (#PCDATA)> ]>\n<doc><f>" +
             attempts[0] + "</f></doc>\n",
         "<control tag=f converter=jqr-eqn options=iso>");
    EXPECT_EQ(typesetCodes(), "a");
}

// A converter name the loader does not know is not fatal: the parse still gives 1, and no "#NDATA"
// is reported for the element.
TEST_F(SgmlEqnLoad, AnUnknownConverterIsReportedAndItsElementLoads)
{
    ASSERT_EQ(load(kEqDoc, "<control tag=f converter=other>"), 1);
    EXPECT_TRUE(ndata.empty());
    EXPECT_TRUE(reported(4173));
}

// Documents of equations, one to a line from line 2 on, and the reports that name them.
class SgmlEqnBounds : public SgmlEqnLoad {
protected:
    void SetUp() override
    {
        SgmlEqnLoad::SetUp();
        // Set after the base class's SetUp so that this callback is the one in force.
        ERRsetMessageCallback(nullptr, &SgmlEqnBounds::keep, this);
    }
    void TearDown() override
    {
        // The bounds are not tied to a loader, so they would carry over into the next test. Done
        // here, they are put back even when an assertion ends a test early. The first number is
        // seconds for an equation, the second for a whole book.
        SGMLsetEqnBounds(12, 300);
        SgmlEqnLoad::TearDown();
    }
    static void keep(void* self, const char* package, const char* text, int number)
    {
        // Hands each message on to the fixture's own record before keeping the text of the two
        // numbers that name lost equations.
        record(self, package, text, number);
        if (number == 4176 || number == 4177)
            ((SgmlEqnBounds*)self)->texts.push_back(text);
    }
    // Loads the equations; the seconds it took.
    double loadEquations(const std::vector<std::string>& bodies)
    {
        std::string doc =
            "<!DOCTYPE doc [ <!ELEMENT doc - - (f)+> <!ELEMENT f - - (#PCDATA)> ]>\n<doc>";
        for (const std::string& b : bodies)
            doc += "<f>" + b + "</f>\n";
        ndata.clear();
        texts.clear();
        auto start = std::chrono::steady_clock::now();
        // The parse is expected to give 1 even if equations are lost: in a load, a loss is a
        // report, not a failure.
        EXPECT_EQ(load(doc + "</doc>\n", "<control tag=f converter=jqr-eqn options=iso>"), 1);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // True when one of the kept reports contains the part; the reports need not be in a given
    // order.
    bool said(const std::string& part) const
    {
        for (const std::string& t : texts)
            if (t.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::string script(const std::string& name, const std::string& body)
    {
        std::string path = write(name, "#!/bin/sh\n" + body + "\n");
        chmod(path.c_str(), 0755);
        return path;
    }
    std::vector<std::string> texts;
};

// The files an equation names lie outside what TeX may read: whatever the name's form, nothing
// of them reaches the book, nothing waits, and the equation is reported lost.
TEST_F(SgmlEqnBounds, AnEquationReadsNothingOutsideTeXsFence)
{
    std::string home = dir + "/home", secret = write("home/ht_secret", "HOMESECRET"),
                other = write("other/ht_note", "OTHERSECRET"), fifo = dir + "/fifo";
    // Run as root, the file is given to user 65534 and closed to others; without root it cannot be
    // given away and stays the user's own.
    chmod(other.c_str(), 0600);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(other.c_str(), 65534, 65534), 0);
    }
    // Nothing ever writes to this FIFO, so a TeX that opened it for reading would hang until the
    // time bound.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    // HOME decides what ~ in a file name leads to, and the marker puts the word SECRET into the
    // environment that /proc/self/environ would show.
    ScopedEnv homeEnv("HOME", home.c_str()), marker("VORDIX_EQN_MARKER", "ENVSECRET");
    // TeX's file lookup expands this variable to the grandparent of the folder the program is in,
    // which is / for a TeX in /usr/bin. The name then leads to a full path without starting with a
    // slash.
    const std::string root = "$SELFAUTOPARENT";
    struct Case {
        const char* what;
        std::string tex;
    } cases[] = {
        {"a file in HOME", "\\hbox{\\tt\\input \\string~/ht_secret }"},
        {"another user's file", "\\hbox{\\tt\\input " + root + other + " }"},
        {"a name through $SELFAUTOPARENT", "\\hbox{\\tt\\input " + root + secret + " }"},
        {"the environment", "\\hbox{\\tt\\input " + root + "/proc/self/environ }"},
        {"a FIFO", "\\hbox{\\tt\\input " + root + fifo + " }"},
        {"the terminal", "\\hbox{\\openin1=" + root + "/dev/tty \\read1 to\\L \\L}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double seconds = loadEquations({"a" + c.tex});
        EXPECT_LT(seconds, 12 + 2) << "past the equation's bound";
        // Both forms are searched: the character codes would show text that was typeset, the raw
        // bytes text carried in the DVI some other way.
        std::string all = typesetCodes() + (ndata.empty() ? "" : ndata.begin()->second);
        EXPECT_EQ(all.find("SECRET"), std::string::npos) << "read outside the fence";
        EXPECT_TRUE(said("Equation F at line 2 is not typeset: jqrtex: ")) << texts.size();
    }
}

TEST_F(SgmlEqnBounds, AnOrdinaryEquationTypesetsForAnOrdinaryUser)
{
    // The body runs as a user without privileges, who has to create the book, the control file and
    // eq.dvi in this folder.
    std::filesystem::permissions(dir, std::filesystem::perms::all);
    expectUnprivileged([this] {
        loadEquations({"E=mc^2"});
        EXPECT_EQ(typesetCodes(), "E=mc2");
        // The message is evaluated only if the check fails, which means there is a first text to
        // show.
        EXPECT_TRUE(texts.empty()) << texts[0];
    });
}

// The loader's own bounds, whatever the program does: a program that waits is ended at the
// equation's time with its whole group, the book's time ends the rest with one report of the
// count, a DVI beyond an equation's size is refused, a program missing is said.
TEST_F(SgmlEqnBounds, EachEquationAndTheBookAreBoundedAndEachLossIsNamed)
{
    std::string pids = dir + "/pids";
    // The shell starts sleep in the background and writes down its process number. Ending the
    // shell alone would leave that sleep running, so the numbers show whether the whole group was
    // ended.
    SGMLsetEqnProgram(script("waits", "sleep 60 & echo $! >> " + pids + "; wait").c_str());
    SGMLsetEqnBounds(1, 3);
    // Two run their second each; the third has what is left of the book's, which ends it.
    double seconds = loadEquations({"a", "b", "c", "d", "e"});
    EXPECT_LT(seconds, 3 + 4) << "past the book's bound";
    EXPECT_TRUE(said("Equation F at line 2 is not typeset: waits: it ran past its 1 s"));
    EXPECT_TRUE(said("Equation F at line 3 is not typeset"));
    EXPECT_FALSE(said("line 4"));
    EXPECT_TRUE(said("3 more equations are not typeset: the book's 3 s for equations are spent"));
    std::ifstream in(pids);
    int count = 0;
    for (pid_t pid; in >> pid; count++)
        EXPECT_TRUE(eventually([pid] {
            // An empty stat means the process is gone; ") Z" is the state after the command's name
            // and marks one that has ended but is not yet reaped, which counts as ended too.
            std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
            return stat.empty() || stat.find(") Z") != std::string::npos;
        })) << "its group outlived the bound";
    // Three programs were started, for a, b and c; this also keeps the loop above from passing on
    // an empty file.
    EXPECT_EQ(count, 3);

    SGMLsetEqnBounds(12, 300);
    // 2000000 bytes against the limit of 1048576. The time bounds are back at 12 and 300 above, so
    // size is what ends this one, and no part of the output is reported as data.
    SGMLsetEqnProgram(script("big", "head -c 2000000 /dev/zero").c_str());
    loadEquations({"a"});
    EXPECT_TRUE(said("line 2 is not typeset: big: its DVI passes the 1048576 bytes"));
    EXPECT_TRUE(ndata.empty());

    SGMLsetEqnProgram("jqrtex-nowhere");
    loadEquations({"a"});
    EXPECT_TRUE(said("line 2 is not typeset: the program jqrtex-nowhere cannot be found"));
    // TearDown restores the bounds but not the program.
    SGMLsetEqnProgram(jqrtex.c_str());
}

// The compiler looks for jqrtex beside itself, then on PATH: found nowhere, each equation is
// named as lost and the compile fails.
TEST_F(SgmlEqnBounds, ACompileWithoutJqrtexFailsNamingTheEquation)
{
    // The copy stands alone in a new folder, away from the build folder where jqrtex lies beside
    // the compiler. With PATH cut down to the system folders below, neither place offers a jqrtex.
    std::string bookc = dir + "/bin/bookc";
    std::filesystem::create_directories(dir + "/bin");
    std::filesystem::copy_file(VORDIX_BOOKC, bookc);
    chmod(bookc.c_str(), 0755);
    std::string source = write("eq.sgml", "<!DOCTYPE doc [<!ELEMENT doc - - (p|f)+>"
                                          "<!ELEMENT p - - (#PCDATA)><!ELEMENT f - - (#PCDATA)>]>\n"
                                          "<doc><p>x</p>\n<f>E=mc</f></doc>\n"),
                control = write("control", "<control tag=f converter=jqr-eqn options=iso>\n");
    ScopedEnv path("PATH", "/usr/bin:/bin");
    EXPECT_EQ(runProgramToFiles({bookc, "compile", "-k", control, dir, "eq", source}, dir + "/out",
                                dir + "/err"),
              1);
    EXPECT_NE(readFile(dir + "/err")
                  .find("Equation F at line 3 is not typeset: the program "
                        "jqrtex cannot be found"),
              std::string::npos)
        << readFile(dir + "/err") << readFile(dir + "/out");
}

// Processes under the folder, by their working folder.
bool processUnder(const std::string& folder)
{
    std::error_code ignored;
    for (const auto& p : std::filesystem::directory_iterator("/proc", ignored)) {
        char cwd[4096];
        // readlink fails for entries that are not processes, for processes that have just ended
        // and for those this user may not look into; they are skipped. It writes no closing zero,
        // so the length n bounds the string. A folder already removed still matches, as Linux only
        // appends a note to its path.
        ssize_t n = readlink((p.path().string() + "/cwd").c_str(), cwd, sizeof cwd - 1);
        if (n > 0 && std::string(cwd, (size_t)n).compare(0, folder.size(), folder) == 0)
            return true;
    }
    return false;
}

// Behind either fence: Landlock, or bubblewrap's namespaces where the kernel hides Landlock.
TEST_F(SgmlEqnBounds, KillingTheCompilerLeavesNoProcessAndNoFile)
{
    // The macro expands to itself, so TeX runs on without output or growing memory and is still
    // there when the compiler is killed.
    write("loop.sgml", "<!DOCTYPE doc [<!ELEMENT doc - - (f)+><!ELEMENT f - - (#PCDATA)>]>\n"
                       "<doc><f>\\def\\x{\\x}\\x</f></doc>\n");
    std::string control = write("control", "<control tag=f converter=jqr-eqn options=iso>\n");
    for (bool landlockHidden : {false, true}) {
        SCOPED_TRACE(landlockHidden ? "bubblewrap" : "Landlock");
        // A new TMPDIR for each round, so what the first fence left cannot be taken for the
        // second's. The compiler itself works in work, so the two folders tell its processes from
        // TeX's.
        std::string tmp = dir + (landlockHidden ? "/tmp2" : "/tmp"), work = dir + "/work";
        std::filesystem::create_directories(tmp);
        std::filesystem::create_directories(work);
        pid_t pid = fork();
        if (pid == 0) {
            setenv("TMPDIR", tmp.c_str(), 1);
            // The filter goes in last, just before the compiler starts, and is inherited by jqrtex
            // and TeX. If a step fails the child leaves through _exit, which skips the test
            // program's own cleanup in the copy.
            if (chdir(work.c_str()) == 0 && (!landlockHidden || hideFences(false)))
                execl(VORDIX_BOOKC, "bookc", "compile", "-k", control.c_str(), dir.c_str(), "loop",
                      (dir + "/loop.sgml").c_str(), (char*)nullptr);
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        // Waits until a process works under TMPDIR; a kill before that would leave nothing to
        // clean up and prove nothing.
        EXPECT_TRUE(eventually([&] { return processUnder(tmp); })) << "TeX never ran";
        // SIGKILL cannot be caught, so the compiler gets no chance to end its children or remove
        // files; that has to happen without it.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        // Both are waited for, since the cleanup goes on after waitpid has returned for the
        // compiler.
        EXPECT_TRUE(eventually([&] { return !processUnder(tmp) && !processUnder(work); }));
        EXPECT_TRUE(eventually([&] { return std::filesystem::is_empty(tmp); }));
    }
}

TEST(Jqrtex, MovesTheDviAndLeavesNoFilesBehind)
{
    ::TempDir dir, tmp;
    std::string in =
        dir.write("in.tex", "\\nonstopmode\n\\input " + dataDir +
                                "/tex/inputs/jqr.tex\n\\JQRbegin%\nx^2%\n\\JQRend%\n\\end\n");
    // An empty folder of its own for the temporary files, so a file left behind is seen by the
    // folder no longer being empty.
    setenv("TMPDIR", tmp.path().c_str(), 1);
    EXPECT_TRUE(runProgram({jqrtex, in, dir.file("out.dvi"), dataDir}));
    unsetenv("TMPDIR");
    EXPECT_EQ(access(dir.file("out.dvi").c_str(), F_OK), 0);
    EXPECT_EQ(std::filesystem::is_empty(tmp.path()), true);
    // An input that does not exist and a call without the output and data folder must both end in
    // failure.
    EXPECT_FALSE(runProgram({jqrtex, dir.file("missing.tex"), dir.file("no.dvi"), dataDir}));
    EXPECT_FALSE(runProgram({jqrtex, in}));
}

// The program in a child whose kernel hides the fences as asked, as the user nobody when asked
// (and the test runs as root), with the settings added to its environment; standard error to
// the file errors. Its exit status, or -1 when it did not exit.
int runFenceless(const std::vector<std::string>& argv, bool namespacesToo, bool asNobody,
                 const std::string& errors, const std::vector<std::string>& env)
{
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // Opened before the change of user, because nobody may not be able to create a file in the
        // test's folder; the open descriptor keeps working afterwards.
        int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
            null = open("/dev/null", O_WRONLY);
        if (fd < 0 || null < 0 || dup2(fd, 2) < 0 || dup2(null, 1) < 0 ||
            (asNobody && !dropToNobody()) || !hideFences(namespacesToo))
            _exit(126);
        // putenv keeps the pointer instead of copying; the strings live in env, which outlasts
        // this loop up to the exec. Settings given here replace inherited ones of the same name.
        for (const std::string& e : env)
            putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // execv does not search PATH, so argv[0] has to be a full path, and the list must end in a
        // null pointer.
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    // A program ended by a signal counts as not exited and gives -1, which matches no expected
    // status.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Where the kernel offers no Landlock, bubblewrap's namespaces fence TeX: an ordinary equation
// typesets, as root and as an ordinary user, and what an equation names outside the fence,
// whatever the name's form, is read by no one and waits for nothing.
TEST(Jqrtex, WithoutLandlockBubblewrapFencesTeX)
{
    ::TempDir dir;
    // The run as nobody has to pass through this folder to reach the input and the output folder.
    chmod(dir.path().c_str(), 0755);
    std::string secret = dir.write("secret.tex", "FILESECRET"), fifo = dir.file("fifo"),
                jobs = dir.file("jobs"), outs = dir.file("outs");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    for (const std::string& d : {jobs, outs}) {
        std::filesystem::create_directories(d);
        // jobs serves as TMPDIR and outs takes the DVI; both are open to all, since the second
        // round writes to them as nobody.
        std::filesystem::permissions(d, std::filesystem::perms::all);
    }
    const std::string root = "$SELFAUTOPARENT";
    struct Case {
        const char* what;
        std::string tex, codes; // the codes set, "" for no DVI made
    } cases[] = {
        {"an ordinary equation", "x^2", "x2"},
        {"a file in HOME", "\\hbox{\\tt\\input \\string~/ht_secret }", ""},
        {"a name through $SELFAUTOPARENT", "\\hbox{\\tt\\input " + root + secret + " }", ""},
        {"the environment", "\\hbox{\\tt\\input " + root + "/proc/self/environ }", ""},
        {"a FIFO", "\\hbox{\\tt\\input " + root + fifo + " }", ""},
        {"the terminal", "\\hbox{\\openin1=" + root + "/dev/tty \\read1 to\\L \\L}", ""},
    };
    for (bool asNobody : {false, true}) {
        // The user's own file, which it alone may read.
        std::string home = dir.file(asNobody ? "nobody" : "user");
        std::filesystem::create_directories(home);
        std::string own =
            dir.write((asNobody ? "nobody" : "user") + std::string("/ht_secret"), "HOMESECRET");
        // Readable by its owner alone, and given to nobody in the second round when run as root.
        // TeX's user could therefore read it by file permissions, so it is the fence that has to
        // keep it out.
        chmod(own.c_str(), 0600);
        if (asNobody && geteuid() == 0) {
            ASSERT_EQ(chown(own.c_str(), 65534, 65534), 0);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (asNobody ? ", as nobody" : ", as the user"));
            // Written by hand in the frame the loader would produce, as jqrtex is run here
            // directly.
            std::string in = dir.write("in.tex", "\\nonstopmode\n\\input " + dataDir +
                                                     "/tex/inputs/jqr.tex\n\\JQRbegin%\n" + c.tex +
                                                     "%\n\\JQRend%\n\\end\n"),
                        out = outs + "/out.dvi";
            chmod(in.c_str(), 0644);
            // A DVI from the case before would otherwise be read as the result of one that made
            // none.
            unlink(out.c_str());
            auto start = std::chrono::steady_clock::now();
            int status =
                runFenceless({jqrtex, in, out, dataDir}, false, asNobody, dir.file("errors"),
                             {"TMPDIR=" + jobs, "HOME=" + home, "VORDIX_EQN=ENVSECRET"});
            // The 10 s are the bound expected of jqrtex itself, shorter than the loader's 12; the
            // 2 s are slack for starting and cleaning up.
            EXPECT_LT(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                10 + 2)
                << "past TeX's bound";
            // A case without expected codes must fail with 1, the status for an equation that went
            // wrong. Status 3 would mean that no fence could be made, and the case would then say
            // nothing about reading.
            EXPECT_EQ(status, c.codes.empty() ? 1 : 0) << readFile(dir.file("errors"));
            EXPECT_EQ(dviCodes(out), c.codes);
            EXPECT_EQ(readFile(out).find("SECRET"), std::string::npos) << "read outside";
            EXPECT_TRUE(std::filesystem::is_empty(jobs)) << "a private folder left behind";
        }
    }
}

// Where neither Landlock nor bubblewrap's namespaces can be set up (the kernel makes none, or
// the bwrap found first cannot), TeX is never run on an equation: jqrtex says why, names both
// fences and fails with 3, and the compile names the equation lost and fails.
TEST(Jqrtex, WithoutEitherFenceNothingIsTypeset)
{
    ::TempDir dir, tmp;
    std::string in = dir.write("in.tex", "\\nonstopmode\n\\JQRbegin%\nx%\n\\JQRend%\n\\end\n");
    std::string errors = dir.file("errors"), out = dir.file("out.dvi"), bin = dir.file("bin");
    std::filesystem::create_directories(bin);
    // Takes the real program's place on PATH and fails the way one without permission does, so the
    // second case needs no special kernel.
    std::string fake = dir.write("bin/bwrap", "#!/bin/sh\necho 'bwrap: No permissions to create "
                                              "new namespace' >&2\nexit 1\n");
    chmod(fake.c_str(), 0755);
    // Between prefix and suffix stands bwrap's own message, which differs between the two cases,
    // so only the two ends are compared.
    const char* prefix = "jqrtex: the kernel offers no Landlock fence and bubblewrap cannot make "
                         "its fence (bwrap: ";
    const char* suffix = "), so TeX is not run on a book's text\n";
    struct Case {
        const char* what;
        bool namespacesToo;
        // A whole setting, name included, because runFenceless hands it to putenv as it is.
        std::string path;
    } cases[] = {
        {"a kernel without namespaces", true, "PATH=/usr/bin:/bin"},
        {"a bwrap that cannot make them, found on PATH first", false, "PATH=" + bin + ":/usr/bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(runFenceless({jqrtex, in, out, dataDir}, c.namespacesToo, false, errors,
                               {"TMPDIR=" + tmp.path(), c.path}),
                  3);
        std::string said = readFile(errors);
        EXPECT_EQ(said.compare(0, strlen(prefix), prefix), 0) << said;
        // The length is tested first: the subtraction is unsigned and would wrap round for a
        // message shorter than the suffix.
        EXPECT_TRUE(said.size() > strlen(suffix) &&
                    said.compare(said.size() - strlen(suffix), std::string::npos, suffix) == 0)
            << said;
        EXPECT_NE(access(out.c_str(), F_OK), 0);
        EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
    }

    std::string source = dir.write("eq.sgml", "<!DOCTYPE doc [<!ELEMENT doc - - (p|f)+>"
                                              "<!ELEMENT p - - (#PCDATA)><!ELEMENT f - - (#PCDATA)>"
                                              "]>\n<doc><p>x</p>\n<f>E=mc</f></doc>\n"),
                control = dir.write("control", "<control tag=f converter=jqr-eqn options=iso>\n");
    // The build folder is on PATH so that jqrtex can be found and the loss comes from the missing
    // fences. The loader puts jqrtex's message behind its own, so the prefix follows "is not
    // typeset: " directly.
    EXPECT_EQ(runFenceless({VORDIX_BOOKC, "compile", "-k", control, dir.path(), "eq", source}, true,
                           false, errors,
                           {"TMPDIR=" + tmp.path(), "PATH=" VORDIX_BINARY_DIR ":/usr/bin:/bin"}),
              1);
    EXPECT_NE(readFile(errors).find(std::string("Equation F at line 3 is not typeset: ") + prefix),
              std::string::npos)
        << readFile(errors);
}

} // namespace
