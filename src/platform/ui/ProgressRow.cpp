/*
 * A progress bar and its done/total count in one panel, added hidden to a column until start()
 * shows it.
 */
#include "ui/ProgressRow.h"

#include "ui/Controls.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace kq::ui {

ProgressRow::ProgressRow(QBoxLayout* column, QWidget* parent)
    : panel_(new QWidget(parent)),
      bar_(named(new QProgressBar(panel_), QStringLiteral("pbProgresso"))),
      count_(named(new QLabel(panel_), QStringLiteral("lbProgresso"))) {
    auto* row = new QHBoxLayout(panel_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(bar_, 1);
    row->addWidget(count_);
    panel_->hide();
    column->addWidget(panel_);
}

void ProgressRow::start(int total) {
    panel_->show();
    step(0, total);
}

void ProgressRow::step(int done, int total) {
    // With a total of 0 the range becomes 0 to 1, so the bar stays empty instead of turning into
    // Qt's busy indicator, while the label reads 0 / 0.
    bar_->setRange(0, qMax(total, 1));
    bar_->setValue(done);
    count_->setText(QStringLiteral("%1 / %2").arg(done).arg(total));
}

void ProgressRow::hide() { panel_->hide(); }

}  // namespace kq::ui
