/*
 * Keeps the B-tree of one Clipper index inside a PageFile. The header block at offset 0 holds the
 * root page offset at byte 4 and the head of the unused-page list at byte 8, and both are read
 * afresh on each use. insert descends recursively and passes splits back up. remove replaces an
 * entry found in an inner page with its predecessor and refills any page left under half full.
 * build lays out a new tree bottom-up, and scan walks pages in key order from an optional start
 * key. Pages go only through load and store, so changes reach the disk when the PageFile is
 * flushed.
 */
#include "dbf/index/NtxTree.h"

#include "base/Error.h"
#include "dbf/Bytes.h"

#include <algorithm>

namespace kq::dbf::index {

NtxTree::NtxTree(PageFile& file, NtxLayout layout, bool descending)
    : file_(file), layout_(layout), descending_(descending) {}

quint32 NtxTree::root() { return readLe32(reinterpret_cast<const uchar*>(file_.read(0, kNtxPageSize).constData()) + 4); }

void NtxTree::setRoot(quint32 offset) {
    QByteArray header = file_.read(0, kNtxPageSize);
    writeLe32(reinterpret_cast<uchar*>(header.data()) + 4, offset);
    file_.write(0, header);
}

NtxPage NtxTree::load(quint32 offset) {
    // Offset 0 is the header and every page sits on a 1024-byte boundary, so any other offset is a
    // corrupt link and throws.
    if (offset == 0 || offset % kNtxPageSize != 0) {
        throw Error(QStringLiteral("Índice %1 corrompido: página na posição %2.").arg(file_.path()).arg(offset));
    }
    return layout_.decode(file_.read(offset, kNtxPageSize));
}

void NtxTree::store(quint32 offset, const NtxPage& page) { file_.write(offset, layout_.encode(page)); }

// Index of the first entry of the page that comes after `entry`.
size_t NtxTree::position(const NtxPage& page, const IndexEntry& entry) const {
    // upper_bound places a new entry after any entries that compare equal to it, and also picks
    // the child that insertInto descends into.
    const auto it = std::upper_bound(page.entries.begin(), page.entries.end(), entry, [&](const IndexEntry& a, const IndexEntry& b) {
        return compareEntries(a, b, descending_) < 0;
    });
    return size_t(it - page.entries.begin());
}

void NtxTree::insert(const IndexEntry& entry) {
    const quint32 top = root();
    const auto split = insertInto(top, entry);
    if (!split) return;
    // The root itself split: a new root holding the middle entry takes the old root as its left
    // child and the new page as its right child, so the tree grows by one level.
    NtxPage page;
    page.entries = {split->middle};
    page.children = {top, split->right};
    const quint32 offset = newPage();
    store(offset, page);
    setRoot(offset);
}

std::optional<NtxTree::Split> NtxTree::insertInto(quint32 offset, const IndexEntry& entry) {
    NtxPage page = load(offset);
    const size_t at = position(page, entry);
    if (page.isLeaf()) {
        page.entries.insert(page.entries.begin() + qsizetype(at), entry);
        // Leaf children are all zero, and one more zero keeps children at entries + 1.
        page.children.push_back(0);
    } else {
        const auto split = insertInto(page.children[at], entry);
        // A child that did not split leaves this page unchanged.
        if (!split) return std::nullopt;
        page.entries.insert(page.entries.begin() + qsizetype(at), split->middle);
        page.children.insert(page.children.begin() + qsizetype(at) + 1, split->right);
    }
    if (int(page.entries.size()) <= layout_.maxItems) {
        store(offset, page);
        return std::nullopt;
    }
    // A page overflows only at maxItems + 1 entries. Example with maxItems 4: five entries give
    // middle 2. Entries 0 and 1 stay at this offset and entry 2 goes up. Entries 3 and 4, with
    // children 3 to 5, move to a new right page.
    const size_t middle = page.entries.size() / 2;
    NtxPage right;
    right.entries.assign(page.entries.begin() + qsizetype(middle) + 1, page.entries.end());
    right.children.assign(page.children.begin() + qsizetype(middle) + 1, page.children.end());
    const IndexEntry up = page.entries[middle];
    page.entries.resize(middle);
    page.children.resize(middle + 1);
    const quint32 rightOffset = newPage();
    store(offset, page);
    store(rightOffset, right);
    return Split{up, rightOffset};
}

// Returns false when the entry is not in the tree. If a merge emptied an inner root, its only
// child becomes the root and the old page joins the unused list. An emptied leaf root stays as an
// empty page.
bool NtxTree::remove(const IndexEntry& entry) {
    const quint32 top = root();
    if (!removeFrom(top, entry)) return false;
    const NtxPage page = load(top);
    if (page.entries.empty() && !page.isLeaf()) {
        setRoot(page.children[0]);
        freePage(top);
    }
    return true;
}

bool NtxTree::removeFrom(quint32 offset, const IndexEntry& entry) {
    NtxPage page = load(offset);
    // lower_bound finds the first entry not ordered before the target, and only an exactly equal
    // entry counts as found. Otherwise the search goes into the child just before that position.
    const auto it = std::lower_bound(page.entries.begin(), page.entries.end(), entry, [&](const IndexEntry& a, const IndexEntry& b) {
        return compareEntries(a, b, descending_) < 0;
    });
    const size_t at = size_t(it - page.entries.begin());
    const bool here = it != page.entries.end() && *it == entry;
    if (page.isLeaf()) {
        if (!here) return false;
        page.entries.erase(it);
        page.children.pop_back();
        store(offset, page);
        return true;
    }
    if (here) {
        page.entries[at] = removeLast(page.children[at]);  // the entry just before it takes its place
    } else if (!removeFrom(page.children[at], entry)) {
        return false;
    }
    // Either path may leave child `at` under half full, so it is refilled before this page is
    // stored with its changed separators.
    refill(page, at);
    store(offset, page);
    return true;
}

// Takes the last entry out of the subtree at `offset`, keeping its pages at least half full.
IndexEntry NtxTree::removeLast(quint32 offset) {
    // The subtree must hold at least one entry. The walk follows the rightmost child at each level
    // down to a leaf.
    NtxPage page = load(offset);
    IndexEntry last;
    if (page.isLeaf()) {
        last = page.entries.back();
        page.entries.pop_back();
        page.children.pop_back();
    } else {
        const size_t child = page.entries.size();
        last = removeLast(page.children[child]);
        refill(page, child);
    }
    store(offset, page);
    return last;
}

// Brings child `child` of `parent` back to half a page by borrowing from a neighbour or merging with it.
void NtxTree::refill(NtxPage& parent, size_t child) {
    const quint32 childOffset = parent.children[child];
    NtxPage page = load(childOffset);
    const size_t half = size_t(layout_.halfPage());
    if (page.entries.size() >= half) return;
    if (child > 0) {
        NtxPage left = load(parent.children[child - 1]);
        // Borrowing from the left rotates entries right. The separator comes down to the child's
        // front, the left page's last entry goes up, and the left page's last child moves over
        // with it.
        if (left.entries.size() > half) {
            page.entries.insert(page.entries.begin(), parent.entries[child - 1]);
            page.children.insert(page.children.begin(), left.children.back());
            parent.entries[child - 1] = left.entries.back();
            left.entries.pop_back();
            left.children.pop_back();
            store(parent.children[child - 1], left);
            store(childOffset, page);
            return;
        }
    }
    if (child + 1 < parent.children.size()) {
        NtxPage right = load(parent.children[child + 1]);
        // Mirrors the left case: the right page gives up its first entry and its first child.
        if (right.entries.size() > half) {
            page.entries.push_back(parent.entries[child]);
            page.children.push_back(right.children.front());
            parent.entries[child] = right.entries.front();
            right.entries.erase(right.entries.begin());
            right.children.erase(right.children.begin());
            store(parent.children[child + 1], right);
            store(childOffset, page);
            return;
        }
    }
    // Merge with a neighbour: left part, separator, right part in the left page; the right page is freed.
    const size_t l = child > 0 ? child - 1 : child;
    // A lone child has no neighbour to merge with, so the page stays short.
    if (l + 1 >= parent.children.size()) return;
    NtxPage left = load(parent.children[l]);
    const quint32 rightOffset = parent.children[l + 1];
    const NtxPage right = load(rightOffset);
    left.entries.push_back(parent.entries[l]);
    // The merge always fits. The short page has fewer than half, the neighbour has at most half,
    // and with the separator the total is at most maxItems, e.g. 23 + 1 + 24 = 48.
    left.entries.insert(left.entries.end(), right.entries.begin(), right.entries.end());
    left.children.insert(left.children.end(), right.children.begin(), right.children.end());
    parent.entries.erase(parent.entries.begin() + qsizetype(l));
    parent.children.erase(parent.children.begin() + qsizetype(l) + 1);
    // After the erase, index l still names the left page, which now holds the merged result.
    store(parent.children[l], left);
    freePage(rightOffset);
}

namespace {
constexpr int kUnusedListAt = 8;  // in the header
}  // namespace

quint32 NtxTree::newPage() {
    QByteArray header = file_.read(0, kNtxPageSize);
    auto* h = reinterpret_cast<uchar*>(header.data());
    const quint32 head = readLe32(h + kUnusedListAt);
    // A zero or misaligned head leaves no page to reuse, so the file grows. Otherwise the head is
    // taken, and the next offset is read from its first child.
    if (head == 0 || head % kNtxPageSize != 0) return file_.allocate(kNtxPageSize);
    writeLe32(h + kUnusedListAt, load(head).children.front());
    file_.write(0, header);
    return head;
}

void NtxTree::freePage(quint32 offset) {
    QByteArray header = file_.read(0, kNtxPageSize);
    auto* h = reinterpret_cast<uchar*>(header.data());
    // The freed page is rewritten empty, with the old head as its only child, and it becomes the
    // new head.
    store(offset, NtxPage{{}, {readLe32(h + kUnusedListAt)}});
    writeLe32(h + kUnusedListAt, offset);
    file_.write(0, header);
}

void NtxTree::build(const IndexEntries& sorted) {
    IndexEntries entries = sorted;
    // All-zero children make every page of the first level a leaf.
    std::vector<quint32> children(entries.size() + 1, 0);
    const size_t capacity = size_t(layout_.maxItems);
    for (;;) {
        const size_t count = entries.size();
        if (count <= capacity) {
            // Even zero entries produce one page, an empty leaf, as the root.
            const quint32 offset = newPage();
            store(offset, NtxPage{std::move(entries), std::move(children)});
            setRoot(offset);
            return;
        }
        // Pages so that each holds at most `capacity` entries, one entry between neighbours going up.
        const size_t pages = (count + 1 + capacity) / (capacity + 1);
        IndexEntries up;
        std::vector<quint32> upChildren;
        size_t at = 0;
        for (size_t i = 0; i < pages; ++i) {
            const size_t take = (count - at - (pages - 1 - i)) / (pages - i);
            NtxPage page;
            page.entries.assign(entries.begin() + qsizetype(at), entries.begin() + qsizetype(at + take));
            page.children.assign(children.begin() + qsizetype(at), children.begin() + qsizetype(at + take + 1));
            const quint32 offset = newPage();
            store(offset, page);
            upChildren.push_back(offset);
            at += take;
            if (i + 1 < pages) up.push_back(entries[at++]);
        }
        entries = std::move(up);
        children = std::move(upChildren);
    }
}

bool NtxTree::scan(quint32 offset, QByteArrayView probe, bool bounded,
                   const std::function<bool(const IndexEntry&)>& visit, int depth) {
    // A depth past 64 is treated as pages linking in a cycle, so the scan throws instead of
    // recursing without end.
    if (depth > 64) throw Error(QStringLiteral("Índice %1 corrompido: ciclo entre páginas.").arg(file_.path()));
    const NtxPage page = load(offset);
    size_t first = 0;
    // A bounded scan skips entries until reaches() accepts one. Only the child just before that
    // entry is scanned bounded; the later children are scanned in full.
    if (bounded) {
        while (first < page.entries.size() && !reaches(page.entries[first].key, probe, descending_)) ++first;
    }
    for (size_t i = first; i <= page.entries.size(); ++i) {
        // Child i comes before entry i, which gives key order. A visit that returns false stops
        // the whole scan through the false return values.
        if (!page.isLeaf() && !scan(page.children[i], probe, bounded && i == first, visit, depth + 1)) return false;
        if (i < page.entries.size() && !visit(page.entries[i])) return false;
    }
    return true;
}

// Visits every entry in key order, and the result of scan is dropped.
void NtxTree::walk(const std::function<bool(const IndexEntry&)>& visit) { scan(root(), {}, false, visit, 0); }

void NtxTree::scanFrom(QByteArrayView probe, const std::function<bool(const IndexEntry&)>& visit) {
    scan(root(), probe, true, visit, 0);
}

}  // namespace kq::dbf::index
