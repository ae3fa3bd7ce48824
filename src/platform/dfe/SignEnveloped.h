#pragma once

#include "dfe/CertA1.h"

#include <QByteArray>
#include <QString>

namespace kq::dfe {

// Signs the element whose attribute Id is `id` with the enveloped XML signature of the fiscal standards:
// C14N 1.0, RSA-SHA1, SHA-1 digest, the enveloped-signature and C14N transforms, one Reference to "#id",
// the end-entity certificate in KeyInfo. The Signature element becomes the last child of the signed
// element's parent; nothing else in the document changes. Returns the signed document in UTF-8, with an
// XML declaration when the input had one. Throws kq::Error when the text is not XML, no element has
// that Id, the signed element is the root, or the certificate cannot sign.
QByteArray signEnveloped(const QByteArray& xml, const QString& id, const Certificate& certificate);

}  // namespace kq::dfe
