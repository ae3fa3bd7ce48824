#pragma once

#include "dfe/NfeDocument.h"

#include <QByteArray>
#include <QString>

namespace kq::dfe {

// Loads the XML text of an NF-e or NFC-e: root `NFe` (the document alone) or `nfeProc` (the document with
// its authorisation protocol), with or without the portal's namespace, any layout version. Throws
// kq::Error naming `fileName` when the text is not well-formed XML or not such a document. The parser
// neither loads external entities nor touches the network.
NfeFile loadNfeXml(const QByteArray& content, const QString& fileName);

}  // namespace kq::dfe
