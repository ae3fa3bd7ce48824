#pragma once

#include "fiscal/DfeStatusWindow.h"

namespace kq::fiscal {

// The correction letter's progress window.
class TfrmStatusNFe : public DfeStatusWindow {
    Q_OBJECT
public:
    explicit TfrmStatusNFe(QWidget* owner);
};

}  // namespace kq::fiscal
