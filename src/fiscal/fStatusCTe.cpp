/*
 * Sets up the shared status window with the CT-e texts, its two captions and the CT-e object name.
 */
#include "fiscal/fStatusCTe.h"

namespace kq::fiscal {

TfrmStatusCTe::TfrmStatusCTe(QWidget* owner)
    : DfeStatusWindow(QStringLiteral("Status"), QStringLiteral("Status do componente"), StatusTextSet::CTe, owner) {
    setObjectName(QStringLiteral("frmStatusCTe"));
}

}  // namespace kq::fiscal
