/*
 * Creates the response widgets shared by the fiscal windows, plus the small widget helpers they
 * use. DfeResponses holds the four memos and the XML viewer, all created on the given parent.
 * consultarStatus fills them from one status query: the answer element, the complete return, the
 * viewer and the data lines.
 */
#include "fiscal/fDfeWindowParts.h"

#include "fiscal/StatusQueryRun.h"
#include "fiscal/fXmlResposta.h"
#include "ui/UpperLineEdit.h"

#include <QFormLayout>
#include <QPointer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace kq::fiscal {

DfeResponses::DfeResponses(QWidget* parent)
    : MemoResp(memo(QStringLiteral("MemoResp"), parent)),
      memoRespWS(memo(QStringLiteral("memoRespWS"), parent)),
      MemoDados(memo(QStringLiteral("MemoDados"), parent)),
      memoLog(memo(QStringLiteral("memoLog"), parent)),
      WBResposta(new TXmlResposta(parent)) {}

void DfeResponses::consultarStatus(QWidget& trigger, dfe::DfeComponent& component, Shown shown,
                                   const QString& firstIssuerName) {
    // The trigger is disabled for the query and re-enabled by the guard on every exit, a thrown
    // error included. The QPointer skips it if the widget has been destroyed in the meantime.
    trigger.setEnabled(false);
    const auto enableAgain = qScopeGuard([button = QPointer<QWidget>(&trigger)] {
        if (button) button->setEnabled(true);
    });
    // No log callback is passed, so a missing schema folder is not reported here.
    const StatusQueryAnswer answer = runStatusQuery(component);
    MemoResp->setPlainText(QString::fromUtf8(answer.retWS));
    memoRespWS->setPlainText(QString::fromUtf8(answer.retornoWS));
    LoadXML(shown == Shown::CompleteReturn ? answer.retornoWS : answer.retWS, *WBResposta, *MemoResp,
            firstIssuerName);
    // An empty memo's first block takes the first line, so the leading empty line of the status lines is kept.
    const QString lines = answer.dados.join(QLatin1Char('\n'));
    if (MemoDados->document()->isEmpty())
        MemoDados->setPlainText(lines);
    else
        MemoDados->appendPlainText(lines);
}

void DfeResponses::addLog(const QString& line) { memoLog->appendPlainText(line); }

QLineEdit* addEdit(QFormLayout* form, const QString& objectName, const QString& caption) {
    // Each edit is parented to the form's widget and added as a captioned row.
    auto* edit = new ui::UpperLineEdit(form->parentWidget());
    edit->setObjectName(objectName);
    form->addRow(caption, edit);
    return edit;
}

QPushButton* button(const QString& objectName, const QString& caption, QWidget* parent) {
    auto* result = new QPushButton(caption, parent);
    result->setObjectName(objectName);
    return result;
}

QPushButton* pendingEventButton(const QString& objectName, const QString& caption, QWidget* parent) {
    QPushButton* result = button(objectName, caption, parent);
    result->setEnabled(false);
    result->setToolTip(QStringLiteral("O envio de eventos ainda não está disponível nesta versão."));
    return result;
}

// Memos are read-only, so only code fills them.
QPlainTextEdit* memo(const QString& objectName, QWidget* parent) {
    auto* result = new QPlainTextEdit(parent);
    result->setObjectName(objectName);
    result->setReadOnly(true);
    return result;
}

}  // namespace kq::fiscal
