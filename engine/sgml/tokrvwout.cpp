// Output of the checker: catalogue messages, report lines, indentation, checkpoints and the
// element ids written into copies.
#include <ctype.h>
#include <stdio.h>
#include <string.h>
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/sgml/tokrvwpriv.h"
#include "engine/base/utlid.h"

namespace tokrvw {

// Holds the run's one state record and the print pointers, and writes what a token looks like in
// the report. makeIndentLine keeps state.indent in step with the tags, one underscore a level,
// until the buffer is full and deepIndent takes over with a number. Start tags indent after their
// report line and end tags unindent before it, so a matching pair prints at the same depth.
State state = {};
TokPrintProc Print = OSprintf;
TokPrintProc Printnl = OSprintfnl;

// Catalogue texts share one buffer, so copy the result before calling again if both texts are
// needed.
const char* message(int number)
{
    return ERRmessage(nullptr, number, nullptr, nullptr);
}

const char* theTime()
{
    return OSctime(OStime());
}

void checkpoint()
{
    Printnl(message(MARKVET_MSG_CHECKPOINT), state.seqNum, state.lnum, state.entname);
}

// readDocument calls this before the first token, which turns the initial -1 into 0, so an id is
// ready for the first nextToken call.
void bumpJQRid()
{
    state.JQRid++;
    snprintf(state.newJQRid, sizeof state.newJQRid, "%s", UTILulongTo64((uint32_t)state.JQRid));
}

// Past the drawable depth the indentation becomes the depth as a number; far beyond it the
// document has lost its end tags and the run stops.
static bool deepIndent(int kind)
{
    snprintf(state.indent, sizeof state.indent, "(%d)_", state.deepNesting);
    state.deepNesting += kind == 1 ? 1 : -1;
    // The step from 1024 to 1025 gives false, and handleToken then ends the run; the message below
    // shows 1024.
    if (state.deepNesting <= 1024)
        return true;
    ERRerr(nullptr, 6000, "\n\n***** Nesting level extremely high (%d) -- exiting *****\n\n",
           state.deepNesting - 1);
    ERRerr(nullptr, 6000, "DTD or portions missing? (%ld element declarations seen)\n",
           (long)state.stats.types[TOKEN_ELEMENT]);
    return false;
}

bool makeIndentLine(int kind)
{
    // Once deepNesting is set, the number form stays in use until the count is back at 0.
    if (state.deepNesting)
        return deepIndent(kind);
    int len = (int)strlen(state.indent);
    if (kind == 1) {
        // With INDENT_MAX 100 the last underscore goes in at 98 and its terminator at 99, the end
        // of the buffer.
        if (len < INDENT_MAX - 1) {
            state.indent[len] = '_';
            state.indent[len + 1] = 0;
            return true;
        }
        Printnl(message(MARKVET_MSG_TOO_DEEP), len);
        Printnl(message(MARKVET_MSG_AT_LINE_ITEM), state.lnum, state.seqNum);
        state.deepNesting = len;
        state.indent[INDENT_MAX - 2] = '*';
        return true;
    }
    // An end tag with nothing left to unindent falls through to the message, and the indentation
    // stays empty.
    if (len >= 1 && len <= INDENT_MAX - 1) {
        state.indent[len - 1] = 0;
        return true;
    }
    Printnl("");
    Printnl("");
    Printnl(message(MARKVET_MSG_UNINDENT));
    state.indent[0] = 0;
    return true;
}

void printReport()
{
    char name[256];
    TOKtype2Name(state.theType, name, sizeof name);
    Print("L%4ld#%04d", (long)state.lnum, state.seqNum);
    Print(state.theType == TOKEN_END ? " (%-22s) %s'/%s'" : " (%-22s) %s'%s'", name, state.indent,
          state.token);
    if (state.attrs[0])
        Printnl(" | '%s'", state.attrs);
    else
        Printnl("");
    if (flag('a') && (state.jqr[0] || state.newJQRid[0] || state.aux[0]))
        Printnl(message(MARKVET_MSG_ID_PI), state.jqr, state.newJQRid, state.aux);
    if (flag('t') && !state.debugShown) {
        state.debugShown = true;
        Printnl("");
        Printnl("********* -t option: Debugger should now be triggered:");
    }
}

} // namespace tokrvw

// Both pointers are called without a test, so neither may be null. lookAtCommandLine swaps Printnl
// for a while and restores whatever was set here.
void TOKsetPrintCallbacks(TokPrintProc print, TokPrintProc printnl)
{
    tokrvw::Print = print;
    tokrvw::Printnl = printnl;
}
