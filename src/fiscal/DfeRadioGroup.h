#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

namespace kq::fiscal {

// A titled group of radio buttons with one selected item, or none (position -1).
class DfeRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    DfeRadioGroup(const QString& title, const QStringList& items, QWidget* parent = nullptr);

    int itemIndex() const;
    // A position outside the items leaves no button selected.
    void setItemIndex(int index);
    int count() const;

Q_SIGNALS:
    void itemIndexChanged(int index);

private:
    QButtonGroup* buttons_;
};

}  // namespace kq::fiscal
