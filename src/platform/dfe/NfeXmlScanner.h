#pragma once

#include "dfe/NfeDocument.h"

#include <string_view>

namespace kq::dfe {

// A fast reader for the plain XML that emitters write for NF-e and NFC-e: UTF-8, no document type, no
// entities beyond the five predefined ones and character references, prefixes only on elements. It fills
// `tree` exactly as libxml2's reading does (signature left out, texts kept whole) and answers true.
// It answers false, with `tree` in an unspecified state, for anything outside that subset or not
// well-formed: the caller then reads the text with libxml2, which also gives the error message.
bool scanPlainNfeXml(std::string_view content, NfeTree& tree);

}  // namespace kq::dfe
