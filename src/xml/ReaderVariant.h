#pragma once

namespace kq::xml {

// The import window reads everything; the verification window reads no items or payments and numbers an
// NFC-e by the numeric code inside its key (`ide/cNF`), an NF-e by `ide/nNF`.
enum class ReaderVariant { Import, Verification };

}  // namespace kq::xml
