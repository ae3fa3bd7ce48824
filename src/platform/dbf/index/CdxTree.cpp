/*
 * Keeps one tag's B+tree inside a page file up to date. A change descends from the root to a leaf,
 * noting each node it passes in a fixed-size Path, then edits the leaf. commit then walks back up
 * that Path: it splits overfull nodes, removes emptied ones and copies a changed last entry into
 * the parent. Decoded nodes live in kept_, keyed by page offset, and edited ones are queued in
 * changed_; writePending encodes them into their pages and dropPending discards them. Pages come
 * from, and go back to, a free list whose head is in the file's header. build writes an already
 * sorted set bottom-up, level by level, with store instead of kept nodes.
 */
#include "dbf/index/CdxTree.h"

#include "base/Error.h"
#include "dbf/Bytes.h"

#include <QtGlobal>
#include <algorithm>

namespace kq::dbf::index {

namespace {
// Beyond this many decoded nodes, all are dropped as soon as none holds a change.
constexpr size_t kMaxKeptNodes = 8192;
}  // namespace

CdxTree::CdxTree(PageFile& file, quint32 headerOffset, CdxLayout layout, bool descending)
    : file_(file), header_(headerOffset), layout_(layout), descending_(descending) {
    // Registers the tree with the file so its pending pages can be written or dropped with the
    // file's other blocks; the destructor detaches it again.
    file_.attach(this);
}

CdxTree::~CdxTree() {
    // A destructor must not throw, so a failure of the final write is only logged, and detaching
    // still happens.
    try {
        writePending();
    } catch (const Error& e) {
        qWarning("%s", qPrintable(e.message()));
    }
    file_.detach(this);
}

void CdxTree::writePending() {
    // Each queued node is encoded once, however many changes it took; clearing the flag lets a
    // later change queue it again.
    for (const auto& [offset, kept] : changed_) {
        writePage(offset, kept->node);
        kept->changed = false;
    }
    changed_.clear();
}

void CdxTree::dropPending() {
    // Both are cleared together because changed_ holds pointers into kept_, which would dangle if
    // only kept_ were emptied.
    kept_.clear();
    changed_.clear();
}

// The root's offset is the first four bytes, little-endian, of the tag's header block.
quint32 CdxTree::root() { return readLe32(reinterpret_cast<const uchar*>(file_.read(header_, 1024).constData())); }

void CdxTree::setRoot(quint32 offset) {
    // The whole block is read and written back so that its other bytes stay as they were.
    QByteArray header = file_.read(header_, 1024);
    writeLe32(reinterpret_cast<uchar*>(header.data()), offset);
    file_.write(header_, header);
}

CdxNode CdxTree::decode(quint32 offset) {
    // A valid node offset is a multiple of the page size and never the none marker; anything else
    // is a broken link, reported before any read.
    if (offset == kCdxNone || offset % kCdxPageSize != 0) {
        throw Error(QStringLiteral("Índice %1 corrompido: nó na posição %2.").arg(file_.path()).arg(offset));
    }
    try {
        return layout_.decode(file_.read(offset, kCdxPageSize));
    } catch (const Error& e) {
        throw Error(QStringLiteral("Índice %1 corrompido: %2 na posição %3.").arg(file_.path(), e.message()).arg(offset));
    }
}

CdxTree::Kept& CdxTree::keep(quint32 offset) {
    // A page is decoded at most once while its node is kept; later visits reuse the same object,
    // including its unwritten changes.
    if (const auto it = kept_.find(offset); it != kept_.end()) return it->second;
    return kept_.emplace(offset, Kept{decode(offset)}).first->second;
}

CdxNode& CdxTree::keepNew(quint32 offset, CdxNode node) {
    // A page reused from the free list may still be kept from before. emplace would keep that old
    // node instead of the new one, and drop also removes its stale place in changed_.
    drop(offset);
    Kept& kept = kept_.emplace(offset, Kept{std::move(node)}).first->second;
    markChanged(offset, kept);
    return kept.node;
}

void CdxTree::markChanged(quint32 offset, Kept& kept) {
    // The flag stops a node from being queued twice, so writePending encodes each page once.
    if (kept.changed) return;
    kept.changed = true;
    changed_.emplace_back(offset, &kept);
}

void CdxTree::drop(quint32 offset) {
    const auto it = kept_.find(offset);
    if (it == kept_.end()) return;
    // The queue holds a pointer to the entry about to be erased, so that pointer must leave
    // changed_ first.
    if (it->second.changed) std::erase_if(changed_, [&](const auto& item) { return item.first == offset; });
    kept_.erase(it);
}

void CdxTree::writePage(quint32 offset, const CdxNode& node) {
    // A node that outgrew its page is reported with its offset rather than encoded.
    if (!layout_.fits(node)) {
        throw Error(QStringLiteral("Índice %1: nó na posição %2 não coube na página.").arg(file_.path()).arg(offset));
    }
    layout_.encode(node, file_.overwrite(offset, kCdxPageSize));
}

void CdxTree::store(quint32 offset, const CdxNode& node) {
    // A kept copy would be stale once the page is written directly, so it is forgotten first.
    drop(offset);
    writePage(offset, node);
}

namespace {

// The first entry of `node` for which `goesHere(key, recno)` holds, or the node's size when none does: the
// entries are in the tag's order, so it is found by halving.
template <typename GoesHere>
size_t firstReaching(const CdxNode& node, const GoesHere& goesHere) {
    // goesHere must be false for a first run of entries and true for the rest. Example: false,
    // false, true, true gives middle 2 (true, high 2), then middle 1 (false, low 2), so the answer
    // is 2.
    size_t low = 0;
    size_t high = node.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (goesHere(node.key(middle), node.recno(middle))) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

}  // namespace

template <typename GoesHere>
CdxTree::Path CdxTree::descend(const GoesHere& goesHere) {
    // The cache is only trimmed when nothing is pending, because changed_ points into kept_.
    if (kept_.size() > kMaxKeptNodes && changed_.empty()) kept_.clear();
    Path path;
    quint32 offset = root();
    for (;;) {
        // Path holds 64 steps; reaching that depth without a leaf means the links loop.
        if (path.full()) throw Error(QStringLiteral("Índice %1 corrompido: ciclo entre nós.").arg(file_.path()));
        Kept& kept = keep(offset);
        const CdxNode& here = kept.node;
        // An empty interior node has no child to follow, so the descent stops there as it would at
        // a leaf.
        if (here.isLeaf() || here.empty()) {
            path.push_back({offset, &kept, -1});
            return path;
        }
        // Each interior entry is its child's last entry, so the first entry at or after the target
        // names the child that holds it. When every entry comes before the target, the last child
        // is taken. Example: entries "B" and "D" with target "E": firstReaching gives 2, which is
        // clamped to 1, the rightmost child.
        const int child = int(qMin(firstReaching(here, goesHere), here.size() - 1));
        path.push_back({offset, &kept, child});
        offset = here.children[size_t(child)];
    }
}

void CdxTree::insert(const IndexEntry& entry) {
    // Record numbers are compared as well as keys, so equal keys are placed in record order.
    const auto atOrAfter = [&](QByteArrayView key, quint32 recno) {
        return compareEntries(key, recno, entry, descending_) >= 0;
    };
    Path path = descend(atOrAfter);
    CdxNode& leaf = path.back().node();
    layout_.insertIntoLeaf(leaf, firstReaching(leaf, atOrAfter), entry);
    commit(path, int(path.size()) - 1);
}

bool CdxTree::remove(const IndexEntry& entry) {
    Path path = descend([&](QByteArrayView key, quint32 recno) { return compareEntries(key, recno, entry, descending_) >= 0; });
    CdxNode& leaf = path.back().node();
    // The descent picks the only leaf the entry can be in. This scan needs an exact key and record
    // match; without one it answers false and changes nothing.
    for (size_t at = 0; at < leaf.size(); ++at) {
        if (leaf.holds(at, entry.key, entry.recno)) {
            layout_.eraseFromLeaf(leaf, at);
            commit(path, int(path.size()) - 1);
            return true;
        }
    }
    return false;
}

// Takes the change of the node at `level` of the path: splits it when full, drops it when empty, and
// carries a change of its last entry up to the parent.
void CdxTree::commit(Path& path, int level) {
    const Step& step = path[size_t(level)];
    CdxNode& here = step.node();
    // An emptied node below the root leaves its level and its parent.
    if (level > 0 && here.empty()) {
        dropChild(path, level);
        return;
    }
    // An emptied root becomes an empty root leaf, so the tree keeps a valid root even after an
    // interior root loses every child.
    if (level == 0 && here.empty()) {
        here = layout_.emptyNode();
        here.attributes = CdxNode::Root | CdxNode::Leaf;
    }
    if (!layout_.fits(here)) {
        split(path, level);
        return;
    }
    markChanged(step.offset, *step.kept);
    // The root has no parent entry to keep in step.
    if (level == 0) return;
    const Step& parent = path[size_t(level - 1)];
    const size_t last = here.size() - 1;
    // The parent's entry for this child must equal the child's last entry. Only when it differs
    // does the change climb further, so most inserts stop at the leaf.
    if (!parent.node().holds(size_t(parent.child), here.key(last), here.recno(last))) {
        parent.node().replace(size_t(parent.child), here.key(last), here.recno(last));
        commit(path, level - 1);
    }
}

void CdxTree::split(Path& path, int level) {
    const Step& step = path[size_t(level)];
    CdxNode& left = step.node();
    const bool leaf = left.isLeaf();
    // Example: 9 entries leave 4 in the left node and move 5 to the right one.
    const size_t half = left.size() / 2;
    const quint32 rightOffset = newNode();
    CdxNode& right = keepNew(rightOffset, layout_.emptyNode());
    right.attributes = leaf ? CdxNode::Leaf : CdxNode::Interior;
    left.moveTail(half, right);
    if (!leaf) {
        // Children are split at the same point as the entries, so each entry stays paired with its
        // child.
        right.children.assign(left.children.begin() + qsizetype(half), left.children.end());
        left.children.resize(half);
    }
    // Copying the attributes clears the Root flag from a root that is split.
    left.attributes = right.attributes;
    // The left node's packing no longer matches its entries after it loses its tail.
    left.forgetPacking();
    // The new node goes between the left node and its old right neighbour, whose left link is
    // changed to point at it.
    right.left = step.offset;
    right.right = left.right;
    if (left.right != kCdxNone) relink(left.right, true, rightOffset);
    left.right = rightOffset;
    // Only one split is tried, so halves that still do not fit are an error.
    if (!layout_.fits(left) || !layout_.fits(right)) {
        throw Error(QStringLiteral("Índice %1: nó na posição %2 não coube na página.").arg(file_.path()).arg(step.offset));
    }
    markChanged(step.offset, *step.kept);
    // Splitting the root makes a new interior root over the two halves. setRoot writes the header
    // at once, while the nodes wait for the flush.
    if (level == 0) {
        const quint32 topOffset = newNode();
        CdxNode& top = keepNew(topOffset, layout_.emptyNode());
        top.attributes = CdxNode::Root;
        top.append(left.key(left.size() - 1), left.recno(left.size() - 1));
        top.append(right.key(right.size() - 1), right.recno(right.size() - 1));
        top.children = {step.offset, rightOffset};
        setRoot(topOffset);
        return;
    }
    const Step& parent = path[size_t(level - 1)];
    const auto at = size_t(parent.child);
    CdxNode& above = parent.node();
    // The parent's entry for the left node becomes its new last entry, and the right node is
    // inserted just after it. commit on the parent may split that parent in turn.
    above.replace(at, left.key(left.size() - 1), left.recno(left.size() - 1));
    above.insert(at + 1, right.key(right.size() - 1), right.recno(right.size() - 1));
    above.children.insert(above.children.begin() + qsizetype(at) + 1, rightOffset);
    commit(path, level - 1);
}

// Takes an emptied node out of its level and gives its page to the free list.
void CdxTree::dropChild(Path& path, int level) {
    const Step& step = path[size_t(level)];
    const quint32 left = step.node().left;
    const quint32 right = step.node().right;
    // The emptied node's neighbours are linked past it.
    if (left != kCdxNone) relink(left, false, right);
    if (right != kCdxNone) relink(right, true, left);
    // freeNode forgets any kept copy and writes the freed page at once.
    freeNode(step.offset);
    const Step& parent = path[size_t(level - 1)];
    // The entry and the child pointer are erased together so they stay paired; commit may then
    // drop the parent too if it is now empty.
    parent.node().erase(size_t(parent.child));
    parent.node().children.erase(parent.node().children.begin() + parent.child);
    commit(path, level - 1);
}

void CdxTree::relink(quint32 offset, bool leftSide, quint32 to) {
    Kept& neighbour = keep(offset);
    (leftSide ? neighbour.node.left : neighbour.node.right) = to;
    markChanged(offset, neighbour);
}

namespace {
constexpr quint32 kFreeListAt = 4;  // in the file's header, at offset 0
}  // namespace

quint32 CdxTree::newNode() {
    QByteArray header = file_.read(0, 1024);
    auto* h = reinterpret_cast<uchar*>(header.data());
    const quint32 head = readLe32(h + kFreeListAt);
    // A head that is none, zero or not page-aligned counts as an empty list, and the file grows by
    // one page.
    if (head == kCdxNone || head == 0 || head % kCdxPageSize != 0) return file_.allocate(kCdxPageSize);
    // A free page names the next free page in its first four bytes.
    const quint32 next = readLe32(reinterpret_cast<const uchar*>(file_.read(head, kCdxPageSize).constData()));
    writeLe32(h + kFreeListAt, next);
    file_.write(0, header);
    return head;
}

void CdxTree::freeNode(quint32 offset) {
    drop(offset);
    QByteArray header = file_.read(0, 1024);
    auto* h = reinterpret_cast<uchar*>(header.data());
    // The freed page is zeroed except for its link to the old head; it is written before the
    // header points at it.
    QByteArray page(kCdxPageSize, '\0');
    writeLe32(reinterpret_cast<uchar*>(page.data()), readLe32(h + kFreeListAt));
    file_.write(offset, page);
    writeLe32(h + kFreeListAt, offset);
    file_.write(0, header);
}

void CdxTree::visitFrom(quint32 leaf, size_t index, const std::function<bool(const IndexEntry&)>& visit) {
    int guard = 0;
    IndexEntry current;
    while (leaf != kCdxNone) {
        // A long walk decodes the leaves it does not find kept without keeping them.
        const auto kept = kept_.find(leaf);
        // Leaves that are not kept are decoded into a local copy and discarded, so a long walk
        // does not grow the cache; kept leaves are read as held, unwritten changes included.
        const CdxNode decoded = kept == kept_.end() ? decode(leaf) : CdxNode{};
        const CdxNode& here = kept == kept_.end() ? decoded : kept->second.node;
        for (size_t i = index; i < here.size(); ++i) {
            current.key = here.key(i).toByteArray();
            current.recno = here.recno(i);
            if (!visit(current)) return;
        }
        leaf = here.right;
        // The starting index applies only to the first leaf; each leaf after it is read from its
        // start.
        index = 0;
        // More than 2^24 leaves in one walk is taken as a loop in the right links.
        if (++guard > 1 << 24) throw Error(QStringLiteral("Índice %1 corrompido: ciclo entre folhas.").arg(file_.path()));
    }
}

void CdxTree::walk(const std::function<bool(const IndexEntry&)>& visit) {
    // A test that always holds selects the first child at every level, which leads to the leftmost
    // leaf.
    Path path = descend([](QByteArrayView, quint32) { return true; });
    visitFrom(path.back().offset, 0, visit);
}

void CdxTree::scanFrom(QByteArrayView probe, const std::function<bool(const IndexEntry&)>& visit) {
    // reaches compares only the probe's length of each key and ignores record numbers. Example: in
    // ascending order, probe "AB" over "AA", "ABX", "AC" gives false, true, true, so the scan
    // starts at "ABX".
    const auto goesHere = [&](QByteArrayView key, quint32) { return reaches(key, probe, descending_); };
    Path path = descend(goesHere);
    // When no entry of the leaf reaches the probe, the index equals the leaf's size and the walk
    // goes straight on to the right neighbour.
    visitFrom(path.back().offset, firstReaching(path.back().node(), goesHere), visit);
}

void CdxTree::reset() {
    CdxNode node = layout_.emptyNode();
    node.attributes = CdxNode::Root | CdxNode::Leaf;
    const quint32 offset = newNode();
    store(offset, node);
    setRoot(offset);
}

void CdxTree::build(const IndexEntries& sorted) {
    if (sorted.empty()) {
        reset();
        return;
    }
    // Leaves are filled in order: when the sizer refuses an entry, a fresh leaf starts with it.
    std::vector<CdxNode> level(1, layout_.emptyNode());
    CdxLeafSizer sizer(layout_);
    for (const IndexEntry& e : sorted) {
        if (!sizer.add(e)) {
            level.push_back(layout_.emptyNode());
            sizer.clear();
            sizer.add(e);
        }
        level.back().append(e.key, e.recno);
    }
    // Example: with key length 10 the capacity is (512-12)/18 = 27, so 60 leaves need 3 parents
    // (27, 27 and 6), and those 3 need one root.
    const size_t capacity = size_t(layout_.interiorCapacity());
    for (;;) {
        std::vector<quint32> offsets(level.size());
        // All offsets of a level are taken before any node is written, so each node can link to
        // both neighbours.
        for (quint32& offset : offsets) offset = newNode();
        for (size_t i = 0; i < level.size(); ++i) {
            level[i].left = i ? offsets[i - 1] : kCdxNone;
            level[i].right = i + 1 < level.size() ? offsets[i + 1] : kCdxNone;
        }
        if (level.size() == 1) {
            level[0].attributes |= CdxNode::Root;
            store(offsets[0], level[0]);
            setRoot(offsets[0]);
            return;
        }
        std::vector<CdxNode> parents;
        for (size_t i = 0; i < level.size(); ++i) {
            store(offsets[i], level[i]);
            // Every capacity-th child starts a new parent, and each parent entry is its child's
            // last entry.
            if (i % capacity == 0) parents.emplace_back(layout_.keyLength).attributes = CdxNode::Interior;
            const CdxNode& child = level[i];
            parents.back().append(child.key(child.size() - 1), child.recno(child.size() - 1));
            parents.back().children.push_back(offsets[i]);
        }
        level = std::move(parents);
    }
}

}  // namespace kq::dbf::index
