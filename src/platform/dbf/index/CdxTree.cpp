#include "dbf/index/CdxTree.h"

#include "base/Error.h"
#include "dbf/Bytes.h"

#include <algorithm>

namespace kq::dbf::index {

CdxTree::CdxTree(PageFile& file, quint32 headerOffset, CdxLayout layout, bool descending)
    : file_(file), header_(headerOffset), layout_(layout), descending_(descending) {}

quint32 CdxTree::root() { return readLe32(reinterpret_cast<const uchar*>(file_.read(header_, 1024).constData())); }

void CdxTree::setRoot(quint32 offset) {
    QByteArray header = file_.read(header_, 1024);
    writeLe32(reinterpret_cast<uchar*>(header.data()), offset);
    file_.write(header_, header);
}

CdxNode CdxTree::load(quint32 offset) {
    if (offset == kCdxNone || offset % kCdxPageSize != 0) {
        throw Error(QStringLiteral("Índice %1 corrompido: nó na posição %2.").arg(file_.path()).arg(offset));
    }
    return layout_.decode(file_.read(offset, kCdxPageSize));
}

void CdxTree::store(quint32 offset, const CdxNode& node) {
    QByteArray page;
    if (!layout_.encode(node, page)) {
        throw Error(QStringLiteral("Índice %1: nó na posição %2 não coube na página.").arg(file_.path()).arg(offset));
    }
    file_.write(offset, page);
}

CdxTree::Path CdxTree::descend(const std::function<bool(const IndexEntry&)>& goesHere) {
    Path path;
    quint32 offset = root();
    for (;;) {
        CdxNode node = load(offset);
        if (node.isLeaf() || node.entries.empty()) {
            path.push_back({offset, std::move(node), -1});
            return path;
        }
        const auto it = std::find_if(node.entries.begin(), node.entries.end(), goesHere);
        const int child = it == node.entries.end() ? int(node.entries.size()) - 1 : int(it - node.entries.begin());
        const quint32 next = node.children[size_t(child)];
        path.push_back({offset, std::move(node), child});
        offset = next;
        if (path.size() > 64) throw Error(QStringLiteral("Índice %1 corrompido: ciclo entre nós.").arg(file_.path()));
    }
}

void CdxTree::insert(const IndexEntry& entry) {
    Path path = descend([&](const IndexEntry& e) { return compareEntries(e, entry, descending_) >= 0; });
    IndexEntries& entries = path.back().node.entries;
    const auto at = std::lower_bound(entries.begin(), entries.end(), entry, [&](const IndexEntry& a, const IndexEntry& b) {
        return compareEntries(a, b, descending_) < 0;
    });
    entries.insert(at, entry);
    commit(path, int(path.size()) - 1);
}

bool CdxTree::remove(const IndexEntry& entry) {
    Path path = descend([&](const IndexEntry& e) { return compareEntries(e, entry, descending_) >= 0; });
    IndexEntries& entries = path.back().node.entries;
    const auto at = std::find(entries.begin(), entries.end(), entry);
    if (at == entries.end()) return false;
    entries.erase(at);
    commit(path, int(path.size()) - 1);
    return true;
}

// Writes the node at `level` of the path after a change: splits it when full, drops it when empty, and
// carries a change of its last entry up to the parent.
void CdxTree::commit(Path& path, int level) {
    Step& step = path[size_t(level)];
    if (level > 0 && step.node.entries.empty()) {
        dropChild(path, level);
        return;
    }
    if (level == 0 && step.node.entries.empty()) {
        step.node = CdxNode{};
        step.node.attributes = CdxNode::Root | CdxNode::Leaf;
    }
    QByteArray page;
    if (!layout_.encode(step.node, page)) {
        split(path, level);
        return;
    }
    file_.write(step.offset, page);
    if (level == 0) return;
    Step& parent = path[size_t(level - 1)];
    IndexEntry& slot = parent.node.entries[size_t(parent.child)];
    if (slot != step.node.entries.back()) {
        slot = step.node.entries.back();
        commit(path, level - 1);
    }
}

void CdxTree::split(Path& path, int level) {
    Step& step = path[size_t(level)];
    CdxNode& node = step.node;
    const bool leaf = node.isLeaf();
    const size_t half = node.entries.size() / 2;
    CdxNode right;
    right.attributes = leaf ? CdxNode::Leaf : CdxNode::Interior;
    right.entries.assign(node.entries.begin() + qsizetype(half), node.entries.end());
    node.entries.resize(half);
    if (!leaf) {
        right.children.assign(node.children.begin() + qsizetype(half), node.children.end());
        node.children.resize(half);
    }
    node.attributes = right.attributes;
    const quint32 rightOffset = newNode();
    right.left = step.offset;
    right.right = node.right;
    if (node.right != kCdxNone) relink(node.right, true, rightOffset);
    node.right = rightOffset;
    store(step.offset, node);
    store(rightOffset, right);
    if (level == 0) {
        CdxNode top;
        top.attributes = CdxNode::Root;
        top.entries = {node.entries.back(), right.entries.back()};
        top.children = {step.offset, rightOffset};
        const quint32 topOffset = newNode();
        store(topOffset, top);
        setRoot(topOffset);
        return;
    }
    Step& parent = path[size_t(level - 1)];
    const auto at = size_t(parent.child);
    parent.node.entries[at] = node.entries.back();
    parent.node.entries.insert(parent.node.entries.begin() + qsizetype(at) + 1, right.entries.back());
    parent.node.children.insert(parent.node.children.begin() + qsizetype(at) + 1, rightOffset);
    commit(path, level - 1);
}

// Takes an emptied node out of its level and gives its page to the free list.
void CdxTree::dropChild(Path& path, int level) {
    const CdxNode& node = path[size_t(level)].node;
    if (node.left != kCdxNone) relink(node.left, false, node.right);
    if (node.right != kCdxNone) relink(node.right, true, node.left);
    freeNode(path[size_t(level)].offset);
    Step& parent = path[size_t(level - 1)];
    parent.node.entries.erase(parent.node.entries.begin() + parent.child);
    parent.node.children.erase(parent.node.children.begin() + parent.child);
    commit(path, level - 1);
}

void CdxTree::relink(quint32 offset, bool leftSide, quint32 to) {
    CdxNode node = load(offset);
    (leftSide ? node.left : node.right) = to;
    store(offset, node);
}

namespace {
constexpr quint32 kFreeListAt = 4;  // in the file's header, at offset 0
}  // namespace

quint32 CdxTree::newNode() {
    QByteArray header = file_.read(0, 1024);
    auto* h = reinterpret_cast<uchar*>(header.data());
    const quint32 head = readLe32(h + kFreeListAt);
    if (head == kCdxNone || head == 0 || head % kCdxPageSize != 0) return file_.allocate(kCdxPageSize);
    const quint32 next = readLe32(reinterpret_cast<const uchar*>(file_.read(head, kCdxPageSize).constData()));
    writeLe32(h + kFreeListAt, next);
    file_.write(0, header);
    return head;
}

void CdxTree::freeNode(quint32 offset) {
    QByteArray header = file_.read(0, 1024);
    auto* h = reinterpret_cast<uchar*>(header.data());
    QByteArray page(kCdxPageSize, '\0');
    writeLe32(reinterpret_cast<uchar*>(page.data()), readLe32(h + kFreeListAt));
    file_.write(offset, page);
    writeLe32(h + kFreeListAt, offset);
    file_.write(0, header);
}

void CdxTree::visitFrom(quint32 leaf, int index, const std::function<bool(const IndexEntry&)>& visit) {
    int guard = 0;
    while (leaf != kCdxNone) {
        const CdxNode node = load(leaf);
        for (size_t i = size_t(index); i < node.entries.size(); ++i) {
            if (!visit(node.entries[i])) return;
        }
        leaf = node.right;
        index = 0;
        if (++guard > 1 << 24) throw Error(QStringLiteral("Índice %1 corrompido: ciclo entre folhas.").arg(file_.path()));
    }
}

void CdxTree::walk(const std::function<bool(const IndexEntry&)>& visit) {
    Path path = descend([](const IndexEntry&) { return true; });
    visitFrom(path.back().offset, 0, visit);
}

void CdxTree::scanFrom(QByteArrayView probe, const std::function<bool(const IndexEntry&)>& visit) {
    const auto goesHere = [&](const IndexEntry& e) { return reaches(e.key, probe, descending_); };
    Path path = descend(goesHere);
    const IndexEntries& entries = path.back().node.entries;
    const auto it = std::find_if(entries.begin(), entries.end(), goesHere);
    visitFrom(path.back().offset, int(it - entries.begin()), visit);
}

void CdxTree::reset() {
    CdxNode node;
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
    std::vector<CdxNode> level(1);
    CdxLeafSizer sizer(layout_);
    for (const IndexEntry& e : sorted) {
        if (!sizer.add(e)) {
            level.emplace_back();
            sizer.clear();
            sizer.add(e);
        }
        level.back().entries.push_back(e);
    }
    const size_t capacity = size_t(layout_.interiorCapacity());
    for (;;) {
        std::vector<quint32> offsets(level.size());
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
            if (i % capacity == 0) parents.emplace_back().attributes = CdxNode::Interior;
            parents.back().entries.push_back(level[i].entries.back());
            parents.back().children.push_back(offsets[i]);
        }
        level = std::move(parents);
    }
}

}  // namespace kq::dbf::index
