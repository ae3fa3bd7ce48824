#pragma once

#include "fiscal/DfeStatusWindow.h"

namespace kq::fiscal {

// The CT-e window's progress window.
class TfrmStatusCTe : public DfeStatusWindow {
    Q_OBJECT
public:
    explicit TfrmStatusCTe(QWidget* owner);
};

}  // namespace kq::fiscal
