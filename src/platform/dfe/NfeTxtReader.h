#pragma once

#include "dfe/NfeDocument.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace kq::dfe {

// Reads a file of the NF-e TXT layout ("NOTAFISCAL|count|" followed by one "A|version|Id|" block a
// document, layouts 3.10 and 4.00) into the same element tree an XML file gives. Answers nothing when the
// text is not in that layout; throws kq::Error naming `fileName` when it starts as one but holds no
// readable document.
std::optional<NfeFile> readNfeTxt(const QByteArray& content, const QString& fileName);

}  // namespace kq::dfe
