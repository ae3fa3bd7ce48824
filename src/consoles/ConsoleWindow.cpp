/*
 * One SQL console window serves both engines, with the ConsoleKind choosing the connection, the
 * script dialect and the history section. The Run button splits the SQL field into statements and
 * runs them through a ScriptRunner that reports to a ScriptSummary. The last statement's rows go
 * to the QueryModel, which fetches them as the grid scrolls, and the status line is rebuilt from
 * lastRun_, lastAffected_, lastElapsedMs_ and scriptDone_. The grid switches between that model
 * and the history table, and showingHistory_ records which one it shows. The builder fields and
 * the floating panel feed builder_, which writes generated SQL back into the SQL field.
 */
#include "consoles/ConsoleWindow.h"

#include "consoles/ScriptSummary.h"
#include "consoles/SqlHistory.h"
#include "sql/Connection.h"
#include "sql/MemTableModel.h"
#include "sql/QueryModel.h"
#include "ui/Guarded.h"
#include "ui/ToolContext.h"
#include "ui/UpperLineEdit.h"
#include "ui/UpperTextEdit.h"
#include "ui/WindowFrame.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace kq::consoles {
namespace {

kq::sql::Connection& connectionFor(const ConsoleKind& kind, kq::ui::ToolContext& context) {
    // Picks one of the two connections held by the shared context; the window keeps this reference
    // for its whole life.
    return kind.engine == ConsoleKind::Engine::Dbf ? context.adConexao : context.conexFDB;
}

kq::sql::ScriptDialect dialectOf(const ConsoleKind& kind) {
    return kind.engine == ConsoleKind::Engine::Dbf ? kq::sql::ScriptDialect::Dbf : kq::sql::ScriptDialect::Firebird;
}

// The widest a result column grows to fit its contents, in pixels.
constexpr int kMaxColumnWidth = 420;

// Milliseconds as seconds with three decimals and a comma, e.g. 1234 gives "1,234".
QString seconds(qint64 ms) { return QString::number(double(ms) / 1000.0, 'f', 3).replace(u'.', u','); }

}  // namespace

// The history table has two text columns, SEQ and HIST; dbResultadoDblClick reads HIST as column
// 1.
ConsoleWindow::ConsoleWindow(const ConsoleKind& kind, kq::ui::ToolContext& context, QWidget* owner)
    : QDialog(owner),
      kind_(kind),
      context_(context),
      connection_(connectionFor(kind, context)),
      cdsHistSQL({{QStringLiteral("SEQ"), kq::sql::FieldKind::Text, 10},
                  {QStringLiteral("HIST"), kq::sql::FieldKind::Text, 200}}) {
    // Widgets come first because the grid must exist before it gets a model. Handlers are
    // connected after the models exist because they listen to resultModel_. btLimparClick then
    // puts the builder in its starting state.
    buildWidgets();
    resultModel_ = new kq::sql::QueryModel(this);
    historyModel_ = new kq::sql::MemTableModel(cdsHistSQL, this);
    dbResultado->setModel(resultModel_);
    connectHandlers();
    btLimparClick();
}

ConsoleWindow::~ConsoleWindow() = default;

void ConsoleWindow::connectHandlers() {
    auto& d = context_.dialogs;
    using ui::connectGuarded;
    connectGuarded(btExecutar, &QPushButton::clicked, this, d, [this] { btExecutarClick(); });
    connectGuarded(btGerarSQL, &QPushButton::clicked, this, d, [this] { btGerarSQLClick(); });
    connectGuarded(btLimpar, &QPushButton::clicked, this, d, [this] { btLimparClick(); });
    connectGuarded(btHistorico, &QPushButton::clicked, this, d, [this] { btHistoricoClick(); });
    connectGuarded(btAddCond, &QPushButton::clicked, this, d, [this] { btAddCondClick(); });
    connectGuarded(btAdicUPD, &QPushButton::clicked, this, d, [this] { btAdicUPDClick(); });
    connectGuarded(btVisCond, &QPushButton::clicked, this, d, [this] { btVisCondClick(); });
    connectGuarded(btVisUPD, &QPushButton::clicked, this, d, [this] { btVisUPDClick(); });
    connectGuarded(btOcuVis, &QPushButton::clicked, this, d, [this] { btOcuVisClick(); });
    connectGuarded(btFechar, &QPushButton::clicked, this, d, [this] { close(); });
    connectGuarded(dbResultado, &QTableView::doubleClicked, this, d, [this] { dbResultadoDblClick(); });
    connectGuarded(rdTipoComando, &QButtonGroup::idClicked, this, d, [this] { rdTipoComandoClick(); });
    // tipoADD was set by popTypeMenu before the menu opened; each type action carries its
    // ValueType as an int in its data.
    connectGuarded(pTipoCampo, &QMenu::triggered, this, d, [this](QAction* action) {
        const auto type = SqlBuilder::ValueType(action->data().toInt());
        if (tipoADD == BuilderRow::Condition)
            pLancaCOND(type);
        else
            pLancaUPD(type);
    });
    // The grid fetches more rows as it scrolls, so the "lidos" count is refreshed on each batch.
    // This is skipped while the history shows or after a failed run, so the failure text stays.
    connect(resultModel_, &QAbstractItemModel::rowsInserted, this, [this] {
        if (!showingHistory_ && lastRun_ != LastRun::None) lbStatus->setText(statusText());
    });
    // Rows are read as the grid scrolls, inside the view's own calls: the failure is told once they return.
    connect(resultModel_, &kq::sql::QueryModel::readFailed, this, [this] { reportReadFailure(); },
            Qt::QueuedConnection);
}

void ConsoleWindow::showEvent(QShowEvent* event) {
    kq::ui::coverScreen(*this, 50);
    QDialog::showEvent(event);
}

bool ConsoleWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+A selects the whole SQL field whichever memo has the focus.
        if (key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier) {
            mmSQL->setFocus();
            mmSQL->selectAll();
            return true;
        }
        // Tab moves to the next field; Ctrl+Tab types a tab.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
            // The key is swallowed even if the watched object is not a plain-text memo.
            if (auto* memo = qobject_cast<QPlainTextEdit*>(watched)) memo->insertPlainText(QStringLiteral("\t"));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Run: a statement that holds "SELECT" opens a result, anything else is executed. The window and the history
// change only once the statement has run; a failing one leaves both as they were.
void ConsoleWindow::btExecutarClick() {
    const QString statement = mmSQL->toPlainText();
    // Blank or whitespace-only text does nothing and leaves the status line as it was.
    if (statement.trimmed().isEmpty()) return;
    pnlVis->hide();
    runStatement(statement);
}

// Runs the SQL field as a script (one statement or several separated by ";"). A SELECT as the last statement
// fills the grid; the status line sums up what the statements did.
void ConsoleWindow::runStatement(const QString& text) {
    // An empty list means the text held only comments; the grid, the status counters and the
    // history are left alone.
    const QList<kq::sql::ScriptStatement> statements = kq::sql::splitScript(text, dialectOf(kind_));
    if (statements.isEmpty()) {
        lbStatus->setText(QStringLiteral("Nenhum comando a executar: o texto só tem comentários."));
        return;
    }
    ScriptSummary summary;
    kq::sql::ScriptRunner runner(connection_, &opensResult);
    QElapsedTimer timer;
    timer.start();
    kq::sql::ScriptRunner::End end;
    try {
        end = runner.run(statements, summary);
    } catch (const kq::Error& e) {
        // The grid keeps what it showed; the status line no longer speaks for it.
        lastRun_ = LastRun::None;
        // A failure that is not a ScriptError passes 0, which failureText reports as an error at
        // the script's end. The error is rethrown so btExecutarClick's caller sees it.
        const auto* failed = dynamic_cast<const kq::sql::ScriptError*>(&e);
        lbStatus->setText(summary.failureText(failed ? failed->number() : 0, int(statements.size()),
                                              failed && failed->rolledBack()));
        throw;
    }
    // The time covers running the statements only; rows the grid fetches later are not counted.
    lastElapsedMs_ = timer.elapsed();
    // Left empty for a single statement, so statusText then shows a plain count.
    scriptDone_ = statements.size() > 1 ? summary.doneText(end.statements, end.rolledBack) : QString();
    showResult(summary);
    // The whole script is stored as typed, and only after it ran without error.
    SqlHistory(context_.settings, kind_.historySection).append(text);
    // The warning comes after the grid and the status line have been updated.
    if (end.rolledBack) context_.dialogs.warning(kq::sql::ScriptRunner::rollbackNotice());
}

void ConsoleWindow::showResult(ScriptSummary& summary) {
    showingHistory_ = false;
    // Puts the result model back in case the history was showing.
    dbResultado->setModel(resultModel_);
    if (summary.hasLastRows()) {
        lastRun_ = LastRun::Read;
        // The model takes ownership of the last statement's rows.
        resultModel_->setResult(summary.takeLastRows());
    } else {
        lastRun_ = LastRun::Affected;
        lastAffected_ = summary.lastAffected();
        resultModel_->clear();
    }
    fitColumns();
    pnlRetorno->setText(QStringLiteral("RESULTADO SQL"));
    lbStatus->setText(statusText());
}

void ConsoleWindow::fitColumns() {
    // Only rows fetched so far are measured, e.g. a column that wants 600 pixels is cut to 420.
    dbResultado->resizeColumnsToContents();
    QHeaderView* header = dbResultado->horizontalHeader();
    for (int column = 0; column < header->count(); ++column)
        if (header->sectionSize(column) > kMaxColumnWidth) header->resizeSection(column, kMaxColumnWidth);
}

void ConsoleWindow::reportReadFailure() {
    // Checked again here because the queued call may run after the history replaced the result.
    if (showingHistory_ || resultModel_->error().isEmpty()) return;
    lbStatus->setText(statusText());
    const QString sentence =
        QStringLiteral("A leitura dos registros falhou: a grade mostra só os %1 registro(s) lidos antes do erro.");
    // The count is what the model had fetched when the read failed, e.g. 200 rows.
    context_.dialogs.error(sentence.arg(resultModel_->fetchedRows()) + u'\n' + resultModel_->error());
}

QString ConsoleWindow::statusText() const {
    // After a failure or before any run the status line is empty.
    if (lastRun_ == LastRun::None) return {};
    const QString took = QStringLiteral(" em ") + seconds(lastElapsedMs_) + QStringLiteral(" s");
    if (lastRun_ == LastRun::Affected) {
        // Example: one UPDATE that affected 3 rows in 1234 ms gives "3 registro(s) afetado(s) em
        // 1,234 s"; when the engine gives no count (negative) the number shows as "?".
        if (!scriptDone_.isEmpty()) return scriptDone_ + took;
        const QString count = lastAffected_ < 0 ? QStringLiteral("?") : QString::number(lastAffected_);
        return QStringLiteral("%1 registro(s) afetado(s)").arg(count) + took;
    }
    QString text = QStringLiteral("%1 registro(s) lido(s)").arg(resultModel_->fetchedRows());
    if (!scriptDone_.isEmpty()) text = scriptDone_ + QStringLiteral("; ") + text;
    // After a read error the time is left out and the text points to the error message.
    if (!resultModel_->error().isEmpty())
        return text + QStringLiteral(" - ERRO na leitura dos demais registros (veja a mensagem)");
    text += took;
    // The result is still being fetched, so the count shown can grow as the grid scrolls.
    if (!resultModel_->isComplete()) text += QStringLiteral(" (mais registros ao rolar a grade)");
    return text;
}

void ConsoleWindow::btHistoricoClick() {
    // Emptied first so that opening the history again does not add the entries twice.
    cdsHistSQL.empty();
    const QStringList entries = SqlHistory(context_.settings, kind_.historySection).entries();
    for (int i = 0; i < entries.size(); ++i) {
        cdsHistSQL.insert();
        // The entry's position zero-padded to eight digits, e.g. "00000001" for the first one.
        cdsHistSQL.setValue(QStringLiteral("SEQ"), QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')));
        cdsHistSQL.setValue(QStringLiteral("HIST"), entries[i]);
        cdsHistSQL.post();
    }
    showingHistory_ = true;
    pnlRetorno->setText(QStringLiteral("HISTORICO SQL"));
    dbResultado->setModel(historyModel_);
    fitColumns();
    // No run is described while the history shows.
    lbStatus->clear();
}

void ConsoleWindow::dbResultadoDblClick() {
    // In the result grid a double click does nothing.
    if (!showingHistory_) return;
    const QModelIndex current = dbResultado->currentIndex();
    if (!current.isValid()) return;
    // Copies the whole statement from HIST whichever cell was clicked; it is not run.
    mmSQL->setPlainText(cdsHistSQL.at(current.row(), 1).toText());
}

SqlBuilder::Command ConsoleWindow::chosenCommand() const {
    const int id = rdTipoComando->checkedId();
    // checkedId is -1 when no button is checked, which falls back to Select. Any other id is cast
    // straight to the enum, so the button ids 0 to 3 set in buildBuilderArea must match
    // SqlBuilder::Command's values.
    return id < 0 ? SqlBuilder::Command::Select : SqlBuilder::Command(id);
}

// The lists may have been edited by hand in the floating panel.
void ConsoleWindow::syncBuilderFromPanels() {
    builder_.setConditions(mmCondVis->toPlainText());
    builder_.setUpdates(mmUPDVis->toPlainText());
}

void ConsoleWindow::btGerarSQLClick() {
    syncBuilderFromPanels();
    // Replaces whatever the SQL field held.
    mmSQL->setPlainText(builder_.build(chosenCommand(), edTabela->text(), mmCampos->toPlainText(), edOrdem->text()));
}

void ConsoleWindow::btLimparClick() {
    // setChecked does not emit idClicked, so the row visibility is refreshed by calling
    // rdTipoComandoClick directly.
    rdTipoComando->button(0)->setChecked(true);
    rdTipoComandoClick();
    for (QLineEdit* e : {static_cast<QLineEdit*>(edTabela), static_cast<QLineEdit*>(edOrdem),
                         static_cast<QLineEdit*>(edCondCampo), static_cast<QLineEdit*>(edCondValor),
                         static_cast<QLineEdit*>(edUpdCampo), static_cast<QLineEdit*>(edUpdValor)})
        e->clear();
    mmCampos->clear();
    cbOpWhere->setCurrentIndex(0);
    mmCondVis->clear();
    mmUPDVis->clear();
    // Clears the conditions and assignments already added, to match the emptied panels.
    builder_.clear();
}

void ConsoleWindow::popTypeMenu(QPushButton* anchor, BuilderRow row) {
    // The row is stored before the popup opens because the menu's triggered handler reads it
    // later. The menu opens at the button's top-right corner.
    tipoADD = row;
    pTipoCampo->popup(anchor->mapToGlobal(QPoint(anchor->width(), 0)));
}

void ConsoleWindow::btAddCondClick() {
    // Only the value is checked; an empty field name still reaches the builder.
    if (edCondValor->text().isEmpty()) return;
    popTypeMenu(btAddCond, BuilderRow::Condition);
}

void ConsoleWindow::btAdicUPDClick() {
    if (edUpdValor->text().isEmpty()) return;
    popTypeMenu(btAdicUPD, BuilderRow::Update);
}

void ConsoleWindow::pLancaCOND(SqlBuilder::ValueType type) {
    // Syncing first keeps edits made by hand in the panel; the panel is then rewritten from the
    // builder.
    syncBuilderFromPanels();
    builder_.addCondition(edCondCampo->text(), cbOpWhere->currentText(), edCondValor->text(), type);
    mmCondVis->setPlainText(builder_.conditions());
}

void ConsoleWindow::pLancaUPD(SqlBuilder::ValueType type) {
    // Syncing first keeps hand edits, as in pLancaCOND.
    syncBuilderFromPanels();
    builder_.addAssignment(edUpdCampo->text(), edUpdValor->text(), type);
    mmUPDVis->setPlainText(builder_.updates());
}

void ConsoleWindow::showVisPanel(QWidget* shown, QWidget* hidden) {
    hidden->hide();
    shown->show();
    // pnlVis is not in a layout, so it is placed by hand 20 pixels right of and below the grid's
    // top-left corner. raise keeps it above the grid.
    pnlVis->move(dbResultado->geometry().topLeft() + QPoint(20, 20));
    pnlVis->show();
    pnlVis->raise();
}

void ConsoleWindow::btVisCondClick() { showVisPanel(mmCondVis, mmUPDVis); }

void ConsoleWindow::btVisUPDClick() { showVisPanel(mmUPDVis, mmCondVis); }

void ConsoleWindow::btOcuVisClick() { pnlVis->hide(); }

void ConsoleWindow::rdTipoComandoClick() {
    const auto command = chosenCommand();
    const bool update = command == SqlBuilder::Command::Update;
    const bool insert = command == SqlBuilder::Command::Insert;
    for (QWidget* w : {static_cast<QWidget*>(lbCampoUPD_01), static_cast<QWidget*>(lbCampoUPD_02),
                       static_cast<QWidget*>(edUpdCampo), static_cast<QWidget*>(edUpdValor),
                       static_cast<QWidget*>(btAdicUPD), static_cast<QWidget*>(btVisUPD)})
        w->setVisible(update || insert);
    // Any command other than UPDATE gets the INSERT verb, but the labels are only visible for
    // INSERT. The result is e.g. UPDATE [CAMPO]" with a trailing quote.
    const QString verb = update ? QStringLiteral("UPDATE") : QStringLiteral("INSERT");
    lbCampoUPD_01->setText(verb + QStringLiteral(" [CAMPO]\""));
    lbCampoUPD_02->setText(verb + QStringLiteral(" [VALOR]\""));
}

}  // namespace kq::consoles
