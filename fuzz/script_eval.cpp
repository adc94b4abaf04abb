// Fuzz target: a fuzzed script is evaluated against an element of a small compiled book.
// Input: one byte choosing the element, then the script text (at most 64 KB).
// The book is compiled once by the book compiler found beside this program (or named by
// VORDIX_BOOKC, as scripts/fuzz does); without one the scripts are evaluated without a book,
// which is said once on the error descriptor.
#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/stp.h"
#include "engine/book/et.h"
#include "engine/script/scr.h"
#include "fuzz_support.h"

extern char** environ;

namespace {

const size_t kMaxInput = 64 * 1024;

// A document with the shapes the built-ins look at: sections with ids, lists, and tables of
// the CALS, AAP, Arbor and SoftQuad models.
const char* const kDocument = R"(<!DOCTYPE doc [
<!ELEMENT doc - - (sect+)>
<!ELEMENT sect - - (title, (p | list | tbl | table | tgroup | tblbody)*)>
<!ATTLIST sect id ID #IMPLIED lang CDATA #IMPLIED>
<!ELEMENT (title | p | item | c | tablecell | entry | tblcell) - O (#PCDATA)>
<!ELEMENT list - - (item+)>
<!ELEMENT tbl - - (row+)>
<!ELEMENT row - - (c+ | entry+)>
<!ELEMENT table - - (tablerow+)>
<!ATTLIST table ncols CDATA #IMPLIED cwl CDATA #IMPLIED>
<!ELEMENT tablerow - - (tablecell+)>
<!ATTLIST tablecell spn CDATA #IMPLIED chj CDATA #IMPLIED>
<!ELEMENT tgroup - - (colspec*, spanspec*, thead?, tbody)>
<!ELEMENT (colspec | spanspec) - O EMPTY>
<!ATTLIST colspec colname CDATA #IMPLIED colwidth CDATA #IMPLIED colnum CDATA #IMPLIED>
<!ATTLIST spanspec spanname CDATA #IMPLIED namest CDATA #IMPLIED nameend CDATA #IMPLIED>
<!ELEMENT (thead | tbody) - - (row+)>
<!ATTLIST entry colname CDATA #IMPLIED namest CDATA #IMPLIED nameend CDATA #IMPLIED
                spanname CDATA #IMPLIED align CDATA #IMPLIED>
<!ELEMENT tblbody - - (tblcdefs, tblrows)>
<!ATTLIST tblbody tblwd CDATA #IMPLIED tblunits CDATA #IMPLIED>
<!ELEMENT tblcdefs - - (tblcdef+)>
<!ELEMENT tblcdef - O EMPTY>
<!ATTLIST tblcdef colwd CDATA #IMPLIED tblunits CDATA #IMPLIED>
<!ELEMENT tblrows - - (tblrow+)>
<!ELEMENT tblrow - - (tblcell+)>
<!ATTLIST tblcell colstart CDATA #IMPLIED colspan CDATA #IMPLIED halign CDATA #IMPLIED>
]>
<doc><sect id="a" lang="en"><title>One</title><p>Text <p>More<list><item>x<item>y</list>
<tbl><row><c>1<c>2</row></tbl>
<table ncols="3" cwl="1in:0pt:-5cm"><tablerow><tablecell spn="9">w</tablerow></table></sect>
<sect><title>Two</title>
<tgroup><colspec colname="a" colwidth="2*"><colspec colname="b" colwidth="0">
<spanspec spanname="s" namest="b" nameend="zz"><thead><row><entry namest="a" nameend="b">h</row></thead>
<tbody><row><entry spanname="s">x<entry colname="q">y<entry>z</row></tbody></tgroup>
<tblbody tblwd="-3" tblunits="percent"><tblcdefs><tblcdef colwd="9999999"><tblcdef></tblcdefs>
<tblrows><tblrow><tblcell colspan="99">a<tblcell colstart="-7">b</tblrow></tblrows></tblbody>
</sect></doc>
)";

std::string bookc()
{
    if (const char* given = getenv("VORDIX_BOOKC"))
        return given;
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "";
    std::string path(self, n);
    return path.substr(0, path.rfind('/') + 1) + "bookc";
}

bool compile(const std::string& program, const std::string& db, const std::string& source)
{
    std::string args[] = {program, "compile", db, "b", source};
    char* argv[] = {&args[0][0], &args[1][0], &args[2][0], &args[3][0], &args[4][0], nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int status = 0;
    bool ok = access(program.c_str(), X_OK) == 0 &&
              posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0 &&
              waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return ok;
}

_Et* book()
{
    static _Et* et = [] {
        fuzz::quiet();
        ERRrouteErrors(nullptr, nullptr);
        // A script may name a file to read; standard input must never be one that waits.
        if (!freopen("/dev/null", "r", stdin))
            abort();
        std::string source = fuzz::writeFile("doc.sgml", kDocument);
        std::string program = bookc();
        if (compile(program, fuzz::dir(), source))
            return ETnew(fuzz::dir().c_str(), "b");
        dprintf(2, "script_eval: no book compiled by %s: the scripts run without a book\n",
                program.c_str());
        return static_cast<_Et*>(nullptr);
    }();
    return et;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > kMaxInput)
        return 0;
    _Et* et = book();
    unsigned long element = et ? data[0] % (ETgetLast(et, 1) + 2) : data[0];
    std::string script((const char*)data + 1, size - 1);
    _Strpool* vars = STRPOOLnew(3);
    char root[] = "2";
    STRPOOLadd(vars, "root", root);
    SCRIPTevaluate(et, nullptr, (data[0] & 1) ? vars : nullptr, element, script.c_str());
    char out[64];
    SCRIPTrecEvaluate(SCRIPTinqInternalId(), et, nullptr, vars, element, script.c_str(), out,
                      sizeof out);
    STRPOOLdestroy(vars);
    return 0;
}
