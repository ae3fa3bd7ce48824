#pragma once

#include "dfe/NfeDocument.h"
#include "xml/DocumentTree.h"
#include "xml/ReaderVariant.h"

namespace kq::xml {

// The tree of one document: a root node with its `Id`, the protocol, the groups the XML tools know and
// their leaves ("label=value"). Throws kq::Error naming the element when a value does not fit its form.
TreeNode buildDocumentTree(const dfe::NfeDocument& document, ReaderVariant variant);

}  // namespace kq::xml
