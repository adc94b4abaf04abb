// Running the equation converter: the element written as TeX and typeset by jqrtex (see
// sgm_eqn_proc.cpp) within the equation's and the book's time, its DVI reported as the
// element's "#NDATA" content. An equation not typeset is an error that names the element and
// its line, so the compile says it lost something.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <string>
#include "engine/base/err.h"
#include "engine/book/sgm_eqn.h"
#include "engine/book/sgmpriv.h"

namespace {

std::string eqnProgram = "jqrtex";
// jqrtex bounds TeX to 10 s; the loader gives it that and time to start and clean up.
int equationMs = 12000, bookMs = 300000;

std::string texSource(const SgmlTree* tree, const char* options, const char* dataDir)
{
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    if (!out)
        return "";
    _SGMLeqnConvertToTeX(out, tree, options, dataDir);
    fclose(out);
    std::string source(text ? text : "", size);
    free(text);
    return source;
}

void lost(_Sgml* sgml, const SgmlTree* tree, const std::string& why)
{
    ERRraise(sgml->err, SGM_ERR_EQUATION_LOST, tree->top.shortName.c_str(), tree->line,
             why.c_str());
}

} // namespace

void SGMLsetEqnProgram(const char* program)
{
    eqnProgram = program && *program ? program : "jqrtex";
}

void SGMLsetEqnBounds(int equationSeconds, int bookSeconds)
{
    equationMs = equationSeconds * 1000;
    bookMs = bookSeconds * 1000;
}

int _SGMLconvertJqrEqn(_Sgml* sgml, const SgmlTree* tree, const char* options)
{
    int left = bookMs - (int)sgml->eqnSpentMs;
    if (left <= 0) {
        sgml->eqnLeftOut++;
        return 0;
    }
    std::string program = _SGMLfindProgram(eqnProgram);
    if (program.empty()) {
        lost(sgml, tree, "the program " + eqnProgram + " cannot be found");
        return 0;
    }
    std::string dvi, why;
    long long start = _SGMLeqnClockMs();
    SgmlEqnEnd end =
        _SGMLrunEqnProgram(program, texSource(tree, options, sgml->dataDir), sgml->dataDir,
                           std::min(left, equationMs), SGML_EQN_DVI_MAX, &dvi, &why);
    sgml->eqnSpentMs += _SGMLeqnClockMs() - start;
    if (end == SGML_EQN_TIMED_OUT && left < equationMs) {
        // The book's time ran out during this one: it counts with the rest left out.
        sgml->eqnLeftOut++;
        return 0;
    }
    if (end != SGML_EQN_TYPESET) {
        lost(sgml, tree, eqnProgram.substr(eqnProgram.rfind('/') + 1) + ": " + why);
        return 0;
    }
    return _SGMLaddBytes(sgml, dvi.data(), dvi.size(), "#NDATA", tree->offset);
}

void _SGMLreportEquationsLeftOut(_Sgml* sgml)
{
    if (sgml->eqnLeftOut > 0)
        ERRraise(sgml->err, SGM_ERR_EQUATIONS_LEFT_OUT, sgml->eqnLeftOut, bookMs / 1000);
    sgml->eqnLeftOut = 0;
}

int _SGMLprocessConverter(_Sgml* sgml, const SgmlTree* tree, const char* converter,
                          const char* options)
{
    if (strcmp(converter, "jqr-eqn") != 0)
        return 0;
    ERRraise(sgml->err, SGM_ERR_RUNNING, converter, tree->line);
    // A lost equation is reported here; the element itself is still loaded.
    _SGMLconvertJqrEqn(sgml, tree, options);
    return 1;
}
