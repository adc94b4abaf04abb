// The numbered error package: catalogue lookups, reports with and without catalogues, the
// core-dump level, and measuring printf texts.
#include "engine/base/err.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine_support.h"
#include "engine/base/os.h"
#include "vordix_build_paths.h"

namespace {

// Each entry sets up one parsing rule for the lookups below. The first of two entries 7 wins,
// leading blanks before a number are allowed, and a final backslash joins the next line with a
// newline. After one backslash a comment line ends the text (13), while after two it is skipped
// and the line behind it is joined (15). Entries 3 to 6 are the labels that reports put before
// their text, and 2013 expands to 2000 characters to overflow a report.
const char catalogue[] = "# comment line\n"
                         "\n"
                         "   7 first seven\n"
                         "7 second seven\n"
                         "12 first part\\\n"
                         "second part\n"
                         "13 only this\\\n"
                         "# a comment ends it\n"
                         "14 not me\n"
                         "15 two\\\\\n"
                         "# skipped\n"
                         "  tried as well\n"
                         "16 indented\\\n"
                         "   keeps blanks\n"
                         "not a number line\n"
                         "17 crlf text\r\n"
                         "x18 passed over\n"
                         "19 writes %n through\n"
                         "20 escaped \\%n through\n"
                         "2012 Cannot open %s in %d\n"
                         "2013 %2000d\n"
                         "3 Warning\n"
                         "4 Error\n"
                         "5 Severe\n"
                         "6 Fatal\n";

// Looks a number up in the given file without an error handle and checks that the returned pointer
// is the one also stored through the last argument. The text is copied into a string at once, so a
// comparison does not depend on how long the looked-up buffer keeps its contents.
std::string lookupIn(const std::string& path, const char* format, int number)
{
    char* text = nullptr;
    char* result = ERRlookupMessage(nullptr, path.c_str(), format, number, &text);
    EXPECT_EQ(result, text);
    return result ? result : "(null)";
}

TEST(ErrLookup, CatalogueLines)
{
    EngineTmpDir tmp;
    std::string path = tmp.write("cat.txt", catalogue);
    struct Case {
        int number;
        const char* text;
    } cases[] = {
        {7, "first seven"},
        {12, "first part\nsecond part"},
        {13, "only this"},
        {14, "not me"},
        {15, "two\n  tried as well"},
        {16, "indented\n   keeps blanks"},
        {17, "crlf text"},
        {18, "Message 18"},
        {19, "Message 19"}, // a text that would write through an argument is refused
        {20, "Message 20"}, // also after a backslash: printf knows no escapes
        {2012, "Cannot open %s in %d"},
        {99, "Message 99"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lookupIn(path, "Message %d", c.number), c.text) << c.number;
    // With no file to read, the caller's format supplies the text, here with the number 5 filled
    // in.
    EXPECT_EQ(lookupIn(tmp / "missing.txt", "Message %d", 5), "Message 5");
    // A fallback format that expands to 300 characters is replaced by a fixed text, and that text
    // tells the two cases apart: this one for a file that is missing, the next for a readable file
    // that lacks the number.
    EXPECT_EQ(lookupIn(tmp / "missing.txt", "%300d", 5), "Default message too long");
    EXPECT_EQ(lookupIn(path, "%300d", 99), "Message too long");
}

// A joined text holds at most 255 characters, and a continuation that would pass the limit is
// dropped whole, not cut. Entry 30 has 200 characters plus a newline, and 100 more would make 301,
// so the result stops after the newline. Entry 33 reaches 6 + 101 + 101 = 208, and its third run
// of b would pass 255.
TEST(ErrLookup, TwoHundredFiftyFiveCharacterLimit)
{
    EngineTmpDir tmp;
    const std::string a(200, 'a'), b(100, 'b'), c(250, 'c'), d(300, 'd');
    std::string path =
        tmp.write("long.txt", "30 " + a + "\\\n" + b + "\n31 " + c + "\n32 " + d +
                                  "\n33 short\\\n" + b + "\\\n" + b + "\\\n" + b + "\n");
    EXPECT_EQ(lookupIn(path, "Message %d", 30), a + "\n");
    // The number and blank take 3 characters, so this line has 253 before its newline and is still
    // read in one piece. The next entry is longer: its first piece of 254 characters leaves 254 -
    // 3 = 251 for the text.
    EXPECT_EQ(lookupIn(path, "Message %d", 31), c);
    // Lines longer than 254 characters are read in pieces; the rest is a line of its own.
    EXPECT_EQ(lookupIn(path, "Message %d", 32), d.substr(0, 251));
    EXPECT_EQ(lookupIn(path, "Message %d", 33), "short\n" + b + "\n" + b + "\n");
}

// The class is the number rounded down to a full thousand, so 6006 gives 6000 and 1999 gives 1000.
// With neither file present, errors and messages each fall back to a wording of their own.
TEST(ErrLookup, ClassesAndDefaults)
{
    EngineTmpDir tmp;
    ERRsetLookupFile(nullptr, (tmp / "none.txt").c_str());
    ERRsetMessageFile(nullptr, (tmp / "none.txt").c_str());
    char* text;
    // Starts at a value that is no class, so the check below fails if the lookup leaves it
    // untouched.
    int cls = -1;
    EXPECT_STREQ(ERRlookup(nullptr, 6006, &text, &cls), "Error Number 6006");
    EXPECT_EQ(cls, 6000);
    EXPECT_STREQ(ERRmessage(nullptr, 1999, &text, &cls), "Message 1999");
    EXPECT_EQ(cls, 1000);
    // Both output pointers may be null when only the returned text is wanted.
    EXPECT_STREQ(ERRmessage(nullptr, 42, nullptr, nullptr), "Message 42");
}

TEST(ErrLookup, ShippedCatalogueHasEveryNumberTheEngineUses)
{
    ERRsetLookupFile(nullptr, VORDIX_SOURCE_DIR "/data/jqr/config/C/errors.txt");
    for (int number : {3, 4, 5, 6, 2000, 6000, 6006, 8011}) {
        std::string text = ERRlookup(nullptr, number, nullptr, nullptr);
        // A number without an entry would come back as "Error Number N", so the absence of that
        // phrase shows that the entry was found in the file.
        EXPECT_EQ(text.find("Error Number"), std::string::npos) << number;
        EXPECT_FALSE(text.empty()) << number;
    }
    ERRsetLookupFile(nullptr, "");
}

// What the two outputs of a report received: callback holds one recordLine line for each call, log
// holds the text written to the routed stream.
struct Captured {
    std::string callback;
    std::string log;
};

// The client pointer must be an open FILE. The package can be null, as it is for a line break, and
// is then written as "(null)", because passing null to %s is undefined.
void recordLine(void* data, const char* package, const char* text, int number)
{
    fprintf((FILE*)data, "%s|%s|%d\n", package ? package : "(null)", text, number);
}

// Supplies the client string as the extra line of a report. It writes up to size characters and a
// terminator, so the buffer must have room for size + 1 bytes.
void contextLine(_Err*, void* data, int, char* buffer, int size)
{
    snprintf(buffer, (size_t)size + 1, "%s", (const char*)data);
}

// Runs the reports in a child process that sets the data directory for itself, and returns what
// the message callback and the log stream received.
Captured captureReports(const std::string& dataDir, void (*reports)(_Err*))
{
    EngineTmpDir out;
    // The child's memory is lost to the parent when it exits, so both outputs go through files
    // that the parent reads afterwards. Destroying the handle comes before closing them, because
    // that is when the counts of left-out reports are written. Both streams must then be closed
    // explicitly, since _exit does not flush stdio buffers.
    std::string callbackPath = out / "callback", logPath = out / "log";
    EXPECT_EXIT(
        {
            OSinitData(dataDir.c_str());
            FILE* log = fopen(logPath.c_str(), "w");
            FILE* callback = fopen(callbackPath.c_str(), "w");
            ERRrouteErrors(nullptr, log);
            ERRsetMessageCallback(nullptr, recordLine, callback);
            _Err* err = ERRnew("Pkg");
            reports(err);
            ERRdestroy(err);
            fclose(log);
            fclose(callback);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    return {readFile(callbackPath), readFile(logPath)};
}

// One row of a report test: the call to make, and what the callback and the log should then hold.
// A row that sets ends leaves both texts null, and some tests leave only log null because they do
// not compare it.
struct ReportCase {
    const char* name;
    void (*reports)(_Err*);
    const char* callback;
    const char* log;
    const char* ends = nullptr; // instead of the texts: how the one report ends
};

// The class of the number picks the label from the catalogue: 2012 takes entry 3, 4500 entry 4,
// 6006 entry 5 and 8500 entry 6, while 1500 and 12 get an empty one. ERRerr uses its number for
// the label only and passes 0 to the callback. The log puts a blank where recordLine puts its
// first bar.
TEST(ErrReport, LabelsTextsAndRouting)
{
    EngineTmpDir data;
    data.write("config/C/errors.txt", catalogue);
    const ReportCase cases[] = {
        {"missing number", [](_Err* e) { ERRerrNum(e, 6006, "x"); },
         "Pkg|Severe: Error Number 6006.|6006\n", "Pkg Severe: Error Number 6006.\n"},
        {"empty label", [](_Err* e) { ERRerrNum(e, 1500); }, "Pkg|: Error Number 1500.|1500\n",
         "Pkg : Error Number 1500.\n"},
        {"arguments", [](_Err* e) { ERRerrNum(e, 2012, "f", 7); },
         "Pkg|Warning: Cannot open f in 7.|2012\n", "Pkg Warning: Cannot open f in 7.\n"},
        {"caller text", [](_Err* e) { ERRerr(e, 4500, "caller %s", "text"); },
         "Pkg|Error: caller text.|0\n", "Pkg Error: caller text.\n"},
        {"no handle", [](_Err*) { ERRerrNum(nullptr, 2012, "g", 1); },
         "Error|Warning: Cannot open g in 1.|2012\n", "Error Warning: Cannot open g in 1.\n"},
        {"context",
         [](_Err* e) {
             // The context line arrives as a second callback with the number of the report it
             // belongs to. The log adds a full stop to it, the callback does not.
             ERRsetPackageCallback(e, contextLine, (void*)"at line 3");
             ERRerrNum(e, 2012, "h", 2);
         },
         "Pkg|Warning: Cannot open h in 2.|2012\nPkg|at line 3|2012\n",
         "Pkg Warning: Cannot open h in 2.\nat line 3.\n"},
        {"too long", [](_Err* e) { ERRerr(e, 2000, "%2000d", 1); },
         "Pkg|Warning: Error message too long.|0\n", "Pkg Warning: Error message too long.\n"},
        // A name longer than a report shows is cut, its length given, and the report made.
        {"long name", [](_Err* e) { ERRerrNum(e, 2012, std::string(100000, 'n').c_str(), 3); },
         nullptr, nullptr, "nnnnnnnnnn... (100000 characters) in 3.|2012\n"},
        {"long caller text",
         [](_Err* e) { ERRerr(e, 4500, "<%s>", std::string(2000, 'c').c_str()); }, nullptr,
         nullptr, "cccccccccc... (2000 characters)>.|0\n"},
        {"catalogue text too long", [](_Err* e) { ERRerrNum(e, 2013, 1); },
         "Pkg|Warning: Error # 2013 too long.|2013\n", "Pkg Warning: Error # 2013 too long.\n"},
        {"continuation", [](_Err* e) { ERRerrNum(e, 12); }, "Pkg|: first part\nsecond part.|12\n",
         "Pkg : first part\nsecond part.\n"},
        {"class 8000 returns", [](_Err* e) { ERRerrNum(e, 8500); },
         "Pkg|Fatal: Error Number 8500.|8500\n", "Pkg Fatal: Error Number 8500.\n"},
        {"empty text", [](_Err* e) { ERRerr(e, 2000, "%s", ""); }, "", ""},
        {"line break", [](_Err* e) { ERRlineBreak(e); }, "(null)||0\n", "\n"},
        {"one kind repeated",
         [](_Err* e) {
             // Three equal reports are shown and the rest are counted: 1000 - 3 = 997. Nothing
             // follows the loop but the destruction of the handle, which writes the fourth line
             // with that count.
             for (int i = 0; i < 1000; i++)
                 ERRerrNum(e, 2012, "f", 1);
         },
         "Pkg|Warning: Cannot open f in 1.|2012\nPkg|Warning: Cannot open f in 1.|2012\n"
         "Pkg|Warning: Cannot open f in 1.|2012\n"
         "Pkg|Warning: Cannot open f in 1 (and 997 more like it, left out).|2012\n",
         "Pkg Warning: Cannot open f in 1.\nPkg Warning: Cannot open f in 1.\n"
         "Pkg Warning: Cannot open f in 1.\n"
         "Pkg Warning: Cannot open f in 1 (and 997 more like it, left out).\n"},
        {"a kind with another between",
         [](_Err* e) {
             for (int i = 0; i < 5; i++)
                 ERRerrNum(e, 2012, "f", 1);
             // This report has the same number but another text, so it counts as a kind of its own
             // and is shown at once. The last "f" still joins the earlier ones: six in all, three
             // shown, three left out.
             ERRerrNum(e, 2012, "g", 2);
             ERRerrNum(e, 2012, "f", 1);
         },
         "Pkg|Warning: Cannot open f in 1.|2012\nPkg|Warning: Cannot open f in 1.|2012\n"
         "Pkg|Warning: Cannot open f in 1.|2012\nPkg|Warning: Cannot open g in 2.|2012\n"
         "Pkg|Warning: Cannot open f in 1 (and 3 more like it, left out).|2012\n",
         "Pkg Warning: Cannot open f in 1.\nPkg Warning: Cannot open f in 1.\n"
         "Pkg Warning: Cannot open f in 1.\nPkg Warning: Cannot open g in 2.\n"
         "Pkg Warning: Cannot open f in 1 (and 3 more like it, left out).\n"},
        {"two kinds by turns",
         [](_Err* e) {
             // Alternating does not reset the counts. Each kind shows 3 of its 5000 and leaves out
             // 4997, and the two closing lines come in the order in which the kinds first
             // appeared.
             for (int i = 0; i < 5000; i++) {
                 ERRerrNum(e, 2012, "f", 1);
                 ERRerr(e, 4500, "other");
             }
         },
         "Pkg|Warning: Cannot open f in 1.|2012\nPkg|Error: other.|0\n"
         "Pkg|Warning: Cannot open f in 1.|2012\nPkg|Error: other.|0\n"
         "Pkg|Warning: Cannot open f in 1.|2012\nPkg|Error: other.|0\n"
         "Pkg|Warning: Cannot open f in 1 (and 4997 more like it, left out).|2012\n"
         "Pkg|Error: other (and 4997 more like it, left out).|0\n",
         "Pkg Warning: Cannot open f in 1.\nPkg Error: other.\n"
         "Pkg Warning: Cannot open f in 1.\nPkg Error: other.\n"
         "Pkg Warning: Cannot open f in 1.\nPkg Error: other.\n"
         "Pkg Warning: Cannot open f in 1 (and 4997 more like it, left out).\n"
         "Pkg Error: other (and 4997 more like it, left out).\n"},
        {"caller texts repeated",
         [](_Err* e) {
             // Texts given by the caller are counted in the same way as catalogue texts, and even
             // a single one left out gets its closing line.
             for (int i = 0; i < 4; i++)
                 ERRerr(e, 4500, "other");
         },
         "Pkg|Error: other.|0\nPkg|Error: other.|0\nPkg|Error: other.|0\n"
         "Pkg|Error: other (and 1 more like it, left out).|0\n",
         "Pkg Error: other.\nPkg Error: other.\nPkg Error: other.\n"
         "Pkg Error: other (and 1 more like it, left out).\n"},
        {"without a handle, all",
         [](_Err*) {
             // Reports without a handle are not counted or held back, so the fourth equal one is
             // still written in full.
             for (int i = 0; i < 4; i++)
                 ERRerrNum(nullptr, 2012, "g", 1);
         },
         "Error|Warning: Cannot open g in 1.|2012\nError|Warning: Cannot open g in 1.|2012\n"
         "Error|Warning: Cannot open g in 1.|2012\nError|Warning: Cannot open g in 1.|2012\n",
         "Error Warning: Cannot open g in 1.\nError Warning: Cannot open g in 1.\n"
         "Error Warning: Cannot open g in 1.\nError Warning: Cannot open g in 1.\n"},
    };
    for (const ReportCase& c : cases) {
        Captured got = captureReports(data.path(), c.reports);
        if (c.ends) {
            // This must stop the test when the output is too short, because the subtraction in the
            // next line would wrap around and substr would throw.
            ASSERT_GE(got.callback.size(), strlen(c.ends)) << c.name;
            EXPECT_EQ(got.callback.substr(got.callback.size() - strlen(c.ends)), c.ends) << c.name;
            // The arguments are 2000 and 100000 characters long, so an output below 300 shows that
            // they were cut as well as counted.
            EXPECT_LT(got.callback.size(), 300u) << c.name;
            // The expected texts are null in these rows and must not reach the string comparisons
            // below.
            continue;
        }
        EXPECT_EQ(got.callback, c.callback) << c.name;
        EXPECT_EQ(got.log, c.log) << c.name;
    }
}

// The label is itself looked up as an error number. Class 6000 asks for entry 5, and without a
// catalogue that lookup gives "Error Number 5", which then stands where "Severe" would.
TEST(ErrReport, WithoutCataloguesTheLabelsAreDefaults)
{
    EngineTmpDir data;
    Captured got = captureReports(data.path(), [](_Err* e) { ERRerrNum(e, 6006, "x"); });
    EXPECT_EQ(got.callback, "Pkg|Error Number 5: Error Number 6006.|6006\n");
    EXPECT_EQ(got.log, "Pkg Error Number 5: Error Number 6006.\n");
}

// The child makes no handle and routes nothing before it reports, so this one call has to find the
// catalogue by itself. The log text goes to stderr, where EXPECT_EXIT matches it, and the callback
// text goes through the file.
TEST(ErrReport, FirstReportAlreadyUsesTheCatalogue)
{
    EngineTmpDir data, out;
    data.write("config/C/errors.txt", catalogue);
    std::string dir = data.path(), callbackPath = out / "callback";
    EXPECT_EXIT(
        {
            OSinitData(dir.c_str());
            FILE* callback = fopen(callbackPath.c_str(), "w");
            ERRsetMessageCallback(nullptr, recordLine, callback);
            ERRerrNum(nullptr, 2012, "f", 1);
            fclose(callback);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "Error Warning: Cannot open f in 1.");
    EXPECT_EQ(readFile(callbackPath), "Error|Warning: Cannot open f in 1.|2012\n");
}

TEST(ErrReport, LabelsAreMadeAgainAfterCleanup)
{
    EngineTmpDir data;
    data.write("config/C/errors.txt", catalogue);
    // The cleanup sits between two equal reports, so the second has to find the label "Warning"
    // again. Two repeats are also few enough to be shown in full.
    Captured got = captureReports(data.path(), [](_Err* e) {
        ERRerrNum(e, 2000, "f");
        OScleanup();
        ERRerrNum(e, 2000, "f");
    });
    EXPECT_EQ(got.log, "Pkg Warning: Error Number 2000.\nPkg Warning: Error Number 2000.\n");
}

// With the level left as it is, ERRerr ends the process at 8500 and ERRerrNum at 9001, while
// ERRerrNum with 8500 returns, as the label test shows. Lowering the level to 2000 makes even the
// warning 2012 fatal.
TEST(ErrReport, CoreDumpLevelEndsTheProcess)
{
    EngineTmpDir data;
    data.write("config/C/errors.txt", catalogue);
    static std::string dir;
    dir = data.path();
    struct Case {
        const char* name;
        void (*report)(_Err*);
    } cases[] = {
        {"ERRerr 8500", [](_Err* e) { ERRerr(e, 8500, "boom"); }},
        {"ERRerrNum 9001", [](_Err* e) { ERRerrNum(e, 9001); }},
        {"lowered level",
         [](_Err* e) {
             ERRsetCoreDumpLevel(e, 2000);
             ERRerrNum(e, 2012, "x", 1);
         }},
    };
    // If a report returns, the child exits with 0 and the signal check fails. The log is routed
    // nowhere so that stderr holds just the two core-dump lines, which the anchored pattern
    // requires.
    for (const Case& c : cases)
        EXPECT_EXIT(
            {
                engineNoCoreDump();
                OSinitData(dir.c_str());
                ERRrouteErrors(nullptr, nullptr);
                _Err* err = ERRnew("Pkg");
                c.report(err);
                _exit(0);
            },
            ::testing::KilledBySignal(SIGABRT),
            "^ERR: Dumping core.\nCORE DUMP: Intentionally dumping core...\n$")
            << c.name;
}

// A catalogue installed for a language may be edited, damaged or badly translated: a text is
// used only when it converts what the call passes, else the shipped text stands in.
TEST(ErrReport, TextsThatConvertOtherArgumentsGiveWayToTheBuiltInText)
{
    EngineTmpDir data;
    // The entries for 2000, 4195, 382, 2131 and 4152 each differ from their call in one way: too
    // many conversions, %d for a string, %d for a long, a %n, or none where one is expected. Only
    // 2001 fits its argument and is used. The labels 3 to 5 convert nothing, so they stay
    // translated even in front of a built-in text.
    data.write("config/C/errors.txt", "3 Warnung\n4 Fehler\n5 Schwerer Fehler\n"
                                      "2000 Cannot read %s %s %s %s %s %s %s %s %s %s %s %s\n"
                                      "4195 Subdocument %d in %s\n"
                                      "2001 Das Buch kann %s nicht lesen\n"
                                      "382 Teil %d (%d)\n"
                                      "2131 %s schreibt %n\n"
                                      "4152 Auswahl zu lang\n");
    // A number with no entry at all is treated differently from a misfit: 6501 gives "Error Number
    // 6501", not a built-in text. The bare-number row shows that ERRerrNum makes the same check as
    // ERRraise.
    const ReportCase cases[] = {
        {"more conversions", [](_Err* e) { ERRraise(e, ENGINE_ERR_FILE_UNREADABLE, "f"); },
         "Pkg|Warnung: Cannot read the file f.|2000\n", nullptr},
        {"another kind", [](_Err* e) { ERRraise(e, ET_ERR_SUBDOCUMENT_UNOPENED, "s", "b"); },
         "Pkg|Fehler: Subdocument s in b cannot be opened.|4195\n", nullptr},
        {"a translation that fits", [](_Err* e) { ERRraise(e, ET_ERR_BOOK_FILE_UNREADABLE, "x"); },
         "Pkg|Warnung: Das Buch kann x nicht lesen.|2001\n", nullptr},
        {"another length", [](_Err* e) { ERRraise(e, IND_ERR_FLUSH_WRITTEN, 1, 2L); },
         "Pkg|: Index flush 1 written (element 2).|382\n", nullptr},
        {"writes through an argument",
         [](_Err* e) { ERRraise(e, UTIL_ERR_ATTRIBUTE_NO_EQUALS, "a", "b"); },
         "Pkg|Warnung: Attribute string \"a\" has no \"=\" before \"b\".|2131\n", nullptr},
        {"fewer conversions", [](_Err* e) { ERRraise(e, BROWSER_ERR_SELECTION_TOO_LONG, 8192); },
         "Pkg|Fehler: The selected text is longer than 8192 bytes; only its first part is "
         "used.|4152\n",
         nullptr},
        {"by bare number", [](_Err* e) { ERRerrNum(e, 4195, "s", "b"); },
         "Pkg|Fehler: Subdocument s in b cannot be opened.|4195\n", nullptr},
        {"missing in the catalogue", [](_Err* e) { ERRraise(e, TOK_ERR_NO_TOKENIZER); },
         "Pkg|Schwerer Fehler: Error Number 6501.|6501\n", nullptr},
    };
    for (const ReportCase& c : cases)
        EXPECT_EQ(captureReports(data.path(), c.reports).callback, c.callback) << c.name;
}

// The check happens in the lookup itself, before there are arguments to compare with. A misfit
// such as "Gut %d" gives way to "OK", which converts nothing, while the fitting entries 4503 and
// 1502 are returned as the file has them.
TEST(ErrLookup, LookupsGiveTheBuiltInTextForAMisfit)
{
    EngineTmpDir tmp;
    ERRsetLookupFile(
        nullptr,
        tmp.write("errors.txt", "4501 line %s of %ld\n4503 von Zeile %ld in '%s'\n").c_str());
    ERRsetMessageFile(nullptr,
                      tmp.write("msgs.txt", "1642 %s%s%s\n1 Gut %d\n1502 Endmarke\n").c_str());
    EXPECT_STREQ(ERRlookup(nullptr, TOK_ERR_CONTEXT_LINE, nullptr, nullptr),
                 TOK_ERR_CONTEXT_LINE_TEXT);
    EXPECT_STREQ(ERRlookup(nullptr, TOK_ERR_CONTEXT_FROM_LINE, nullptr, nullptr),
                 "von Zeile %ld in '%s'");
    EXPECT_STREQ(ERRmessage(nullptr, MARKVET_MSG_CHECKPOINT, nullptr, nullptr),
                 MARKVET_MSG_CHECKPOINT_TEXT);
    EXPECT_STREQ(ERRmessage(nullptr, TK_MSG_OK, nullptr, nullptr), "OK");
    EXPECT_STREQ(ERRmessage(nullptr, TOK_MSG_END_TAG, nullptr, nullptr), "Endmarke");
    // Both files were set without a handle and would otherwise stay in force for later lookups in
    // this process.
    ERRsetLookupFile(nullptr, nullptr);
    ERRsetMessageFile(nullptr, nullptr);
}

TEST(ErrHandles, BlankNamesAreAnnounced)
{
    // A blank and a null name both still give a usable handle whose name is the empty string, with
    // one notice each. Destroying a null handle is allowed. The child passes its verdict through
    // the exit code, because its stderr is matched against the notices.
    EXPECT_EXIT(
        {
            _Err* blank = ERRnew("");
            _Err* none = ERRnew(nullptr);
            bool ok = blank && none && strcmp(ERRpackageName(blank), "") == 0 &&
                      strcmp(ERRpackageName(none), "") == 0;
            ERRdestroy(blank);
            ERRdestroy(none);
            ERRdestroy(nullptr);
            _exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "^ERR: NULL or blank passed to ERRnew.\nERR: NULL or blank passed to ERRnew.\n$");
    _Err* err = ERRnew("Named");
    EXPECT_STREQ(ERRpackageName(err), "Named");
    ERRdestroy(err);
}

TEST(ErrHandles, MessageCallbackRoundTrip)
{
    int data = 0;
    // The callback would treat this int as a FILE, so no report may be made until it is taken off
    // again. Only the pointers are compared here.
    ERRsetMessageCallback(nullptr, recordLine, &data);
    ERRmessageProc callback = nullptr;
    void* got = nullptr;
    EXPECT_EQ(ERRgetMessageCallback(nullptr, &callback, &got), 1);
    EXPECT_EQ(callback, recordLine);
    EXPECT_EQ(got, &data);
    ERRsetMessageCallback(nullptr, nullptr, nullptr);
    // Either output may be null, and the call still returns 1 after the callback has been removed.
    EXPECT_EQ(ERRgetMessageCallback(nullptr, nullptr, nullptr), 1);
}

// One format measured in two ways: by ERRsprintfMeasure and by the length that the C library's
// snprintf reports. The first field is the source text of the whole argument list, used to name a
// failing row.
struct MeasureRow {
    const char* format;
    int measured;
    int printed;
};

// The arguments are expanded into both calls and so are evaluated twice; they must have no side
// effects. With a null buffer and size 0, snprintf writes nothing and returns the full length.
#define MEASURE(...)                                                                               \
    MeasureRow                                                                                     \
    {                                                                                              \
#__VA_ARGS__, ERRsprintfMeasure(__VA_ARGS__), snprintf(nullptr, 0, __VA_ARGS__)            \
    }

// These rows cover the formats where both must agree. A negative width taken from an argument
// means left-aligned, so -6 gives 6 characters. A backslash does not shield a percent sign: the
// third row counts a, the backslash, 5 and the bar, which makes 4.
TEST(ErrMeasure, AgreesWithPrintf)
{
    // Gives %p a real address to print.
    int anchor = 0;
    const MeasureRow rows[] = {
        MEASURE("%5d|%-3s|%%", 42, "ab"),
        MEASURE("%d", 42),
        MEASURE("a\\%d|", 5),
        MEASURE("%*d", 6, 1),
        MEASURE("%-*d|", -6, 1),
        MEASURE("%.3f", 3.14159),
        MEASURE("%10.2e", 12345.678),
        MEASURE("%x %X %#o", 255u, 0xBEEFu, 8u),
        MEASURE("%+d % d %05d", 5, 5, -42),
        MEASURE("%c%5c%-3c|", 'x', 'y', 'z'),
        MEASURE("%ld", 123456789012L),
        MEASURE("%lld", LLONG_MIN),
        MEASURE("%hd", (short)1234),
        MEASURE("%p", (void*)&anchor),
        MEASURE("%s and %10s", "hello", "abc"),
        MEASURE("%.2s", "abcdef"),
        MEASURE("%-10.2s|", "abcdef"),
        MEASURE("%g %G %E", 0.0001, 1e20, 2.5),
        MEASURE("%Lf", 1.5L),
        MEASURE("%u %i", 4000000000u, -7),
        MEASURE("%.*f", 3, 2.0),
        MEASURE("%300d", 7),
        MEASURE("plain text"),
        MEASURE("%#.3x", 1u),
    };
    for (const MeasureRow& row : rows)
        EXPECT_EQ(row.measured, row.printed) << row.format;
}

// These expectations are fixed numbers because several rules depart from printf. A backslash and
// the character after it count as one, so a\nb written out gives 3; a null string counts 0; and
// precision 0 is ignored, so "%.0s" of "abc" gives 3. The %n rows pass a null pointer, which must
// not be written through but must be consumed, so that the %d behind it reads 12 and counts 2.
TEST(ErrMeasure, OwnRules)
{
    struct Case {
        const char* name;
        int measured;
        int expected;
    } cases[] = {
        {"%5d|%-3s|%%", ERRsprintfMeasure("%5d|%-3s|%%", 42, "ab"), 11},
        {"%.2s", ERRsprintfMeasure("%.2s", "abcdef"), 2},
        {"%*d", ERRsprintfMeasure("%*d", 6, 1), 6},
        {"%s null", ERRsprintfMeasure("%s", (const char*)nullptr), 0},
        {"backslash pair", ERRsprintfMeasure("a\\nb"), 3},
        {"final backslash", ERRsprintfMeasure("ab\\"), 3},
        {"precision 0 is none", ERRsprintfMeasure("%.0s", "abc"), 3},
        {"%n counts nothing", ERRsprintfMeasure("ab%nc", (int*)nullptr), 3},
        {"%n then more", ERRsprintfMeasure("%n%d", (int*)nullptr, 12), 2},
        {"null format", ERRsprintfMeasure(nullptr), 0},
        {"empty format", ERRsprintfMeasure(""), 0},
        {"wide unformatted", ERRsprintfMeasure("%-400d", 1), 400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.measured, c.expected) << c.name;
}

// Lives outside the test because collect is a plain function and is registered here without client
// data.
std::vector<std::string> reported;

// Stores text and number as one string, such as "text#0", so that a test can search for either
// part.
void collect(void*, const char*, const char* text, int number)
{
    reported.push_back(std::string(text) + "#" + std::to_string(number));
}

TEST(ErrMeasure, UnknownConversionIsReportedOnce)
{
    reported.clear();
    // Keeps the expected reports out of the log, so that collect alone receives them.
    ERRrouteErrors(nullptr, nullptr);
    ERRsetMessageCallback(nullptr, collect, nullptr);
    // The unknown conversion with its flags and width counts nothing.
    EXPECT_EQ(ERRsprintfMeasure("%y"), 0);
    EXPECT_EQ(ERRsprintfMeasure("a%-5yb"), 2);
    // The unknown conversion takes no argument, so %d reads 123 and counts 3.
    EXPECT_EQ(ERRsprintfMeasure("%k%d", 123), 3);
    // The callback and the route are put back before the assertion below, which would leave the
    // test early if it failed.
    ERRsetMessageCallback(nullptr, nullptr, nullptr);
    ERRrouteErrors(nullptr, stderr);
    // Three measurements with one unknown conversion each give exactly three reports, in call
    // order, so the last one is about 'k'.
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_NE(reported[0].find("Unknown printf format type 'y'."), std::string::npos);
    EXPECT_NE(reported[0].find("#0"), std::string::npos);
    EXPECT_NE(reported[2].find("Unknown printf format type 'k'."), std::string::npos);
}

} // namespace
