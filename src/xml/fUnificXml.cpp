/*
 * Runs the XML unification window. On "IMPORTAR" it passes the typed source and destination
 * folders to unifyXmlFiles, writes the full unificationReport into the result field and shows a
 * shorter report in a closing message. The progress hook starts the progress row on the first file
 * and pumps events after each one, so the window repaints during the copy. The report is built
 * twice from the same result: once without a limit and once with kNamesInMessage.
 */
#include "xml/fUnificXml.h"

#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/RunScope.h"
#include "ui/ToolContext.h"
#include "ui/WindowFrame.h"
#include "xml/XmlUnification.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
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
    ui::centreOnScreen(*this);
}

TfrmUnificXml::~TfrmUnificXml() = default;

void TfrmUnificXml::buildWidgets() {
    using ui::named;
    QVBoxLayout* column = ui::borderlessFrame(*this, QStringLiteral("AGRUPAR XML EM UMA PASTA"));
    // Both fields keep the text as typed: the folders' names may differ only in case off Windows.
    edCamDestino = named(new QLineEdit(this), QStringLiteral("edCamDestino"));
    ui::addLabelled(column, QStringLiteral("PASTA DESTINO"), edCamDestino);
    edDirXML = named(new QLineEdit(this), QStringLiteral("edDirXML"));
    ui::addLabelled(column, QStringLiteral("DIR. XML"), edDirXML);
    progress_ = ui::ProgressRow(column, this);

    mmResultado = ui::readOnlyMemo(QStringLiteral("mmResultado"), this);
    // Without wrapping, each report line, such as a long path, stays on a single line of the
    // field.
    mmResultado->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Hidden until a run gives a report of more than one line.
    mmResultado->hide();
    column->addWidget(mmResultado, 1);

    btGerar = ui::button(QStringLiteral("btGerar"), QStringLiteral("IMPORTAR"), this);
    btClose = ui::button(QStringLiteral("btClose"), QStringLiteral("FECHAR"), this);
    ui::addButtonRow(column, {btGerar, btClose});
    resize(560, 240);
}

void TfrmUnificXml::btGerarClick() {
    const ui::RunScope running(*this, {btGerar, btClose});
    mmResultado->clear();
    progress_.hide();  // shown again by the run's first file
    UnificationHooks hooks;
    hooks.progress = [this](int done, int total) {
        if (done == 1) progress_.start(total);
        progress_.step(done, total);
        context_.pump();
    };
    // The source folder comes from edDirXML and the destination from edCamDestino, the reverse of
    // their order on screen.
    const UnificationResult result = unifyXmlFiles(edDirXML->text(), edCamDestino->text(), hooks);
    const QString full = unificationReport(result);
    mmResultado->setPlainText(full);
    // The field appears only when the full report spans several lines; a one-line report is left
    // to the closing message.
    mmResultado->setVisible(full.contains(QLatin1Char('\n')));
    const QString message = unificationReport(result, kNamesInMessage);
    // result.complete() decides between an information box and a warning, with the same shortened
    // text in both.
    if (result.complete())
        context_.dialogs.information(message);
    else
        context_.dialogs.warning(message);
}

}  // namespace kq::xml
