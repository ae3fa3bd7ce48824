/*
 * Builds the parts shared by the XML tool windows: a frameless dialog with a bold title panel at
 * the head of a vertical column, labelled fields, the "IMPORTAR"/"FECHAR" button pair and a
 * progress row of bar and "done / total" label. Each helper adds its widgets to the column it is
 * given and returns what the caller needs later. addProgress leaves the row hidden;
 * Progress::start shows it, while step only updates it. centre places a window on the primary
 * screen.
 */
#include "xml/fXmlToolLayout.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kq::xml::layout {

QVBoxLayout* frame(QDialog& window, const QString& title) {
    // The frameless window draws no title bar, so pnlTitulo shows the title inside the window.
    window.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    window.setWindowTitle(title);
    auto* column = new QVBoxLayout(&window);
    auto* pnlTitulo = new QLabel(title, &window);
    pnlTitulo->setObjectName(QStringLiteral("pnlTitulo"));
    QFont font = pnlTitulo->font();
    font.setBold(true);
    font.setPointSize(13);
    pnlTitulo->setFont(font);
    pnlTitulo->setAlignment(Qt::AlignCenter);
    pnlTitulo->setFrameShape(QFrame::Panel);
    pnlTitulo->setMinimumHeight(36);
    column->addWidget(pnlTitulo);
    return column;
}

void addLabelled(QVBoxLayout* column, const QString& caption, QWidget* field) {
    // The label takes the field's parent widget and becomes the field's buddy; it sits directly
    // above the field in the column.
    auto* label = new QLabel(caption, field->parentWidget());
    label->setBuddy(field);
    column->addWidget(label);
    column->addWidget(field);
}

namespace {

QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Without auto-default, no button becomes the dialog's default, so Enter in a field presses
    // neither button.
    b->setAutoDefault(false);
    b->setMinimumHeight(32);
    return b;
}

}  // namespace

RunButtons addRunButtons(QVBoxLayout* column, QWidget* parent) {
    auto* row = new QHBoxLayout;
    const RunButtons buttons{button("btGerar", QStringLiteral("IMPORTAR"), parent),
                             button("btClose", QStringLiteral("FECHAR"), parent)};
    row->addWidget(buttons.run);
    row->addWidget(buttons.close);
    column->addLayout(row);
    return buttons;
}

Progress addProgress(QVBoxLayout* column, QWidget* parent) {
    Progress progress;
    progress.panel = new QWidget(parent);
    auto* row = new QHBoxLayout(progress.panel);
    row->setContentsMargins(0, 0, 0, 0);
    progress.bar = new QProgressBar(progress.panel);
    progress.bar->setObjectName(QStringLiteral("pbProgresso"));
    progress.count = new QLabel(progress.panel);
    progress.count->setObjectName(QStringLiteral("lbProgresso"));
    row->addWidget(progress.bar, 1);
    row->addWidget(progress.count);
    // Hidden until Progress::start.
    progress.panel->hide();
    column->addWidget(progress.panel);
    return progress;
}

void Progress::start(int total) {
    panel->show();
    step(0, total);
}

void Progress::step(int done, int total) {
    // qMax keeps the range non-empty: a total of 0 gives the range 0..1 rather than 0..0, which
    // QProgressBar would show as a busy bar.
    bar->setRange(0, qMax(total, 1));
    bar->setValue(done);
    // For example, done 3 of total 40 shows "3 / 40".
    count->setText(QStringLiteral("%1 / %2").arg(done).arg(total));
}

void centre(QWidget& window) {
    // Moves the window so that its centre meets the centre of the screen's available area; without
    // a primary screen the window stays where it is.
    if (QScreen* screen = QGuiApplication::primaryScreen()) window.move(screen->availableGeometry().center() - window.rect().center());
}

}  // namespace kq::xml::layout
