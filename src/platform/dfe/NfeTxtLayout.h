#pragma once

#include <string_view>

namespace kq::dfe::txt {

// The dialects of the NF-e TXT layout: 3.10, 4.00, and the 4.00 variant of the free emitter of the
// small-business agency, whose "A" record has two fields instead of three.
enum Dialect : unsigned { V310 = 1, V400 = 2, V400Sebrae = 4, AnyDialect = V310 | V400 | V400Sebrae };

// Where the fields of one record type go. `path` is relative to `infNFe`: each step names an element,
// taken as the latest one of that name or made when absent; a step ending in "+" always makes a new one
// (a new item, payment, volume ...). `fields` lists the record's fields in order, "@name" for an
// attribute of the target element, "-" for a field that is not kept.
struct RecordLayout {
    std::string_view tag;  // upper case
    unsigned dialects;
    std::string_view path;
    std::string_view fields;
};

// The layouts of a record tag (upper case) in a dialect that best fit a line of `fieldCount` fields: the
// one with exactly that many, otherwise the longest one (its first fields are read). Null when the
// record is not one the reader keeps.
const RecordLayout* findRecordLayout(std::string_view tag, Dialect dialect, int fieldCount);

}  // namespace kq::dfe::txt
