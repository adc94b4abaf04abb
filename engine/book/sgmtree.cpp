// The content of a controlled element: read into a tree, written back as SGML for a
// converter, or stored as ordinary nodes.
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <new>
#include "engine/base/err.h"
#include "engine/book/sgmtree.h"

// Turns the tokens inside a controlled element into an SgmlTree, which can then be written to a
// file as SGML or replayed through the loader's reporting functions. The top node stands for the
// controlled element itself, so both outputs start at its children. Reading keeps a current node
// that moves down at start tokens and up at end tokens; both outputs recurse over the finished
// tree without changing it. The tree belongs to the caller until it is passed to _SGMLdestroyTree.
enum { SGML_TREE_DEPTH_MAX = 1024 };

static SgmlNode* addChild(SgmlNode* parent)
{
    // Each node has its own allocation, so up links and the reader's current pointer stay valid
    // when the children vector grows.
    parent->children.push_back(std::make_unique<SgmlNode>());
    SgmlNode* child = parent->children.back().get();
    child->up = parent;
    return child;
}

SgmlTree* _SGMLnewTree(_Tok* tok, int offset, const char* name, const char* attrs)
{
    SgmlTree* tree = new (std::nothrow) SgmlTree;
    if (!tree)
        return nullptr;
    tree->offset = offset;
    // Asked before the first TOKnext call, while the tokenizer still stands ahead of the content.
    TOK_ENTinqLoc(tok, nullptr, nullptr, &tree->line);
    tree->top.shortName = tree->top.name = name;
    tree->top.attrs = attrs ? attrs : "";
    tree->top.hasAttrs = attrs && *attrs;
    tree->top.offset = offset;
    // Every token reuses these buffers, so nodes copy what they keep.
    std::vector<char> keyword(SGML_TEXT_MAX), text(SGML_TEXT_MAX), attributes(SGML_ATTR_MAX + 1);
    SgmlNode* current = &tree->top;
    int ignore = 0, type, at, depth = 0;
    while ((type = TOKnext(tok, keyword.data(), text.data(), attributes.data(), &at)) !=
           TOKEN_EOD) {
        switch (type) {
        case TOKEN_START:
        case TOKEN_EMPTY: {
            if (depth >= SGML_TREE_DEPTH_MAX)
                break;
            SgmlNode* child = addChild(current);
            child->name = text.data();
            // The short name is what follows the last comma: "BOOK,PARA" gives "PARA", and a name
            // without a comma is used whole.
            const char* comma = strrchr(text.data(), ',');
            child->shortName = comma ? comma + 1 : text.data();
            child->attrs = attributes.data();
            child->hasAttrs = attributes[0] != 0;
            child->offset = at;
            child->empty = type == TOKEN_EMPTY;
            if (!child->empty) {
                current = child;
                depth++;
            }
            break;
        }
        case TOKEN_END:
            // An end token with no child open belongs to the controlled element itself: it is
            // consumed here and the tree is complete.
            if (current == &tree->top)
                return tree;
            current = current->up;
            depth--;
            break;
        case TOKEN_DATA:
            // Tested before ignore: data inside an SDATA node extends its attribute string instead
            // of becoming a child, so name='x' followed by data "y" gives name='x' y.
            if (current->shortName == "#SDATA") {
                current->attrs += " ";
                current->attrs += text.data();
            } else if (!ignore && text[0]) {
                SgmlNode* child = addChild(current);
                child->isData = true;
                child->text = text.data();
                child->offset = at;
            }
            break;
        case TOKEN_SDATA: {
            SgmlNode* child = addChild(current);
            child->shortName = child->name = "#SDATA";
            child->attrs = std::string("name='") + text.data() + "'";
            child->hasAttrs = true;
            current = child;
            break;
        }
        case TOKEN_SDATA_END:
            if (current->up)
                current = current->up;
            break;
        case TOKEN_COMDCL:
        case TOKEN_PI:
        case TOKEN_ENGINE_PI:
        case TOKEN_NDATA:
            // Suppresses only character data; elements met meanwhile are still added.
            ignore = 1;
            break;
        case TOKEN_COMDCL_END:
        case TOKEN_PI_END:
        case TOKEN_ENGINE_PI_END:
        case TOKEN_NDATA_END:
            ignore = 0;
            break;
        case TOKEN_ERROR: {
            char entity[256] = "";
            int line = 0;
            TOK_ENTinqLoc(tok, entity, nullptr, &line);
            // The error is raised and reading goes on with the next token.
            ERRraise(nullptr, SGM_ERR_SGML_ERROR, entity, line);
            break;
        }
        default:
            break;
        }
    }
    // Reached when the document ends before the controlled element does; what was read so far is
    // returned.
    return tree;
}

void _SGMLdestroyTree(SgmlTree* tree)
{
    delete tree;
}

static void writeNode(FILE* out, const SgmlNode& node)
{
    if (!node.isData) {
        if (node.hasAttrs)
            fprintf(out, "<%s %s>", node.shortName.c_str(), node.attrs.c_str());
        else
            fprintf(out, "<%s>", node.shortName.c_str());
    }
    fputs(node.text.c_str(), out);
    for (const auto& child : node.children)
        writeNode(out, *child);
    if (!node.isData && !node.empty)
        fprintf(out, "\n</%s>", node.shortName.c_str());
}

int _SGMLwriteTree(const SgmlTree* tree, const char* path)
{
    // O_EXCL makes the call fail if the path already exists, so no earlier file is overwritten.
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL, 0600);
    FILE* out = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!out)
        return 0;
    for (const auto& child : tree->top.children)
        writeNode(out, *child);
    // Read before fclose, which ends the stream; fclose is checked too because it flushes the last
    // buffered bytes.
    int failed = ferror(out);
    return fclose(out) == 0 && !failed;
}

static void storeNode(_Sgml* sgml, const SgmlNode& node)
{
    // Numbered before its children, so ids run in document order: an element given 10 has its
    // first child at 11.
    unsigned id = sgml->nextNode++;
    if (node.isData) {
        _SGMLaddText(sgml, id, "", node.text.c_str(), (int)node.text.size(), "#CDATA", node.offset);
        return;
    }
    // _SGMLaddChild takes a writable name, so it gets a copy and the tree stays unchanged.
    std::string name = node.name;
    _SGMLaddChild(sgml, id, &name[0], node.empty ? SGML_NODE_EMPTY : SGML_NODE_ELEMENT);
    if (node.hasAttrs)
        _SGMLaddAttrs(sgml, id, node.attrs.c_str());
    // An empty element opens no level, so it must not reach the close below.
    if (node.empty)
        return;
    _SGMLopenLevel(sgml, id, node.shortName.c_str());
    for (const auto& child : node.children)
        storeNode(sgml, *child);
    _SGMLcloseLevel(sgml);
}

void _SGMLstoreTree(_Sgml* sgml, const SgmlTree* tree)
{
    for (const auto& child : tree->top.children)
        storeNode(sgml, *child);
}
