/*
 * Builds the toolbox's shared widgets and layouts; each helper creates its control under the given
 * parent, names it through named() where a name is passed, and returns it for the caller to place.
 */
#include "ui/Controls.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QPushButton>

namespace kq::ui {

QFont boldFont(int points) {
    QFont font;
    font.setBold(true);
    font.setPointSize(points);
    return font;
}

QPushButton* button(const QString& objectName, const QString& caption, QWidget* parent) {
    auto* result = named(new QPushButton(caption, parent), objectName);
    // With auto-default off, a button does not become the dialog's default when it gets focus, so
    // Enter inside a QDialog does not press it.
    result->setAutoDefault(false);
    return result;
}

QPushButton* dialogButton(const QString& objectName, const QString& caption, QWidget* parent) {
    return named(new QPushButton(caption, parent), objectName);
}

void markNotYetAvailable(QWidget* control, const QString& what) {
    control->setEnabled(false);
    control->setToolTip(QStringLiteral("%1 ainda não está disponível nesta versão.").arg(what));
}

QWidget* scrolling(QWidget* content, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    // Resizable lets the area resize the content to fill its viewport.
    area->setWidgetResizable(true);
    area->setWidget(content);
    return area;
}

QPlainTextEdit* readOnlyMemo(const QString& objectName, QWidget* parent) {
    auto* memo = named(new QPlainTextEdit(parent), objectName);
    memo->setReadOnly(true);
    return memo;
}

void addLabelled(QBoxLayout* column, const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption, field->parentWidget());
    // The buddy lets the label's mnemonic move focus to the field.
    label->setBuddy(field);
    column->addWidget(label);
    column->addWidget(field);
}

QWidget* labelledBox(const QString& caption, QWidget* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    column->addWidget(new QLabel(caption, box));
    column->addWidget(field);
    return box;
}

QHBoxLayout* addButtonRow(QBoxLayout* column, std::initializer_list<QWidget*> left,
                          std::initializer_list<QWidget*> right) {
    auto* row = new QHBoxLayout;
    for (QWidget* button : left) row->addWidget(button);
    // The stretch is added only when there are right-hand buttons, so a row with left buttons only
    // has no trailing spacer.
    if (right.size() > 0) {
        row->addStretch(1);
        for (QWidget* button : right) row->addWidget(button);
    }
    column->addLayout(row);
    return row;
}

}  // namespace kq::ui
