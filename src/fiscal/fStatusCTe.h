#pragma once

#include "fiscal/fStatusDfe.h"

namespace kq::fiscal {

// The CT-e window's progress window.
class TfrmStatusCTe : public TfrmStatusDfe {
    Q_OBJECT
public:
    explicit TfrmStatusCTe(QWidget* owner);
};

}  // namespace kq::fiscal
