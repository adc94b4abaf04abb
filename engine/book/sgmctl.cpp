// The loader's control file: elements handed to outside converter programs, whose output
// replaces their content, and counters that restart at trigger elements.
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <string>
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/stp.h"
#include "engine/base/str.h"
#include "engine/base/utlattr.h"
#include "engine/book/sgm_eqn.h"
#include "engine/book/sgmpriv.h"
#include "engine/book/sgmtree.h"

// Reads rules from a control file into two pools of the handle and carries out the element rules
// during a load. A CONTROL entry's attributes are kept under its tag; when _SGMLprocessControl
// meets that tag it builds the element's tree and gives it to a named converter or to a shell
// command. The output reaches the text callback as new numbered nodes through _SGMLaddBytes or
// _SGMLaddData. RESET entries are just stored here, as lists that the occurrence counting reads.
// The control file has to be loaded before the elements it names are met.
extern char** environ;

static void addControl(_Sgml* sgml, const char* attrs)
{
    char tag[64];
    if (!UTILgetAttr(attrs, "tag", tag, sizeof tag, strXtab_upper))
        return;
    strxlate(strXtab_upper, tag);
    // attrs is the caller's buffer, refilled by the next token, so the pool's value must be a copy
    // of its own.
    char* copy = STRPOOLadd(sgml->strings, attrs, nullptr);
    STRPOOLadd(sgml->controls, tag, copy);
}

// Entries with the same trigger add up: counter FN and then counter FIG, both with trigger
// CHAPTER, leave "FN;FIG" under CHAPTER.
static void addReset(_Sgml* sgml, const char* attrs)
{
    char counter[64], trigger[64];
    if (!UTILgetAttr(attrs, "counter", counter, sizeof counter, strXtab_upper) ||
        !UTILgetAttr(attrs, "trigger", trigger, sizeof trigger, strXtab_upper))
        return;
    strxlate(strXtab_upper, counter);
    strxlate(strXtab_upper, trigger);
    if (!STRPOOLfind(sgml->resets, counter))
        STRPOOLadd(sgml->resets, counter, nullptr);
    const char* old = (const char*)STRPOOLfind(sgml->resets, trigger);
    char list[1024];
    int n = old ? snprintf(list, sizeof list, "%s;%s", old, counter)
                : snprintf(list, sizeof list, "%s", counter);
    if (n >= (int)sizeof list)
        return; // a longer list would lose counters silently
    STRPOOLadd(sgml->resets, trigger, STRPOOLadd(sgml->strings, list, nullptr));
}

// Returns 0 when the handle or path is null, or when the tokenizer or the document cannot be
// opened. An entry that lacks a needed attribute is skipped and the result is still 1.
int SGMLloadControlFile(_Sgml* sgml, const char* path)
{
    if (!sgml || !path)
        return 0;
    _Tok* tok = TOKnew(64, 64, 256, 0);
    if (!tok)
        return 0;
    TOKsetOption(tok, 1, 0);
    TOKaddEmpty(tok, "CONTROL");
    TOKaddEmpty(tok, "RESET");
    if (!TOKopenDocument(tok, path)) {
        TOKdestroy(tok);
        return 0;
    }
    // The pools are made once and kept, so a second control file adds its rules to those of the
    // first.
    if (!sgml->controls)
        sgml->controls = STRPOOLnew(2);
    if (!sgml->resets)
        sgml->resets = STRPOOLnew(2);
    char keyword[64], text[64], attrs[256];
    int type, offset;
    while ((type = TOKnext(tok, keyword, text, attrs, &offset)) != TOKEN_EOD) {
        if (type != TOKEN_START && type != TOKEN_EMPTY)
            continue;
        if (strxcmp(strXtab_upper, text, "CONTROL") == 0)
            addControl(sgml, attrs);
        if (strxcmp(strXtab_upper, text, "RESET") == 0)
            addReset(sgml, attrs);
    }
    TOKcloseDocument(tok);
    TOKdestroy(tok);
    return 1;
}

// One value quoted for the shell: between apostrophes, each apostrophe as '\''.
static std::string quoted(const char* value)
{
    std::string out = "'";
    for (const char* p = value ? value : ""; *p; p++) {
        if (*p == '\'')
            out += "'\\''";
        else
            out += *p;
    }
    return out + "'";
}

int _SGMLexpandCommand(const char* program, const char* dataDir, const char* input, int line,
                       const char* output, const char* texDir, char* command, int size)
{
    std::string out;
    for (const char* p = program; *p; p++) {
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        char c = *++p;
        switch (c) {
        case '%':
            out += '%';
            break;
        case 'd':
            out += quoted(dataDir);
            break;
        case 'i':
            out += quoted(input);
            break;
        case 'l':
            out += std::to_string(line);
            break;
        case 'o':
            out += quoted(output);
            break;
        case 't':
            if (texDir)
                out += quoted(texDir);
            break;
        default:
            out += '%';
            out += c;
        }
    }
    // The terminating zero needs a byte too: 255 characters fit a size of 256, 256 do not. On 0
    // the command buffer is left untouched.
    if ((int)out.size() >= size)
        return 0;
    memcpy(command, out.c_str(), out.size() + 1);
    return 1;
}

// Running the command is the converter's job, so it goes to the shell, as one argument.
static int runShell(const char* command)
{
    const char* argv[] = {"/bin/sh", "-c", command, nullptr};
    pid_t pid;
    // -1 stands for a shell that could not be started, could not be waited for or did not exit
    // normally, so callers need only compare with 0.
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, (char* const*)argv, environ) != 0)
        return -1;
    int status = 0;
    // A signal can interrupt the wait while the child still runs, so EINTR means wait again.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The converter's files live in a private directory of their own.
static int processProgram(_Sgml* sgml, SgmlTree* tree, const char* program)
{
    char dir[4096];
    const char* tmp = getenv("TMPDIR");
    snprintf(dir, sizeof dir, "%s/vordix-sgmlXXXXXX", tmp && *tmp ? tmp : "/tmp");
    // mkdtemp replaces the X characters in dir itself, so the file names below must be built after
    // it.
    if (!mkdtemp(dir)) {
        ERRraise(sgml->err, ENGINE_ERR_FILE_UNREADABLE, dir);
        return 0;
    }
    std::string input = std::string(dir) + "/in.sgm", output = std::string(dir) + "/out";
    char command[SGML_COMMAND_MAX];
    int ok = 0;
    if (!_SGMLexpandCommand(program, sgml->dataDir, input.c_str(), tree->line, output.c_str(),
                            sgml->texDir, command, sizeof command)) {
        ERRraise(sgml->err, SGM_ERR_CONVERTER_COMMAND_TOO_LONG, program);
    } else if (!_SGMLwriteTree(tree, input.c_str())) {
        ERRraise(sgml->err, ENGINE_ERR_FILE_UNREADABLE, input.c_str());
    } else {
        ERRraise(sgml->err, SGM_ERR_RUNNING, command, tree->line);
        // A failing command is reported, but its output file is still read; ok depends on that
        // read alone.
        if (runShell(command) != 0)
            ERRraise(sgml->err, SGM_ERR_CONVERTER_COMMAND_FAILED, command);
        ok = _SGMLaddData(sgml, output.c_str(), "#NDATA", tree->offset);
    }
    // The branches all end here, and the files go first because rmdir removes only an empty
    // directory.
    OSrm(input.c_str());
    OSrm(output.c_str());
    rmdir(dir);
    return ok;
}

// Returns 1 when the element has no control or its control was handled, even if the converter
// failed, since that is reported here. 0 means the tree could not be built.
int _SGMLprocessControl(_Sgml* sgml, _Tok* tok, int offset, const char* shortName,
                        const char* attrs)
{
    const char* control =
        sgml->controls ? (const char*)STRPOOLfind(sgml->controls, shortName) : nullptr;
    if (!control)
        return 1;
    SgmlTree* tree = _SGMLnewTree(tok, offset, shortName, attrs);
    if (!tree)
        return 0;
    char converter[256] = "", program[256] = "", options[256] = "", index[256] = "";
    UTILgetAttr(control, "converter", converter, sizeof converter, strXtab_upper);
    UTILgetAttr(control, "program", program, sizeof program, strXtab_upper);
    UTILgetAttr(control, "options", options, sizeof options, strXtab_upper);
    UTILgetAttr(control, "index", index, sizeof index, strXtab_upper);
    // A converter takes precedence: when both are given, the program is not run.
    if (converter[0]) {
        if (!_SGMLprocessConverter(sgml, tree, converter, options))
            ERRraise(sgml->err, SGM_ERR_CONVERTER_FAILED, converter);
    } else if (program[0] && !processProgram(sgml, tree, program)) {
        ERRraise(sgml->err, SGM_ERR_CONVERTER_FAILED, program);
    }
    // Storing depends on the index value and not on how the conversion went, and it must come
    // before the tree is destroyed.
    if (index[0] == 'T' || index[0] == 't')
        _SGMLstoreTree(sgml, tree);
    _SGMLdestroyTree(tree);
    return 1;
}

// Were SGML_DATA_PIECE 1000, 2500 bytes would go out as nodes of 1000, 1000 and 500. Zero bytes
// succeed without using a node number, and a refusal by the callback stops the loop.
int _SGMLaddBytes(_Sgml* sgml, const char* bytes, size_t length, const char* kind, int offset)
{
    if (!sgml->textProc)
        return 0;
    unsigned previous = _SGMLprevious(sgml);
    int ok = 1;
    for (size_t at = 0; ok && at < length; at += SGML_DATA_PIECE) {
        unsigned node = sgml->nextNode++;
        _SGMLsetPrevious(sgml, node);
        int n = (int)std::min<size_t>(SGML_DATA_PIECE, length - at);
        ok = sgml->textProc(sgml->userData, sgml->parent, previous, node, bytes + at, n, kind,
                            offset);
    }
    return ok;
}

// An empty file succeeds and makes no node. A read error returns 0, though pieces read before it
// have already been reported.
int _SGMLaddData(_Sgml* sgml, const char* path, const char* kind, int offset)
{
    if (!sgml->textProc)
        return 0;
    int fd = OSopen(path, O_RDONLY);
    if (fd < 0)
        return 0;
    unsigned previous = _SGMLprevious(sgml);
    char* piece = (char*)OSmalloc(SGML_DATA_PIECE);
    int ok = piece != nullptr;
    ssize_t n;
    // read may return less than a full piece; what it gives becomes a node of that length, and 0
    // marks the end of the file.
    while (ok && (n = read(fd, piece, SGML_DATA_PIECE)) != 0) {
        if (n < 0) {
            ok = 0;
            break;
        }
        unsigned node = sgml->nextNode++;
        _SGMLsetPrevious(sgml, node);
        ok = sgml->textProc(sgml->userData, sgml->parent, previous, node, piece, (int)n, kind,
                            offset);
    }
    OSfree(piece);
    close(fd);
    return ok;
}
