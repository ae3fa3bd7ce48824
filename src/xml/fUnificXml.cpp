#include "xml/fUnificXml.h"

#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/ToolContext.h"
#include "xml/XmlUnification.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace kq::xml {
namespace {

// Names shown in the closing message; the result field keeps them all.
constexpr int kNamesInMessage = 15;

}  // namespace

TfrmUnificXml::TfrmUnificXml(kq::ui::ToolContext& context, QWidget* parent) : QDialog(parent), context_(context) {
    buildWidgets();
    auto& d = context_.dialogs;
    ui::connectGuarded(btGerar, &QPushButton::clicked, this, d, [this] { btGerarClick(); });
    ui::connectGuarded(btClose, &QPushButton::clicked, this, d, [this] { reject(); });
    layout::centre(*this);
}

TfrmUnificXml::~TfrmUnificXml() = default;

void TfrmUnificXml::buildWidgets() {
    QVBoxLayout* column = layout::frame(*this, QStringLiteral("AGRUPAR XML EM UMA PASTA"));
    // Both fields keep the text as typed: the folders' names may differ only in case off Windows.
    edCamDestino = new QLineEdit(this);
    edCamDestino->setObjectName(QStringLiteral("edCamDestino"));
    layout::addLabelled(column, QStringLiteral("PASTA DESTINO"), edCamDestino);
    edDirXML = new QLineEdit(this);
    edDirXML->setObjectName(QStringLiteral("edDirXML"));
    layout::addLabelled(column, QStringLiteral("DIR. XML"), edDirXML);
    progress_ = layout::addProgress(column, this);

    mmResultado = new QPlainTextEdit(this);
    mmResultado->setObjectName(QStringLiteral("mmResultado"));
    mmResultado->setReadOnly(true);
    mmResultado->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmResultado->hide();
    column->addWidget(mmResultado, 1);

    const layout::RunButtons buttons = layout::addRunButtons(column, this);
    btGerar = buttons.run;
    btClose = buttons.close;
    resize(560, 240);
}

void TfrmUnificXml::reject() {
    if (!running_) QDialog::reject();
}

void TfrmUnificXml::btGerarClick() {
    if (running_) return;
    running_ = true;
    btGerar->setEnabled(false);
    btClose->setEnabled(false);
    const auto restore = qScopeGuard([this] {
        btGerar->setEnabled(true);
        btClose->setEnabled(true);
        running_ = false;
    });
    mmResultado->clear();
    progress_.panel->hide();  // shown again by the run's first file
    UnificationHooks hooks;
    hooks.progress = [this](int done, int total) {
        if (done == 1) progress_.start(total);
        progress_.step(done, total);
        context_.pump();
    };
    const UnificationResult result = unifyXmlFiles(edDirXML->text(), edCamDestino->text(), hooks);
    const QString full = unificationReport(result);
    mmResultado->setPlainText(full);
    mmResultado->setVisible(full.contains(QLatin1Char('\n')));
    const QString message = unificationReport(result, kNamesInMessage);
    if (result.complete())
        context_.dialogs.information(message);
    else
        context_.dialogs.warning(message);
}

}  // namespace kq::xml
