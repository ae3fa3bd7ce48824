#pragma once

#include "dbf/index/IndexMaintainer.h"

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace kq::dbf::index {

// The keys of candidate tags that records written and not yet in the index files will hold, and the keys
// those records give up: a record cannot take a key that another holds, in an index file or among them.
class CandidateClaims {
public:
    explicit CandidateClaims(const std::vector<std::unique_ptr<IndexMaintainer>>& maintainers)
        : maintainers_(maintainers) {}

    // Takes the keys `image` gives record `recno` (which the table file holds as `held`, empty for a new
    // record). With `check`, first refuses with kq::Error a key another record holds; the index files must
    // then be locked. Without, takes them as they are (a record put back as it was).
    void claim(quint32 recno, const QByteArray& held, const QByteArray& image, bool check);
    // The index files now hold every record written.
    void clear() { owner_.clear(); released_.clear(); byRecord_.clear(); }

private:
    struct Slot {
        size_t file;
        int tag;
        QByteArray key;
        bool operator==(const Slot&) const = default;
        bool operator<(const Slot& other) const {
            return std::tie(file, tag, key) < std::tie(other.file, other.tag, other.key);
        }
    };
    struct RecordSlots {
        std::vector<Slot> claimed, released;
    };
    std::vector<Slot> slotsOf(quint32 recno, const QByteArray& image) const;
    void refuseTaken(quint32 recno, const std::vector<Slot>& wanted);
    void drop(quint32 recno);

    const std::vector<std::unique_ptr<IndexMaintainer>>& maintainers_;
    std::map<Slot, quint32> owner_;     // key → the record written with it
    std::map<Slot, quint32> released_;  // key an index file holds → the record written without it
    std::map<quint32, RecordSlots> byRecord_;
};

}  // namespace kq::dbf::index
