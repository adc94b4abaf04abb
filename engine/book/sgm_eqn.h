// Private to the SGML loader: the built-in converter "jqr-eqn", which writes an equation
// element (iso, iso12083 or arbor markup) as a TeX file and has jqrtex typeset it into DVI.
#pragma once
#include <stdio.h>
#include "engine/book/sgmtree.h"

enum SgmlEqnKind { SGML_EQN_NONE = 0, SGML_EQN_ISO = 1, SGML_EQN_ISO12083 = 2, SGML_EQN_ARBOR = 3 };

// Element classes of a markup: formulas, scripts, SDATA entities, tensors.
enum SgmlEqnClass {
    SGML_EQN_OTHER = 0,
    SGML_EQN_FORMULA = 1,
    SGML_EQN_SCRIPT = 2,
    SGML_EQN_SDATA = 3,
    SGML_EQN_TENSOR = 4
};

SgmlEqnKind _SGMLeqnKind(const char* options);
SgmlEqnClass _SGMLeqnClass(SgmlEqnKind kind, const std::string& shortName);
// The TeX source of the tree's top element, with the loader's inputs from dataDir.
void _SGMLeqnConvertToTeX(FILE* out, const SgmlTree* tree, const char* options,
                          const char* dataDir);
// Writes the TeX file and runs jqrtex on it for outputPath; 1 when the file was written and
// the program run (whether or not it made the output), 0 otherwise (error 2000).
int _SGMLconvertJqrEqn(_Sgml* sgml, const SgmlTree* tree, const char* options,
                       const char* outputPath);
// A converter named in a CONTROL element: its output reported as "#NDATA" text; 0 when the
// converter is unknown or failed.
int _SGMLprocessConverter(_Sgml* sgml, const SgmlTree* tree, const char* converter,
                          const char* options);
// The typesetting program (default "jqrtex", found on PATH), for every loader of the process.
void SGMLsetEqnProgram(const char* program);
