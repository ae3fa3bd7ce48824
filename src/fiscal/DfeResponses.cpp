/*
 * Holds the response memos of a fiscal window and runs the status query. The query runs inside
 * ui::waitForWork, and its answer then fills the memos and the viewer. Log lines from the worker
 * reach memoLog through addLog. beforeQuery, when set, runs first.
 */
#include "fiscal/DfeResponses.h"

#include "fiscal/StatusQueryRun.h"
#include "fiscal/XmlResponseView.h"
#include "ui/Controls.h"
#include "ui/RunScope.h"
#include "ui/WorkWait.h"

#include <QPlainTextEdit>

namespace kq::fiscal {

DfeResponses::DfeResponses(QWidget* parent)
    : MemoResp(ui::readOnlyMemo(QStringLiteral("MemoResp"), parent)),
      memoRespWS(ui::readOnlyMemo(QStringLiteral("memoRespWS"), parent)),
      MemoDados(ui::readOnlyMemo(QStringLiteral("MemoDados"), parent)),
      memoLog(ui::readOnlyMemo(QStringLiteral("memoLog"), parent)),
      WBResposta(new XmlResponseView(parent)) {}

void DfeResponses::consultarStatus(QWidget& trigger, dfe::DfeComponent& component, Shown shown,
                                   const QString& firstIssuerName) {
    // An unset function is skipped; it runs before the trigger is disabled.
    if (beforeQuery) beforeQuery();
    const ui::RunScope running(*trigger.window(), {&trigger});
    StatusQueryAnswer answer;
    // answer is assigned only when runStatusQuery returns, and the memos are filled after it, so a
    // throw leaves them as they were. The log callback is called from the worker, hence addLog's
    // hop to the UI thread.
    ui::waitForWork([&] { answer = runStatusQuery(component, [this](const QString& line) { addLog(line); }); });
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

void DfeResponses::addLog(const QString& line) {
    // The append is handed to memoLog's thread, so the memo is only touched there whichever thread
    // calls.
    ui::callOnUiThread(memoLog, [this, &line] { memoLog->appendPlainText(line); });
}

}  // namespace kq::fiscal
