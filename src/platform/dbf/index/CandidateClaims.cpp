/*
 * Keeps candidate-tag keys unique across records written to the table but not yet to the index
 * files. Each claim maps the keys a record's new image yields to that record in owner_, and the
 * keys its held image gives up to it in released_. A later writer may then take a key the index
 * files still give to a record that has dropped it. clear() forgets everything once the index
 * files have caught up.
 */
#include "dbf/index/CandidateClaims.h"

#include <algorithm>

namespace kq::dbf::index {

// One slot for each candidate key that each index maintainer yields for the image; an empty image
// yields none.
std::vector<CandidateClaims::Slot> CandidateClaims::slotsOf(quint32 recno, const QByteArray& image) const {
    std::vector<Slot> slots;
    if (image.isEmpty()) return slots;
    for (size_t file = 0; file < maintainers_.size(); ++file) {
        for (auto& [tag, key] : maintainers_[file]->candidateKeys(recno, image)) slots.push_back({file, tag, key});
    }
    return slots;
}

void CandidateClaims::refuseTaken(quint32 recno, const std::vector<Slot>& wanted) {
    for (const Slot& slot : wanted) {
        const IndexMaintainer& maintainer = *maintainers_[slot.file];
        const auto owner = owner_.find(slot);
        if (owner != owner_.end() && owner->second != recno) throw maintainer.duplicate({slot.tag, slot.key}, owner->second);
        const auto holder = maintainers_[slot.file]->holderOf(slot.tag, slot.key);
        if (!holder || *holder == recno) continue;
        const auto released = released_.find(slot);
        const bool givenUp = released != released_.end() && released->second == *holder;
        // The record the index files show holding the key blocks it, unless that record was
        // written without it.
        if (!givenUp) throw maintainer.duplicate({slot.tag, slot.key}, *holder);
    }
}

void CandidateClaims::drop(quint32 recno) {
    const auto found = byRecord_.find(recno);
    if (found == byRecord_.end()) return;
    for (const Slot& slot : found->second.claimed) {
        if (const auto it = owner_.find(slot); it != owner_.end() && it->second == recno) owner_.erase(it);
    }
    for (const Slot& slot : found->second.released) {
        if (const auto it = released_.find(slot); it != released_.end() && it->second == recno) released_.erase(it);
    }
    byRecord_.erase(found);
}

void CandidateClaims::claim(quint32 recno, const QByteArray& held, const QByteArray& image, bool check) {
    const std::vector<Slot> wanted = slotsOf(recno, image);
    // The check runs before drop, so a refusal leaves this record's earlier claims in place.
    if (check) refuseTaken(recno, wanted);
    drop(recno);
    RecordSlots& slots = byRecord_[recno];
    for (const Slot& slot : slotsOf(recno, held)) {
        if (std::find(wanted.begin(), wanted.end(), slot) != wanted.end()) continue;
        released_[slot] = recno;
        slots.released.push_back(slot);
    }
    for (const Slot& slot : wanted) {
        owner_[slot] = recno;
        slots.claimed.push_back(slot);
    }
}

}  // namespace kq::dbf::index
