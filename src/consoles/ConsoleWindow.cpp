#include "consoles/ConsoleWindow.h"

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
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace kq::consoles {
namespace {

kq::sql::Connection& connectionFor(const ConsoleKind& kind, kq::ui::ToolContext& context) {
    return kind.engine == ConsoleKind::Engine::Dbf ? context.adConexao : context.conexFDB;
}

QString seconds(qint64 ms) { return QString::number(double(ms) / 1000.0, 'f', 3).replace(u'.', u','); }

}  // namespace

ConsoleWindow::ConsoleWindow(const ConsoleKind& kind, kq::ui::ToolContext& context, QWidget* owner)
    : QDialog(owner),
      kind_(kind),
      context_(context),
      connection_(connectionFor(kind, context)),
      cdsHistSQL({{QStringLiteral("SEQ"), kq::sql::FieldKind::Text, 10},
                  {QStringLiteral("HIST"), kq::sql::FieldKind::Text, 200}}) {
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
    connectGuarded(pTipoCampo, &QMenu::triggered, this, d, [this](QAction* action) {
        const auto type = SqlBuilder::ValueType(action->data().toInt());
        if (tipoADD == BuilderRow::Condition)
            pLancaCOND(type);
        else
            pLancaUPD(type);
    });
    connect(resultModel_, &QAbstractItemModel::rowsInserted, this, [this] {
        if (!showingHistory_) lbStatus->setText(statusText());
    });
}

void ConsoleWindow::showEvent(QShowEvent* event) {
    kq::ui::coverScreen(*this, 50);
    QDialog::showEvent(event);
}

bool ConsoleWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier) {
            mmSQL->setFocus();
            mmSQL->selectAll();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Run: a statement that holds "SELECT" opens a result, anything else is executed. The window and the history
// change only once the statement has run; a failing one leaves both as they were.
void ConsoleWindow::btExecutarClick() {
    const QString statement = mmSQL->toPlainText();
    if (statement.trimmed().isEmpty()) return;
    pnlVis->hide();
    runStatement(statement);
}

void ConsoleWindow::runStatement(const QString& statement) {
    QElapsedTimer timer;
    timer.start();
    if (opensResult(statement)) {
        auto result = connection_.query(statement, {}, kq::sql::ParamStyle::None);
        showingHistory_ = false;
        dbResultado->setModel(resultModel_);
        resultModel_->setResult(std::move(result));
        lastRun_ = LastRun::Read;
    } else {
        const std::int64_t affected = connection_.execute(statement, {}, kq::sql::ParamStyle::None);
        showingHistory_ = false;
        dbResultado->setModel(resultModel_);
        resultModel_->clear();
        lastAffected_ = affected;
        lastRun_ = LastRun::Affected;
    }
    lastElapsedMs_ = timer.elapsed();
    pnlRetorno->setText(QStringLiteral("RESULTADO SQL"));
    lbStatus->setText(statusText());
    SqlHistory(context_.settings, kind_.historySection).append(statement);
}

QString ConsoleWindow::statusText() const {
    if (lastRun_ == LastRun::None) return {};
    const bool read = lastRun_ == LastRun::Read;
    const qint64 count = read ? resultModel_->fetchedRows() : lastAffected_;
    const QString rows = count < 0 ? QStringLiteral("?") : QString::number(count);
    const QString message = read ? QStringLiteral("%1 registro(s) lido(s)") : QStringLiteral("%1 registro(s) afetado(s)");
    QString text = message.arg(rows) + QStringLiteral(" em ") + seconds(lastElapsedMs_) + QStringLiteral(" s");
    if (!resultModel_->isComplete()) text += QStringLiteral(" (mais registros ao rolar a grade)");
    return text;
}

void ConsoleWindow::btHistoricoClick() {
    cdsHistSQL.empty();
    const QStringList entries = SqlHistory(context_.settings, kind_.historySection).entries();
    for (int i = 0; i < entries.size(); ++i) {
        cdsHistSQL.insert();
        cdsHistSQL.setValue(QStringLiteral("SEQ"), QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')));
        cdsHistSQL.setValue(QStringLiteral("HIST"), entries[i]);
        cdsHistSQL.post();
    }
    showingHistory_ = true;
    pnlRetorno->setText(QStringLiteral("HISTORICO SQL"));
    dbResultado->setModel(historyModel_);
    lbStatus->clear();
}

void ConsoleWindow::dbResultadoDblClick() {
    if (!showingHistory_) return;
    const QModelIndex current = dbResultado->currentIndex();
    if (!current.isValid()) return;
    mmSQL->setPlainText(cdsHistSQL.at(current.row(), 1).toText());
}

SqlBuilder::Command ConsoleWindow::chosenCommand() const {
    const int id = rdTipoComando->checkedId();
    return id < 0 ? SqlBuilder::Command::Select : SqlBuilder::Command(id);
}

// The lists may have been edited by hand in the floating panel.
void ConsoleWindow::syncBuilderFromPanels() {
    builder_.setConditions(mmCondVis->toPlainText());
    builder_.setUpdates(mmUPDVis->toPlainText());
}

void ConsoleWindow::btGerarSQLClick() {
    syncBuilderFromPanels();
    mmSQL->setPlainText(builder_.build(chosenCommand(), edTabela->text(), mmCampos->toPlainText(), edOrdem->text()));
}

void ConsoleWindow::btLimparClick() {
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
    builder_.clear();
}

void ConsoleWindow::popTypeMenu(QPushButton* anchor, BuilderRow row) {
    tipoADD = row;
    pTipoCampo->popup(anchor->mapToGlobal(QPoint(anchor->width(), 0)));
}

void ConsoleWindow::btAddCondClick() {
    if (edCondValor->text().isEmpty()) return;
    popTypeMenu(btAddCond, BuilderRow::Condition);
}

void ConsoleWindow::btAdicUPDClick() {
    if (edUpdValor->text().isEmpty()) return;
    popTypeMenu(btAdicUPD, BuilderRow::Update);
}

void ConsoleWindow::pLancaCOND(SqlBuilder::ValueType type) {
    syncBuilderFromPanels();
    builder_.addCondition(edCondCampo->text(), cbOpWhere->currentText(), edCondValor->text(), type);
    mmCondVis->setPlainText(builder_.conditions());
}

void ConsoleWindow::pLancaUPD(SqlBuilder::ValueType type) {
    syncBuilderFromPanels();
    builder_.addAssignment(edUpdCampo->text(), edUpdValor->text(), type);
    mmUPDVis->setPlainText(builder_.updates());
}

void ConsoleWindow::showVisPanel(QWidget* shown, QWidget* hidden) {
    hidden->hide();
    shown->show();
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
    const QString verb = update ? QStringLiteral("UPDATE") : QStringLiteral("INSERT");
    lbCampoUPD_01->setText(verb + QStringLiteral(" [CAMPO]\""));
    lbCampoUPD_02->setText(verb + QStringLiteral(" [VALOR]\""));
}

}  // namespace kq::consoles
