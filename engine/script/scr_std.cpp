// The built-in functions: the names each procedure serves, in registration order.
#include "engine/script/scrpriv.h"

namespace {
// Connects the names that scripts can call with the procedures that carry them out.
// SCRIPTaddStandards enters each pair in a script's function table, where the reader later looks
// up a name before it calls. Many names share one procedure, which finds out from argv[0] which of
// them was meant. The table here is constant, so it can serve any number of scripts.
struct Builtin {
  const char* name;
  ScriptFunctionProc proc;
};

// Names stand in upper case because the reader converts a name before its lookup; an entry in
// lower case would not be matched by a call. A new name for a shared procedure must also be known
// to the procedure itself: _scriptStrings, for example, has its own table of ranges and answers
// other names through _scriptWrongName. A name must also be shorter than SCRIPT_NAME_MAX, since
// the reader treats longer ones as unknown without a lookup.
const Builtin builtins[] = {
    {"@", _scriptAttribute}, {"ATTR", _scriptAttribute}, {"INHERITEDATTR", _scriptAttribute},
    {"ATTRS", _scriptAttributes},
    {"$", _scriptVariable}, {"ENV", _scriptVariable},
    {"PLATFORM", _scriptPlatform}, {"BOOKNAME", _scriptBookname}, {"DIR", _scriptDirs},
    {"RESOLVEPUBLICID", _scriptResolvePublicID},
    {"VAR", _scriptVariable},
    {"DATE", _scriptDate},
    {"ME", _scriptETfuncs}, {"ROOT", _scriptETfuncs}, {"LAST", _scriptETfuncs},
    {"FIRSTNONCHILD", _scriptETfuncs}, {"NCHILDREN", _scriptETfuncs},
    {"PARENT", _scriptParent}, {"ANCESTOR", _scriptParent}, {"NEAREST", _scriptParent},
    {"CHILD", _scriptParent}, {"TYPECHILD", _scriptParent}, {"LSISTER", _scriptParent},
    {"LBROTHER", _scriptParent}, {"LSIBLING", _scriptParent}, {"RSISTER", _scriptParent},
    {"RBROTHER", _scriptParent}, {"RSIBLING", _scriptParent},
    {"NCHILD", _scriptETfuncs}, {"ATTRCHILD", _scriptETfuncs},
    {"CHILDREN", _scriptETlist}, {"RSIBLINGS", _scriptETlist}, {"PARENTS", _scriptETlist},
    {"ANCESTORS", _scriptETlist}, {"SIBLINGS", _scriptETlist}, {"LSIBLINGS", _scriptETlist},
    {"TEI", _scriptETfuncs}, {"CALSCOLSPEC", _scriptETfuncs}, {"TABLEINFO", _scriptETfuncs},
    {"TAG", _scriptETelementData}, {"QTAG", _scriptETelementData},
    {"CONTENT", _scriptETelementData},
    {"CNUM", _scriptCNUM}, {"ABSCNUM", _scriptCNUM}, {"CHILDNUM", _scriptCNUM},
    {"GCNUM", _scriptGCNUM},
    {"ISFIRST", _scriptNodeType}, {"ISLAST", _scriptNodeType}, {"ISABSFIRST", _scriptNodeType},
    {"ISABSLAST", _scriptNodeType},
    {"NOT", _scriptULogical}, {"ISEMPTY", _scriptULogical}, {"ISNULL", _scriptULogical},
    {"ISTRUE", _scriptULogical}, {"ISNUMBER", _scriptULogical},
    {"AND", _scriptBLogical}, {"OR", _scriptBLogical}, {"XOR", _scriptBLogical},
    {"CONTAINS", _scriptBLogical}, {"EQ", _scriptBLogical}, {"LT", _scriptBLogical},
    {"LE", _scriptBLogical}, {"GT", _scriptBLogical}, {"GE", _scriptBLogical},
    {"NE", _scriptBLogical},
    {"IF", _scriptIf}, {"SWITCH", _scriptSwitch}, {"ARG", _scriptArg},
    {"LENGTH", _scriptStrings}, {"INDEX", _scriptStrings}, {"SUBSTR", _scriptStrings},
    {"LEFT", _scriptStrings}, {"RIGHT", _scriptStrings}, {"TOLOWER", _scriptStrings},
    {"TOUPPER", _scriptStrings}, {"TRANSLATE", _scriptStrings}, {"REVERSE", _scriptStrings},
    {"STRIP", _scriptStrings}, {"CHANGE", _scriptStrings}, {"JOIN", _scriptStrings},
    {"CAT", _scriptStrings}, {"DJOIN", _scriptStrings}, {"DCAT", _scriptStrings},
    {"CHAR", _scriptStrings}, {"CODE", _scriptStrings}, {"PAGENUM", _scriptStrings},
    {"IGNORECASE", _scriptStrings},
    {"MAPCHAR", _scriptMap}, {"MAPWORD", _scriptMap}, {"PICKCHAR", _scriptMap},
    {"PICKWORD", _scriptMap}, {"COUNTCHAR", _scriptMap}, {"COUNTWORD", _scriptMap},
    {"WORDS", _scriptWords}, {"WORD", _scriptWords}, {"WORDINDEX", _scriptWords},
    {"WORDNUMBER", _scriptWords}, {"OFFSETOFWORDN", _scriptWords}, {"GAMUT", _scriptWords},
    {"TOKEN", _scriptWords}, {"UNIQWORD", _scriptWords}, {"SORTWORD", _scriptWords},
    {"QUERY", _scriptQuery}, {"SEARCH", _scriptQuery}, {"IDMATCH", _scriptQuery},
    {"QUERYEXACT", _scriptQueryExact},
    {"FCONTENTS", _scriptFContents}, {"READFILE", _scriptReadFile}, {"FILE", _scriptFile},
    {"FORMAT", _scriptFormat},
    {"ADD", _scriptAddFunc}, {"SUM", _scriptAddFunc},
    {"SUB", _scriptSubFunc}, {"SUBT", _scriptSubFunc},
    {"MULT", _scriptMultFunc}, {"DIV", _scriptDivFunc}, {"MOD", _scriptModFunc},
    {"AVG", _scriptAvgFunc}, {"MIN", _scriptMinFunc}, {"MAX", _scriptMaxFunc},
    {"RAND", _scriptRandFunc}, {"SRAND", _scriptRandFunc},
    {"TOPOINTS", _scriptTopoints}, {"POINTS", _scriptTopoints},
    {"TRUNC", _scriptMath}, {"INT", _scriptMath}, {"ABS", _scriptMath}, {"NABS", _scriptMath},
    {"INCR", _scriptMath}, {"DECR", _scriptMath}, {"LOG", _scriptMath}, {"EXP", _scriptMath},
    {"COMPOUND", _scriptInterest}, {"ANNUITY", _scriptInterest}, {"PAYMENT", _scriptInterest},
    {"EVAL", _scriptEval},
    {"ENTIFY", _scriptEntify},
    {"TEIGEN", _scriptTEIgen},
    {"HYTIMEGEN", _scriptHyTimeGen},
};
}  // namespace

// Returns 1 only when every name was added, and 0 for a null script or after at least one failure.
// The result does not tell which name failed.
int SCRIPTaddStandards(_Script* script) {
  if (!script) return 0;
  int all = 1;
  // A failure does not end the loop, so the names after it are still offered to the script. Those
  // already added stay in place, and a caller that gets 0 may hold a script with part of the
  // functions. A call to a name that is not in the table is echoed as text by scriptDefault.
  for (const Builtin& b : builtins)
    if (!SCRIPTaddFunction(script, b.name, b.proc)) all = 0;
  return all;
}
