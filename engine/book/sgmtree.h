// Private to the SGML loader: the content of a controlled element read into a tree.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/book/sgmpriv.h"

struct SgmlNode {
    SgmlNode* up = nullptr;
    std::vector<std::unique_ptr<SgmlNode>> children;
    std::string shortName, name; // empty for data
    std::string attrs, text;
    bool hasAttrs = false, isData = false, empty = false;
    int offset = 0;
};

struct SgmlTree {
    int offset = 0;
    int line = 0;
    SgmlNode top;
};

SgmlTree* _SGMLnewTree(_Tok* tok, int offset, const char* name, const char* attrs);
void _SGMLdestroyTree(SgmlTree* tree);
// The children of the top node as SGML, into a new file; 0 when it cannot be written.
int _SGMLwriteTree(const SgmlTree* tree, const char* path);
// The children of the top node reported as loader nodes, depth first.
void _SGMLstoreTree(_Sgml* sgml, const SgmlTree* tree);
