/*
 * Turns a stream of parsed nodes into the files of a compiled book. The callbacks child, text and
 * attrs fill nodes kept on a stack of open ancestors; a node is encoded into its fixed-size record
 * only once it is closed, because the record needs the number of the node that follows its
 * subtree. Records pass through a block in memory to .edr, strings go to .dat, and type names
 * gather in memory for .tag. begin must come before the first callback and write after the last:
 * it closes what is still open and reads the records back to build the contents tables.
 */
#include "tools/bookc/BookWriter.h"
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <algorithm>
#include <deque>
#include "engine/base/utlhuff.h"
#include "engine/base/utlword.h"
#include "engine/book/etflags.h"
#include "tools/bookc/BookFiles.h"

namespace {
// The invisible root is node 1, put on the stack by the constructor, so the nodes of the document
// itself start at 2.
const uint32_t kRoot = 1;
// Records of this many nodes are gathered before they are written.
const uint32_t kBlockRecords = 8192;
} // namespace

static void append(std::vector<unsigned char>& b, const char* s, size_t n)
{
    b.insert(b.end(), s, s + n);
}

BookWriter::BookWriter(bool huffman) : huffman_(huffman)
{
    // The magic goes in before the first typeOf, which takes the tag file's size as the offset of
    // a name: "#DOC" lands at 12 with length 4, the next name at 16. Names have no terminator, so
    // a record needs both numbers.
    append(tag_, BookFiles::kMagicTags, 12);
    Open root = {kRoot, 0, Node(), 0, false};
    root.data.kind = PSEUDO;
    root.data.type = typeOf("#DOC");
    open_.push_back(root);
    block_.assign((size_t)kBlockRecords * BookFiles::kRecSize, 0);
}

// Both files are temporaries until write commits them. Only .dat gets its magic here; the head of
// .edr holds the node count and is put at offset 0 at the end.
std::string BookWriter::begin(const std::string& bookDir, const std::string& name)
{
    base_ = bookDir + "/jqr/" + name;
    std::string error = dat_.open(base_ + ".dat");
    if (error.empty())
        error = edr_.open(base_ + ".edr");
    if (error.empty())
        dat_.write(BookFiles::kMagicData, 12);
    return error;
}

// Nodes come in document order, numbered one after the other. A node out of order is
// refused, and the book with it when it is written.
BookWriter::Node& BookWriter::add(unsigned node, unsigned parent)
{
    // After the first break nothing more is linked. Callers get the scratch node refused_, which
    // they may fill without checking; the error surfaces in write. The reference returned is good
    // only until the next add, since that may move or drop the stack's nodes.
    if (node != count_ + 1 || !orderError_.empty()) {
        breakOrder(node <= count_ ? node : count_ + 1);
        count_ = std::max(count_, (uint32_t)node);
        return refused_ = Node();
    }
    count_ = node;
    // Flushed before link runs, so ancestors that this node closes may already lie behind the
    // block; putRecord then writes them straight to their place in the file.
    if (node >= blockFirst_ + kBlockRecords)
        flushBlock();
    link(node, parent);
    if (open_.empty())
        return refused_ = Node();
    open_.back().data.parent = parent;
    return open_.back().data;
}

// Sisters and subtree ends as nodes come, with the open ancestors on a stack: a node closes
// the ancestors it is not inside, whose subtrees end just before it.
void BookWriter::link(uint32_t n, uint32_t parent)
{
    bool highHalf = false;
    // Closing stops at the parent. Of the nodes popped, only the last can be a child of that
    // parent, and so the left sister of n. A parent that is not open empties the stack, which is
    // refused below.
    while (!open_.empty() && open_.back().node != parent) {
        Open closed = open_.back();
        open_.pop_back();
        bool sister = closed.data.parent == parent;
        // Far parents: a sister that does not keep the high half of her parent's number keeps
        // the low half, and her right sister the high half.
        if (sister && closed.node - closed.data.parent > 0xFFFF && !closed.highHalf)
            highHalf = true;
        close(closed, n, sister);
    }
    // A first child must come right after its parent (parent 5, child 6), because writeToc finds
    // the first child as the element's number plus one.
    if (open_.empty() || (!open_.back().lastChild && parent + 1 != n)) {
        breakOrder(n);
        open_.clear();
        return;
    }
    uint32_t leftSister = open_.back().lastChild;
    open_.back().lastChild = n;
    open_.push_back({n, 0, Node(), leftSister, highHalf});
}

void BookWriter::close(const Open& open, uint32_t following, bool sister)
{
    unsigned char record[BookFiles::kRecSize];
    encode(open, following, sister, record);
    putRecord(open.node, record);
}

BookWriter::Open* BookWriter::openNode(uint32_t n)
{
    // Ancestors have smaller numbers than the nodes inside them, so the stack is sorted by number
    // and can be searched by halves. The pointer holds only until the stack changes.
    auto at = std::lower_bound(open_.begin(), open_.end(), n,
                               [](const Open& o, uint32_t number) { return o.node < number; });
    return at != open_.end() && at->node == n ? &*at : nullptr;
}

void BookWriter::breakOrder(uint32_t n)
{
    if (orderError_.empty())
        orderError_ = "node " + std::to_string(n) + " breaks document order";
}

// Returns the index of a type, adding the name to the tag file at its first use. The index is the
// same in types_ and typeNames_, which writeToc relies on, so the two must grow together.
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
    // Encoding puts the offset below the eight flag bits in one 32-bit word, so a larger offset
    // would spill into the flags. A name already known adds nothing to the file and passes even
    // when it is full.
    const uint32_t kTagLimit = 0xFFFFFF;
    size_t length = strlen(name);
    if (tag_.size() + length <= kTagLimit || typeIndex_.count(name))
        return true;
    // Commas part the names: "A,B,C" is 3 levels deep and is reported as C.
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
    // A record has 16 bits for the length and 32 for the offset. The size of dat_ includes bytes
    // still in its buffer, so it is the offset the next string will have.
    if (length > 0xFFFF || (uint64_t)dat_.size() + length > 0xFFFFFFFFu) {
        error_ = "a text or attribute string does not fit a record";
        return false;
    }
    // Offset 0 can stand for no data, since the file's magic takes the first 12 bytes and no
    // string starts before 12.
    node.dataOffset = length ? (uint32_t)dat_.size() : 0;
    node.dataLength = (uint16_t)length;
    dat_.write(bytes, length);
    return true;
}

int BookWriter::child(void* data, unsigned parent, unsigned, unsigned node, const char* name,
                      int kind, int)
{
    BookWriter* w = (BookWriter*)data;
    // Checked before add, so a name that does not fit leaves the stack and the node count as they
    // were.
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
    // Taken before this text is counted, so it is the number of the text's first word: with word_
    // at 10, a text of 3 words gets 10 and the next text 13. NDATA gets the current number but
    // does not advance it.
    n.number = w->word_;
    if (n.kind == NDATA)
        return w->addData(n, text, length);
    w->word_ += (uint32_t)UTILgetWordCount(text);
    if (!w->huffman_)
        return w->addData(n, text, length);
    // Room for four times the text and 64 bytes more: 464 for a text of 100. The length limit in
    // addData then applies to the coded bytes, not to the text.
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
    // Attributes of a node not yet reported break the order: no open node has the number 0, so add
    // refuses and the string's place goes to the scratch node.
    if (node > w->count_)
        return w->addData(w->add(node, 0), attrs, strlen(attrs));
    // A node still open takes the place of its string now and carries it into the record when it
    // closes. One already closed has its record encoded, so only the offset and length in that
    // record are patched.
    if (Open* open = w->openNode(node))
        return w->addData(open->data, attrs, strlen(attrs));
    Node late;
    if (!w->addData(late, attrs, strlen(attrs)))
        return 0;
    w->patchData(node, late);
    return 1;
}

// Numbers are stored high byte first whatever the machine. The vector must already reach past at +
// 3; nothing is grown here.
static void put32(std::vector<unsigned char>& b, size_t at, uint32_t v)
{
    b[at] = (unsigned char)(v >> 24);
    b[at + 1] = (unsigned char)(v >> 16);
    b[at + 2] = (unsigned char)(v >> 8);
    b[at + 3] = (unsigned char)v;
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

// Layout by byte: following node at 0, data offset at 4, flags and type offset at 8, number at 12,
// distance to the left sister at 16 and to the parent at 18, data length at 20, type length at 22.
// A following of 0 means that the subtree runs to the end of the document.
void BookWriter::encode(const Open& open, uint32_t following, bool sister,
                        unsigned char out[24]) const
{
    const Node& node = open.data;
    uint32_t n = open.node;
    const auto& type = types_[node.type];
    uint8_t flags = 0;
    if (node.kind == TEXT)
        flags |= ET_REC_DATA | ET_REC_TEXT;
    if (node.kind == NDATA)
        flags |= ET_REC_DATA;
    if (node.kind == PSEUDO)
        flags |= ET_REC_PSEUDO;
    if (open.lastChild)
        flags |= ET_REC_HAS_CHILDREN;
    if (!sister)
        flags |= ET_REC_LAST;
    // Normally a distance: node 9 with left sister 5 stores 4, and 0 means no left sister. Past
    // 65535 the low half of the sister's own number is stored instead: node 140000 with sister
    // 70000 stores 4464.
    uint32_t ls = open.leftSister, lsDelta = ls ? n - ls : 0;
    if (lsDelta > 0xFFFF) {
        flags |= ET_REC_FAR_LSISTER;
        lsDelta = ls & 0xFFFF;
    }
    uint32_t p = node.parent, pDelta = p ? n - p : 0;
    if (pDelta > 0xFFFF) {
        // Far parents: a sister with the split flag keeps the low half and her right sister
        // the high half; the others ask their left sister.
        flags |= ET_REC_FAR_PARENT;
        // For parent 70000 the low half is 4464 and the high half 1. The test for a far parent
        // must stay the same as in link, which chose highHalf by it; otherwise the halves would
        // not pair up between sisters.
        if (open.highHalf) {
            pDelta = p >> 16;
        } else if (sister) {
            flags |= ET_REC_SPLIT_PARENT;
            pDelta = p & 0xFFFF;
        } else {
            pDelta = 0;
        }
    }
    set32(out, following);
    set32(out + 4, node.dataOffset);
    set32(out + 8, (uint32_t)flags << 24 | type.first);
    set32(out + 12, node.number);
    set16(out + 16, lsDelta);
    set16(out + 18, pDelta);
    set16(out + 20, node.dataLength);
    set16(out + 22, type.second);
}

static long recordAt(uint32_t n)
{
    // The slot of number 0 stays unused: node 1 is at 144 and node 2 at 168.
    return (long)BookFiles::kHeadSize + (long)n * (long)BookFiles::kRecSize;
}

void BookWriter::putRecord(uint32_t n, const unsigned char record[24])
{
    // The first test keeps the unsigned subtraction from wrapping for a node behind the block,
    // such as a long chapter that closes many blocks after it began.
    if (n >= blockFirst_ && n - blockFirst_ < kBlockRecords)
        memcpy(&block_[(size_t)(n - blockFirst_) * BookFiles::kRecSize], record,
               BookFiles::kRecSize);
    else
        edr_.writeAt(recordAt(n), record, BookFiles::kRecSize);
}

void BookWriter::patchData(uint32_t n, const Node& data)
{
    unsigned char offset[4], length[2];
    set32(offset, data.dataOffset);
    set16(length, data.dataLength);
    if (n >= blockFirst_ && n - blockFirst_ < kBlockRecords) {
        unsigned char* record = &block_[(size_t)(n - blockFirst_) * BookFiles::kRecSize];
        memcpy(record + 4, offset, sizeof offset);
        memcpy(record + 20, length, sizeof length);
        return;
    }
    edr_.writeAt(recordAt(n) + 4, offset, sizeof offset);
    edr_.writeAt(recordAt(n) + 20, length, sizeof length);
}

// Writes the block's records up to the last node reported, and starts the next block.
void BookWriter::flushBlock()
{
    // The last block is usually part full. Nodes still open go out as zeros here and are written
    // over when they close.
    uint32_t end = std::min(count_ + 1, blockFirst_ + kBlockRecords);
    if (end > blockFirst_)
        edr_.writeAt(recordAt(blockFirst_), block_.data(),
                     (size_t)(end - blockFirst_) * BookFiles::kRecSize);
    blockFirst_ += kBlockRecords;
    // Cleared so that a node still open at the next flush does not go out with an old record in
    // its slot.
    std::fill(block_.begin(), block_.end(), 0);
}

void BookWriter::readRecord(uint32_t n, unsigned char out[24]) const
{
    // Reads from the file alone, never from the block, so flushBlock must have run. A failed read
    // gives zeros, which name no type and no following node, and so end the walk over children in
    // writeToc.
    if (!edr_.readAt(recordAt(n), out, BookFiles::kRecSize))
        memset(out, 0, BookFiles::kRecSize);
}

void BookWriter::writeHead()
{
    unsigned char head[BookFiles::kHeadSize] = {};
    memcpy(head, BookFiles::kMagicEdir, 12);
    memcpy(head + 16, "vordix", 6);
    set32(head + 32, 2u << 16 | 2u);
    set32(head + 40, 1);
    // Known only after the last node; it counts the invisible root too.
    set32(head + 44, count_);
    set32(head + 48, BookFiles::kRecSize);
    set32(head + 64, 1);
    set32(head + 68, huffman_ ? ET_BOOK_HUFFMAN : 0);
    edr_.writeAt(0, head, sizeof head);
}

namespace {
// One line of the contents. Its parent is the nearest enclosing element that is also listed, which
// need not be its parent in the document.
struct Entry {
    uint32_t element;
    int parent; // entry index in depth-first order, -1 for the invisible root
    int level;
    std::vector<int> children;
    uint32_t size = 1; // entries in the subtree
    uint32_t following = 0; // the first node after the element's subtree
};

uint32_t get32(const unsigned char* b)
{
    return (uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 8 | b[3];
}

// Type names are compared in upper case, so the element names in a BookToc must be given in upper
// case to be found.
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

// The layout number is also the size of an entry in bytes.
std::string BookWriter::writeToc(const std::string& path, const BookToc& toc) const
{
    if (toc.layout != 6 && toc.layout != 8 && toc.layout != 10 && toc.layout != 90)
        return "layout " + std::to_string(toc.layout) + " unknown";
    std::unordered_map<uint32_t, uint32_t> typeAt; // type index by offset in the tag file
    // A record holds its type's offset, not its index, hence the table back from one to the other.
    for (uint32_t i = 0; i < (uint32_t)types_.size(); i++)
        typeAt[types_[i].first] = i;
    // The short type of a tagged element's record; "" for the other kinds.
    auto taggedName = [&](const unsigned char* r) {
        if (r[8] & (ET_REC_DATA | ET_REC_PSEUDO))
            return std::string();
        auto type = typeAt.find((uint32_t)r[9] << 16 | (uint32_t)r[10] << 8 | r[11]);
        return type == typeAt.end() ? std::string() : upper(shortType(typeNames_[type->second]));
    };
    std::vector<Entry> entries;
    // The entries whose subtrees enclose the node being looked at, innermost last: as deep as
    // the contents nest, where a table by node number would grow with the document.
    std::vector<int> enclosing;
    std::vector<int> topLevel;
    // The records are read back in runs.
    const uint32_t run = 4096;
    std::vector<unsigned char> records((size_t)run * BookFiles::kRecSize);
    for (uint32_t n = 2; n <= count_; n++) {
        // A run starts at nodes 2, 4098 and so on. The last is cut to what is left: with 5000
        // nodes, the run from 4098 reads 903 records.
        uint32_t slot = (n - 2) % run;
        if (slot == 0 && !edr_.readAt(recordAt(n), records.data(),
                                      (size_t)std::min(run, count_ + 1 - n) * BookFiles::kRecSize))
            return "the element directory cannot be read back";
        const unsigned char* r = &records[(size_t)slot * BookFiles::kRecSize];
        std::string name = taggedName(r);
        if (name.empty() ||
            std::find(toc.elements.begin(), toc.elements.end(), name) == toc.elements.end())
            continue;
        while (!enclosing.empty()) {
            uint32_t end = entries[enclosing.back()].following;
            // An element whose following node is 20 still encloses 19 but not 20; with 0 it stays
            // open to the end.
            if (end == 0 || n < end)
                break;
            enclosing.pop_back();
        }
        int parent = enclosing.empty() ? -1 : enclosing.back();
        int index = (int)entries.size();
        entries.push_back({n, parent, parent < 0 ? 1 : entries[parent].level + 1, {}});
        entries.back().following = get32(r);
        enclosing.push_back(index);
        (parent < 0 ? topLevel : entries[parent].children).push_back(index);
    }
    // Children come after their parents, so going backwards a size is complete before it is added
    // to the parent's. An entry with two leaves below it ends with 3.
    for (int i = (int)entries.size() - 1; i >= 0; i--)
        if (entries[i].parent >= 0)
            entries[entries[i].parent].size += entries[i].size;
    // Depth-first layouts keep the entries as found; breadth-first ones by runs of children.
    std::vector<int> order;
    if (toc.layout < 10) {
        for (size_t i = 0; i < entries.size(); i++)
            order.push_back((int)i);
    } else {
        // For A with children A1 and A2, then B with B1, the order is A, B, A1, A2, B1, so the
        // children of one entry lie side by side.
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
    // Index of the first child of the entry being written, which follows from the breadth-first
    // order. In the example above it starts at 2 for A, moves to 4 for B and to 5 for A1. A leaf
    // gets the running value as well, and its flag tells that it has no children.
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
            // Level in the top byte, size in the other three: level 2 with 3 entries is
            // 0x02000003.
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
        // Fills 28 bytes, a node number and its record; for number 0 they stay zero. The 90 bytes
        // are 10 of entry, the element's own record of 24, and two of these.
        auto record = [&](size_t where, uint32_t el) {
            put32(out, where, el);
            if (el)
                readRecord(el, &out[where + 4]);
        };
        // Points into out, which must not be resized before this entry is finished.
        unsigned char* own = &out[at + 10];
        readRecord(e.element, own);
        // The title-bearing child: the first tagged child whose type names a title or head.
        uint32_t bearer = 0;
        unsigned char child[BookFiles::kRecSize];
        bool bearerHasChildren = false;
        // A child that is not the last has her right sister as following node, so the walk steps
        // over whole subtrees.
        for (uint32_t c = own[8] & ET_REC_HAS_CHILDREN ? e.element + 1 : 0; c && !bearer;
             c = child[8] & ET_REC_LAST ? 0 : get32(child)) {
            readRecord(c, child);
            std::string name = taggedName(child);
            if (name.find("TITLE") != std::string::npos || name.find("HEAD") != std::string::npos) {
                bearer = c;
                bearerHasChildren = child[8] & ET_REC_HAS_CHILDREN;
            }
        }
        record(at + 34, bearer);
        record(at + 62, bearerHasChildren ? bearer + 1 : 0);
    }
    return BookFiles::save(path, out);
}

std::string BookWriter::write(const std::vector<BookToc>& tocs)
{
    if (count_ < 2)
        return "the document holds no element";
    if (!orderError_.empty())
        return orderError_;
    // The nodes still open end with the document.
    while (!open_.empty()) {
        // Innermost first, with nothing following and no right sister.
        close(open_.back(), 0, false);
        open_.pop_back();
    }
    // From here the records are in the file, where writeToc reads them.
    flushBlock();
    writeHead();
    std::string dir = base_.substr(0, base_.rfind('/') + 1);
    std::string error;
    for (const BookToc& toc : tocs) {
        error = writeToc(dir + toc.name + ".tdr", toc);
        if (!error.empty())
            return toc.name + ": " + error;
    }
    if (tag_.size() > 0xFFFFFF)
        return "tag file too large";
    // An error before the commits leaves .dat and .edr as temporaries, which their destructors
    // remove. The .edr is put in place last, once the files its records point into are there.
    if (!(error = BookFiles::save(base_ + ".tag", tag_)).empty())
        return error;
    if (!(error = dat_.commit()).empty())
        return error;
    return edr_.commit();
}
