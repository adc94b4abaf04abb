// Private to the SGML loader: the built-in converter "jqr-eqn", which writes an equation
// element (iso, iso12083 or arbor markup) as a TeX file and has jqrtex typeset it into DVI.
#pragma once
#include <stdio.h>
#include <string>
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
// What an equation's typesetting keeps at most: a page of mathematics is a few kilobytes.
const size_t SGML_EQN_DVI_MAX = 1 << 20;

enum SgmlEqnEnd { SGML_EQN_TYPESET, SGML_EQN_FAILED, SGML_EQN_TIMED_OUT };

// Typesets the element with jqrtex within the equation's and the book's time and reports its
// DVI as the element's "#NDATA" data; 1 when typeset. An equation not typeset is reported
// (error 4176, naming the element and its line), or counted when the book's time is spent.
int _SGMLconvertJqrEqn(_Sgml* sgml, const SgmlTree* tree, const char* options);
// Error 4177 with the count of equations left out since the last call, if any.
void _SGMLreportEquationsLeftOut(_Sgml* sgml);
// A converter named in a CONTROL element: its output reported as "#NDATA" text; 0 when the
// converter is unknown. What it could not make it reports itself.
int _SGMLprocessConverter(_Sgml* sgml, const SgmlTree* tree, const char* converter,
                          const char* options);
// The executable file a program name stands for: a name with "/" as it stands, else the
// first on PATH; "" when there is none.
std::string _SGMLfindProgram(const std::string& name);
// Runs the program at path as "path - - dataDir" with the source on its standard input;
// its DVI (at most dviMax bytes) or the first line it wrote on standard error. It and its
// process group are ended after the milliseconds given.
SgmlEqnEnd _SGMLrunEqnProgram(const std::string& path, const std::string& source,
                              const char* dataDir, int milliseconds, size_t dviMax,
                              std::string* dvi, std::string* why);
// Milliseconds of a clock that only goes forward.
long long _SGMLeqnClockMs();
// The typesetting program (default "jqrtex", found on PATH), for every loader of the process.
void SGMLsetEqnProgram(const char* program);
// The wall-clock time one equation and all equations of one book may take (12 s, 300 s).
void SGMLsetEqnBounds(int equationSeconds, int bookSeconds);
