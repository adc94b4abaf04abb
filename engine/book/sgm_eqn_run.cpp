// Running the equation converter: the TeX file in a private file of its own, jqrtex started
// from an argument vector (never through a shell) and waited for, its DVI reported as the
// element's "#NDATA" content.
#include <errno.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/book/sgm_eqn.h"
#include "engine/book/sgmpriv.h"

extern char** environ;

namespace {

enum { TMP_NAME_MAX = 256 };

std::string eqnProgram = "jqrtex";

// The program's exit status, -1 when it could not be run or did not exit.
int callTex(const char* input, const char* output, const char* dataDir)
{
    const char* argv[] = {eqnProgram.c_str(), input, output, dataDir ? dataDir : "", nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

void SGMLsetEqnProgram(const char* program)
{
    eqnProgram = program && *program ? program : "jqrtex";
}

int _SGMLconvertJqrEqn(_Sgml* sgml, const SgmlTree* tree, const char* options,
                       const char* outputPath)
{
    char texPath[TMP_NAME_MAX];
    if (!OStmpname(texPath, sizeof texPath)) {
        ERRraise(sgml->err, ENGINE_ERR_FILE_UNREADABLE, "TeX file");
        return 0;
    }
    FILE* out = OSfopen(texPath, "wb");
    if (!out) {
        ERRraise(sgml->err, ENGINE_ERR_FILE_UNREADABLE, texPath);
        OSrm(texPath);
        return 0;
    }
    _SGMLeqnConvertToTeX(out, tree, options, sgml->dataDir);
    int written = !ferror(out);
    written = OSfclose(out) == 0 && written;
    if (written)
        callTex(texPath, outputPath, sgml->dataDir);
    // jqrtex has ended when it returns: its output is there now or never.
    OSrm(texPath);
    if (!written)
        ERRraise(sgml->err, ENGINE_ERR_FILE_UNREADABLE, texPath);
    return written;
}

int _SGMLprocessConverter(_Sgml* sgml, const SgmlTree* tree, const char* converter,
                          const char* options)
{
    if (strcmp(converter, "jqr-eqn") != 0)
        return 0;
    const char* tmp = getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/vordix-eqnXXXXXX";
    if (!mkdtemp(&dir[0])) {
        ERRraise(sgml->err, ENGINE_ERR_FILE_UNREADABLE, dir.c_str());
        return 0;
    }
    std::string output = dir + "/eqn.dvi";
    ERRraise(sgml->err, SGM_ERR_RUNNING, converter, tree->line);
    int ok = _SGMLconvertJqrEqn(sgml, tree, options, output.c_str());
    // No output means no content: the element is still loaded.
    if (ok && access(output.c_str(), F_OK) == 0)
        ok = _SGMLaddData(sgml, output.c_str(), "#NDATA", tree->offset);
    OSrm(output.c_str());
    rmdir(dir.c_str());
    return ok;
}
