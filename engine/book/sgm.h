// The SGML loader: reads one book's SGML source through the tokenizer and hands its nodes,
// numbered in document order, to the caller's callbacks. A book compiler stands behind them.
#pragma once
#include "engine/sgml/tok.h"
#pragma GCC visibility push(default)

struct _Sgml;
struct _Strpool;

// Node kinds handed to the child callback.
enum { SGML_NODE_ELEMENT = 16, SGML_NODE_EMPTY = 24, SGML_NODE_SDATA = 9 };

typedef void (*SgmlInfoProc)(void* data, int revision);
typedef int (*SgmlChildProc)(void* data, unsigned parent, unsigned previous, unsigned node,
                             const char* name, int kind, int ordinal);
typedef int (*SgmlTextProc)(void* data, unsigned parent, unsigned previous, unsigned node,
                            const char* text, int length, const char* kind, int offset);
typedef int (*SgmlAttrsProc)(void* data, unsigned node, const char* attrs, _Sgml* sgml);

_Sgml* SGMLnew(const char* dataDir, const char* libDir, const char* bookName, const char* saveDir,
               unsigned root, void* userData, SgmlInfoProc infoProc, SgmlChildProc childProc,
               SgmlTextProc textProc, SgmlAttrsProc attrsProc);
void SGMLdestroy(_Sgml* sgml);
int SGMLparse(_Sgml* sgml);
int SGMLloadControlFile(_Sgml* sgml, const char* path);
void SGMLsetTagList(_Sgml* sgml, _Strpool* pool);
void SGMLsetDocCodeset(_Sgml* sgml, int codeset);
int SGMLlineNum(_Sgml* sgml);
void SGMLabort(_Sgml* sgml);
const char* SGMLgetDtd(_Sgml* sgml);
// Lets the caller resolve public identifiers (an SGML catalogue): used for the entities and,
// first, for the document type's DTD.
void SGMLsetEntityResolver(_Sgml* sgml, TokEntityResolver resolver, void* data);
// Lets the caller name the DTD of a document type declared without a public identifier
// (a catalogue's DOCTYPE entries): writes the path and returns 1, or returns 0.
typedef int (*SgmlDoctypeResolver)(void* data, const char* doctype, char* path, int size);
void SGMLsetDoctypeResolver(_Sgml* sgml, SgmlDoctypeResolver resolver, void* data);
// The folder of the document's own file when the loader reads a copy of it: system
// identifiers relative to the document (its DTD, its chapters) are looked up there.
void SGMLsetSourceDir(_Sgml* sgml, const char* dir);
// The first external entity, the DTD among them, whose file could not be read, and its
// system identifier; null when nothing is missing.
const char* SGMLmissingEntity(_Sgml* sgml, const char** systemId);
// Why the document itself could not be opened (TOKopenFault), or empty.
const char* SGMLopenFault(_Sgml* sgml);
// The public identifier of the document type's DTD when the document names it by that alone
// and it was not found; null otherwise.
const char* SGMLunresolvedDtd(_Sgml* sgml);
// The document type's name when the document names its DTD by no identifier and none was found
// for that name ("" without a document type declaration); null otherwise.
const char* SGMLdoctypeWithoutDtd(_Sgml* sgml);
#pragma GCC visibility pop
