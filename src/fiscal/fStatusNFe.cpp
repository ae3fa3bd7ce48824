/*
 * Builds the NFe status window by handing DfeStatusWindow its caption, title and the NFe text set,
 * then setting the object name.
 */
#include "fiscal/fStatusNFe.h"

namespace kq::fiscal {

TfrmStatusNFe::TfrmStatusNFe(QWidget* owner)
    : DfeStatusWindow(QStringLiteral("Status"), QStringLiteral("Status do componente NFe"), StatusTextSet::NFe, owner) {
    setObjectName(QStringLiteral("frmStatusNFe"));
}

}  // namespace kq::fiscal
