// Private to the SGML loader.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>
#include "engine/book/sgm.h"

struct _Err;
struct _SaveDoor;
struct _Falloc;

/* Update-record file "r<old>r<new>" in the save directory, big-endian:
 *   off       size field
 *     0         16 "#SGML UPDATE" and zeros
 *    16         64 book name, zero-padded (byte 79 always 0)
 *    80          4 old revision
 *    84          4 new revision
 *    88          4 time of writing (seconds since the epoch)
 *    92         84 reserved, zero
 *   176 + 4 * id 4 the node number that identifier id of the earlier load has in this one
 */
enum {
    SGML_UPDATE_HEAD = 176,
    // Identifiers beyond this cannot come from a real earlier load; they would only grow a
    // sparse file without bound.
    SGML_UPDATE_ID_MAX = 1 << 24,
    SGML_COMMAND_MAX = 512,
    SGML_DATA_PIECE = 8192,
    // Tokenizer sizes: real DTDs (DocBook's) hold groups and attribute lists far longer than
    // 2048 characters; a text stays short enough for its coded form to fit a record's length.
    SGML_NAME_MAX = 2048,
    SGML_TEXT_MAX = 16384,
    SGML_ATTR_MAX = 32767,
    SGML_PI_MAX = 256
};

enum SgmlMode { SGML_MODE_DATA, SGML_MODE_IGNORE, SGML_MODE_PI, SGML_MODE_SDATA };

struct _Sgml {
    _Err* err;
    _Tok* tok;
    unsigned root, parent, nextNode, flags;
    _Strpool* controls;
    _Strpool* resets;
    // How often each short name has started an element in this load.
    std::unordered_map<std::string, int> counts;
    // One entry per open level: its element and the last node reported in it (0: none yet).
    struct Level {
        unsigned parent, previous;
        std::string shortName;
    };
    std::vector<Level> levels;
    SgmlInfoProc infoProc;
    SgmlChildProc childProc;
    SgmlAttrsProc attrsProc;
    SgmlTextProc textProc;
    void* userData;
    char *libDir, *bookName, *dataDir, *saveDir, *doctypeAttrs, *texDir;
    _Strpool* strings;
    _Strpool* knownTags;
    char revisionPI[64];
    // The update-record file being written, through the save door (written in place there,
    // taking its name when whole), or null; a write of it that failed keeps the old one.
    _SaveDoor* update;
    bool updateFailed;
    TokEntityResolver resolver;
    void* resolverData;
    SgmlDoctypeResolver doctypeResolver;
    void* doctypeData;
    std::string sourceDir; // see SGMLsetSourceDir
    std::string missingDtd; // the DTD's system identifier when it was named and not found
    // The public identifier of a DTD named by it alone that no catalogue or folder held.
    std::string unresolvedDtd;
    long long eqnSpentMs = 0; // the book's equations' time so far
    int eqnLeftOut = 0; // equations not typeset since the book's time was spent
    // The document type's name when no identifier named the DTD and none was found for it.
    std::string doctypeWithoutDtd;
    bool noDtdForDoctype = false;
};

enum { SGML_ABORT = 1 };

// Reporting steps shared by the load and the control processing.
char* _SGMLgetShortTag(char* name);
// shortName: the name's last part upper-cased, when the caller has it already.
int _SGMLaddChild(_Sgml* sgml, unsigned node, char* name, int kind,
                  const char* shortName = nullptr);
int _SGMLaddText(_Sgml* sgml, unsigned node, const char* prefix, const char* text, int length,
                 const char* kind, int offset);
int _SGMLaddAttrs(_Sgml* sgml, unsigned node, const char* attrs);
void _SGMLopenLevel(_Sgml* sgml, unsigned node, const char* shortName);
void _SGMLcloseLevel(_Sgml* sgml);
unsigned _SGMLprevious(_Sgml* sgml);
void _SGMLsetPrevious(_Sgml* sgml, unsigned node);
int _SGMLprocessControl(_Sgml* sgml, _Tok* tok, int offset, const char* shortName,
                        const char* attrs);
int _SGMLaddData(_Sgml* sgml, const char* path, const char* kind, int offset);
// The bytes as the node's data, in pieces as _SGMLaddData reports a file's.
int _SGMLaddBytes(_Sgml* sgml, const char* bytes, size_t length, const char* kind, int offset);
// The template with %d, %i, %l, %o, %t and %% replaced, each value shell-quoted; 0 when the
// command would not fit in size characters.
int _SGMLexpandCommand(const char* program, const char* dataDir, const char* input, int line,
                       const char* output, const char* texDir, char* command, int size);
