#pragma once

#include <QString>
#include <libxml/tree.h>

namespace kq::dfe {

// Initialises libxml2, xmlsec and its OpenSSL back end once per process, with Base64 values written
// on one line (the authorities refuse line breaks inside a signature).
void ensureSignLibrary();

// The first error xmlsec reported since the last call (the library's own text), then forgets it.
QString takeSignLibraryError();

// Declares every "Id" attribute below `node` as an XML ID, so that "#Id" references resolve.
void registerIds(xmlDoc* doc, xmlNode* node);

// Removes the blank text nodes below `node` (the layout text that xmlsec puts into its templates).
void removeBlankText(xmlNode* node);

}  // namespace kq::dfe
