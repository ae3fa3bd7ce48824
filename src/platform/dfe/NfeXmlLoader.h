#pragma once

#include "dfe/NfeDocument.h"

#include <QByteArray>
#include <QString>

namespace kq::dfe {

// Loads the XML text of an NF-e or NFC-e: root `NFe` (the document alone) or `nfeProc` (the document with
// its authorisation protocol), or an event registered for one (`procEventoNFe`, which gives no document
// and one event), with or without the portal's namespace, any layout version. Throws
// kq::Error naming `fileName` when the text is not well-formed XML or not such a document. The parser
// neither loads external entities nor touches the network.
// Plain UTF-8 files, which emitters write, are read by a fast scanner of our own (NfeXmlScanner.h); anything
// else goes through libxml2.
NfeFile loadNfeXml(const QByteArray& content, const QString& fileName);

// The element tree of any well-formed XML text, read with libxml2: the reference for the fast scanner.
// Throws kq::Error naming `fileName` when the text is not well-formed.
void readNfeXmlTree(const QByteArray& content, const QString& fileName, NfeTree& tree);

}  // namespace kq::dfe
