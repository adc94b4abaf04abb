#include "tools/bookc/BookWriter.h"
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <algorithm>
#include <deque>
#include "engine/base/utlhuff.h"
#include "engine/base/utlword.h"
#include "engine/book/etflags.h"
#include "tools/bookc/BookFiles.h"

namespace {
const uint32_t kRoot = 1;
} // namespace

static void append(std::vector<unsigned char>& b, const char* s, size_t n)
{
    b.insert(b.end(), s, s + n);
}

BookWriter::BookWriter(bool huffman) : huffman_(huffman)
{
    append(tag_, BookFiles::kMagicTags, 12);
    nodes_.resize(2);
    nodes_[kRoot].kind = PSEUDO;
    nodes_[kRoot].type = typeOf("#DOC");
    open_.push_back({kRoot, 0});
}

// The node array is large and filled once, front to back: backed by huge pages it costs a
// fault per 2 MB instead of one per 4 KB page.
static void adviseHuge(const void* data, size_t bytes)
{
    uintptr_t huge = 2u << 20, from = ((uintptr_t)data + huge - 1) & ~(huge - 1);
    uintptr_t to = ((uintptr_t)data + bytes) & ~(huge - 1);
    if (to > from)
        madvise((void*)from, to - from, MADV_HUGEPAGE);
}

template <typename T>
static void reserveHuge(std::vector<T>& v, size_t count)
{
    v.reserve(count);
    adviseHuge(v.data(), count * sizeof(T));
}

void BookWriter::reserve(size_t sourceSize)
{
    reserveHuge(nodes_, sourceSize / 8);
}

std::string BookWriter::begin(const std::string& bookDir, const std::string& name)
{
    base_ = bookDir + "/jqr/" + name;
    std::string error = dat_.open(base_ + ".dat");
    if (error.empty())
        dat_.write(BookFiles::kMagicData, 12);
    return error;
}

// Nodes come in document order, numbered one after the other, so the vector grows at its end
// (its capacity doubles by itself): no memory is touched before it is needed. A node out of
// order is kept, and the book refused when it is written.
BookWriter::Node& BookWriter::add(unsigned node, unsigned parent)
{
    if (node == nodes_.size()) {
        nodes_.emplace_back();
        count_ = node;
        link(node, parent);
    } else {
        breakOrder(node <= count_ ? node : count_ + 1);
        if (nodes_.size() <= node)
            nodes_.resize((size_t)node + 1);
        if (node > count_)
            count_ = node;
    }
    nodes_[node].parent = parent;
    return nodes_[node];
}

// Sisters and subtree ends as nodes come, with the open ancestors on a stack: a node closes
// the ancestors it is not inside, whose subtrees end just before it.
void BookWriter::link(uint32_t n, uint32_t parent)
{
    while (!open_.empty() && open_.back().node != parent) {
        nodes_[open_.back().node].following = n;
        open_.pop_back();
    }
    if (open_.empty() || (!open_.back().lastChild && parent + 1 != n)) {
        breakOrder(n);
        open_.clear();
        return;
    }
    open_.back().lastChild = n;
    open_.push_back({n, 0});
}

void BookWriter::breakOrder(uint32_t n)
{
    if (orderError_.empty())
        orderError_ = "node " + std::to_string(n) + " breaks document order";
}

uint32_t BookWriter::nextSister(uint32_t n) const
{
    uint32_t f = nodes_[n].following;
    return f && nodes_[f].parent == nodes_[n].parent ? f : 0;
}

// n's left sister: the node just before n is she or lies inside her subtree (document order).
// Found by a short walk up rather than kept, since every byte a node keeps is fresh memory
// that the system must clear first.
uint32_t BookWriter::leftSister(uint32_t n) const
{
    uint32_t p = nodes_[n].parent, x = n - 1;
    while (x > p && nodes_[x].parent != p)
        x = nodes_[x].parent;
    return x > p ? x : 0;
}

uint32_t BookWriter::typeOf(const char* name)
{
    auto it = typeIndex_.find(name);
    if (it != typeIndex_.end())
        return it->second;
    uint32_t index = (uint32_t)types_.size();
    const std::string& kept = typeNames_.emplace_back(name);
    types_.push_back({(uint32_t)tag_.size(), (uint32_t)kept.size()});
    append(tag_, kept.data(), kept.size());
    typeIndex_.emplace(kept, index);
    return index;
}

// A type name is the names of every open element, so the tag file grows with the square of
// the nesting; its offsets are 24 bits wide.
bool BookWriter::typeFits(const char* name, unsigned node)
{
    const uint32_t kTagLimit = 0xFFFFFF;
    size_t length = strlen(name);
    if (tag_.size() + length <= kTagLimit || typeIndex_.count(name))
        return true;
    size_t depth = 1 + std::count(name, name + length, ',');
    const char* comma = strrchr(name, ',');
    error_ = "element " + std::to_string(node) + " (" + (comma ? comma + 1 : name) + ") is " +
             std::to_string(depth) +
             " levels deep: the type names of elements nested so deep (each names every " +
             "element it lies in) pass the tag file's limit of 16 MB";
    return false;
}

// The two data types come with every text: looked up once, when the first one comes.
uint32_t BookWriter::dataType(uint32_t& known, const char* name)
{
    if (known == kNoType)
        known = typeOf(name);
    return known;
}

bool BookWriter::addData(Node& node, const char* bytes, size_t length)
{
    if (length > 0xFFFF || (uint64_t)dat_.size() + length > 0xFFFFFFFFu) {
        error_ = "a text or attribute string does not fit a record";
        return false;
    }
    node.dataOffset = length ? (uint32_t)dat_.size() : 0;
    node.dataLength = (uint16_t)length;
    dat_.write(bytes, length);
    return true;
}

int BookWriter::child(void* data, unsigned parent, unsigned, unsigned node, const char* name,
                      int kind, int)
{
    BookWriter* w = (BookWriter*)data;
    if (!w->typeFits(name, node))
        return 0;
    Node& n = w->add(node, parent);
    n.type = w->typeOf(name);
    n.kind = kind == 9 ? PSEUDO : TAGGED;
    n.number = n.type + 1;
    return 1;
}

int BookWriter::text(void* data, unsigned parent, unsigned, unsigned node, const char* text,
                     int length, const char* kind, int)
{
    BookWriter* w = (BookWriter*)data;
    Node& n = w->add(node, parent);
    n.kind = strcmp(kind, "#NDATA") == 0 ? NDATA : TEXT;
    n.type = n.kind == NDATA ? w->dataType(w->ndataType_, "#NDATA")
                             : w->dataType(w->cdataType_, "#CDATA");
    n.number = w->word_;
    if (n.kind == NDATA)
        return w->addData(n, text, length);
    w->word_ += (uint32_t)UTILgetWordCount(text);
    if (!w->huffman_)
        return w->addData(n, text, length);
    w->coded_.resize((size_t)length * 4 + 64);
    int used = UTILhuffmanEncode(text, w->coded_.data(), (int)w->coded_.size());
    if (used <= 0) {
        w->error_ = "a text cannot be coded";
        return 0;
    }
    return w->addData(n, w->coded_.data(), used);
}

int BookWriter::attrs(void* data, unsigned node, const char* attrs, _Sgml*)
{
    BookWriter* w = (BookWriter*)data;
    if (node >= w->nodes_.size())
        w->add(node, 0);
    return w->addData(w->nodes_[node], attrs, strlen(attrs));
}

bool BookWriter::hasChildren(uint32_t n) const
{
    return n < count_ && nodes_[n + 1].parent == n;
}

static void put32(std::vector<unsigned char>& b, size_t at, uint32_t v)
{
    b[at] = (unsigned char)(v >> 24);
    b[at + 1] = (unsigned char)(v >> 16);
    b[at + 2] = (unsigned char)(v >> 8);
    b[at + 3] = (unsigned char)v;
}


void BookWriter::planParents()
{
    highHalf_.assign(count_ + 2, false);
    for (uint32_t n = 2; n <= count_; n++) {
        if (n - nodes_[n].parent <= 0xFFFF || highHalf_[n])
            continue;
        if (uint32_t next = nextSister(n))
            highHalf_[next] = true;
    }
}

static void set32(unsigned char* b, uint32_t v)
{
    b[0] = (unsigned char)(v >> 24);
    b[1] = (unsigned char)(v >> 16);
    b[2] = (unsigned char)(v >> 8);
    b[3] = (unsigned char)v;
}

static void set16(unsigned char* b, uint32_t v)
{
    b[0] = (unsigned char)(v >> 8);
    b[1] = (unsigned char)v;
}

void BookWriter::encode(uint32_t n, unsigned char out[24]) const
{
    const Node& node = nodes_[n];
    const auto& type = types_[node.type];
    uint8_t flags = 0;
    if (node.kind == TEXT)
        flags |= ET_REC_DATA | ET_REC_TEXT;
    if (node.kind == NDATA)
        flags |= ET_REC_DATA;
    if (node.kind == PSEUDO)
        flags |= ET_REC_PSEUDO;
    if (hasChildren(n))
        flags |= ET_REC_HAS_CHILDREN;
    uint32_t next = node.following, sister = nextSister(n);
    if (!sister)
        flags |= ET_REC_LAST;
    uint32_t ls = leftSister(n), lsDelta = ls ? n - ls : 0;
    if (lsDelta > 0xFFFF) {
        flags |= ET_REC_FAR_LSISTER;
        lsDelta = ls & 0xFFFF;
    }
    uint32_t p = node.parent, pDelta = p ? n - p : 0;
    if (pDelta > 0xFFFF) {
        // Far parents: a sister with the split flag keeps the low half and her right sister
        // the high half; the others ask their left sister.
        flags |= ET_REC_FAR_PARENT;
        if (highHalf_[n]) {
            pDelta = p >> 16;
        } else if (sister) {
            flags |= ET_REC_SPLIT_PARENT;
            pDelta = p & 0xFFFF;
        } else {
            pDelta = 0;
        }
    }
    set32(out, next);
    set32(out + 4, node.dataOffset);
    set32(out + 8, (uint32_t)flags << 24 | type.first);
    set32(out + 12, node.number);
    set16(out + 16, lsDelta);
    set16(out + 18, pDelta);
    set16(out + 20, node.dataLength);
    set16(out + 22, type.second);
}

void BookWriter::records(BookFiles::Output& edr)
{
    unsigned char head[BookFiles::kHeadSize] = {}, record[BookFiles::kRecSize] = {};
    memcpy(head, BookFiles::kMagicEdir, 12);
    memcpy(head + 16, "vordix", 6);
    set32(head + 32, 2u << 16 | 2u);
    set32(head + 40, 1);
    set32(head + 44, count_);
    set32(head + 48, BookFiles::kRecSize);
    set32(head + 64, 1);
    set32(head + 68, huffman_ ? ET_BOOK_HUFFMAN : 0);
    edr.write(head, sizeof head);
    edr.write(record, sizeof record); // element 0
    for (uint32_t n = 1; n <= count_; n++)
        encode(n, edr.extend(BookFiles::kRecSize));
}

namespace {
struct Entry {
    uint32_t element;
    int parent; // entry index in depth-first order, -1 for the invisible root
    int level;
    std::vector<int> children;
    uint32_t size = 1; // entries in the subtree
};

std::string upper(std::string s)
{
    for (char& c : s)
        c = (char)toupper((unsigned char)c);
    return s;
}

std::string shortType(const std::string& full)
{
    size_t comma = full.rfind(',');
    return comma == std::string::npos ? full : full.substr(comma + 1);
}
} // namespace

std::string BookWriter::writeToc(const std::string& path, const BookToc& toc) const
{
    if (toc.layout != 6 && toc.layout != 8 && toc.layout != 10 && toc.layout != 90)
        return "layout " + std::to_string(toc.layout) + " unknown";
    uint32_t count = count_;
    std::vector<Entry> entries;
    // The entries whose subtrees enclose the node being looked at, innermost last: as deep as
    // the contents nest, where a table by node number would grow with the document.
    std::vector<int> enclosing;
    std::vector<int> topLevel;
    for (uint32_t n = 2; n <= count; n++) {
        const Node& node = nodes_[n];
        if (node.kind != TAGGED)
            continue;
        std::string name = upper(shortType(typeNames_[node.type]));
        if (std::find(toc.elements.begin(), toc.elements.end(), name) == toc.elements.end())
            continue;
        while (!enclosing.empty()) {
            uint32_t end = nodes_[entries[enclosing.back()].element].following;
            if (end == 0 || n < end)
                break;
            enclosing.pop_back();
        }
        int parent = enclosing.empty() ? -1 : enclosing.back();
        int index = (int)entries.size();
        entries.push_back({n, parent, parent < 0 ? 1 : entries[parent].level + 1, {}});
        enclosing.push_back(index);
        (parent < 0 ? topLevel : entries[parent].children).push_back(index);
    }
    for (int i = (int)entries.size() - 1; i >= 0; i--)
        if (entries[i].parent >= 0)
            entries[entries[i].parent].size += entries[i].size;
    // Depth-first layouts keep the entries as found; breadth-first ones by runs of children.
    std::vector<int> order;
    if (toc.layout < 10) {
        for (size_t i = 0; i < entries.size(); i++)
            order.push_back((int)i);
    } else {
        std::deque<int> queue(topLevel.begin(), topLevel.end());
        while (!queue.empty()) {
            order.push_back(queue.front());
            for (int c : entries[queue.front()].children)
                queue.push_back(c);
            queue.pop_front();
        }
    }
    std::vector<unsigned char> out(BookFiles::kTocHeadSize, 0);
    memcpy(out.data(), BookFiles::kMagicTdir, 12);
    put32(out, 16, 1u << 16);
    put32(out, 20, (uint32_t)toc.layout);
    int runStart = (int)topLevel.size();
    for (size_t i = 0; i < order.size(); i++) {
        const Entry& e = entries[order[i]];
        size_t at = out.size();
        out.resize(at + toc.layout, 0);
        put32(out, at, e.element);
        if (toc.layout == 6) {
            if (e.level > 255 || e.size > 255)
                return "entry too deep or too large for layout 6";
            out[at + 4] = (unsigned char)e.level;
            out[at + 5] = (unsigned char)e.size;
            continue;
        }
        if (toc.layout == 8) {
            if (e.level > 255 || e.size > 0xFFFFFF)
                return "entry too deep or too large for layout 8";
            put32(out, at + 4, (uint32_t)e.level << 24 | e.size);
            continue;
        }
        const std::vector<int>& sisters = e.parent < 0 ? topLevel : entries[e.parent].children;
        uint8_t flags =
            (sisters.back() == order[i] ? ET_TOC_LAST : 0) | (e.children.empty() ? ET_TOC_LEAF : 0);
        put32(out, at + 4, (uint32_t)runStart);
        runStart += (int)e.children.size();
        if (e.level > 255)
            return "entry too deep";
        out[at + 8] = (unsigned char)e.level;
        out[at + 9] = flags;
        if (toc.layout != 90)
            continue;
        auto record = [&](size_t where, uint32_t el) {
            put32(out, where, el);
            if (el)
                encode(el, &out[where + 4]);
        };
        encode(e.element, &out[at + 10]);
        uint32_t bearer = 0;
        for (uint32_t c = hasChildren(e.element) ? e.element + 1 : 0; c && !bearer;
             c = nextSister(c)) {
            std::string name = upper(shortType(typeNames_[nodes_[c].type]));
            if (nodes_[c].kind == TAGGED &&
                (name.find("TITLE") != std::string::npos || name.find("HEAD") != std::string::npos))
                bearer = c;
        }
        record(at + 34, bearer);
        record(at + 62, bearer && hasChildren(bearer) ? bearer + 1 : 0);
    }
    return BookFiles::save(path, out);
}

std::string BookWriter::write(const std::vector<BookToc>& tocs)
{
    if (count_ < 2)
        return "the document holds no element";
    if (!orderError_.empty())
        return orderError_;
    planParents();
    std::string dir = base_.substr(0, base_.rfind('/') + 1);
    std::string error;
    for (const BookToc& toc : tocs) {
        error = writeToc(dir + toc.name + ".tdr", toc);
        if (!error.empty())
            return toc.name + ": " + error;
    }
    if (tag_.size() > 0xFFFFFF)
        return "tag file too large";
    BookFiles::Output edr;
    if (!(error = edr.open(base_ + ".edr")).empty())
        return error;
    records(edr);
    if (!(error = BookFiles::save(base_ + ".tag", tag_)).empty())
        return error;
    if (!(error = dat_.commit()).empty())
        return error;
    return edr.commit();
}
