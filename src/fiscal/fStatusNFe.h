#pragma once

#include "fiscal/fStatusDfe.h"

namespace kq::fiscal {

// The correction letter's progress window.
class TfrmStatusNFe : public TfrmStatusDfe {
    Q_OBJECT
public:
    explicit TfrmStatusNFe(QWidget* owner);
};

}  // namespace kq::fiscal
