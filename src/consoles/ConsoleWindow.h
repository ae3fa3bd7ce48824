#pragma once

#include "consoles/ConsoleKind.h"
#include "consoles/SqlBuilder.h"
#include "sql/MemTable.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QWidget;

namespace kq::sql {
class Connection;
class QueryModel;
class MemTableModel;
}  // namespace kq::sql
namespace kq::ui {
struct ToolContext;
class UpperLineEdit;
class UpperTextEdit;
}  // namespace kq::ui

namespace kq::consoles {

class ScriptSummary;

// The SQL console window shared by the DBF and the Firebird consoles: the SQL field, the statement builder,
// the result grid (streamed as it scrolls) and the numbered history.
class ConsoleWindow : public QDialog {
    Q_OBJECT
public:
    ConsoleWindow(const ConsoleKind& kind, kq::ui::ToolContext& context, QWidget* owner = nullptr);
    ~ConsoleWindow() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Which row of the builder the field-type menu adds its value to.
    enum class BuilderRow { Condition, Update };
    // What the last statement that ran did to rows; the status line counts them.
    enum class LastRun { None, Read, Affected };

    // Widgets (ConsoleWindowWidgets.cpp).
    void buildWidgets();
    QWidget* buildBuilderArea();

    void connectHandlers();
    void btExecutarClick();
    void btGerarSQLClick();
    void btLimparClick();
    void btHistoricoClick();
    void btAddCondClick();
    void btAdicUPDClick();
    void pLancaCOND(SqlBuilder::ValueType type);
    void pLancaUPD(SqlBuilder::ValueType type);
    void btVisCondClick();
    void btVisUPDClick();
    void btOcuVisClick();
    void dbResultadoDblClick();
    void rdTipoComandoClick();

    void runStatement(const QString& text);
    void showResult(ScriptSummary& summary);
    // Columns as wide as their contents, up to a limit.
    void fitColumns();
    // Tells that reading the grid's rows failed, keeping the rows read before.
    void reportReadFailure();
    QString statusText() const;
    void popTypeMenu(QPushButton* anchor, BuilderRow row);
    // Shows the floating panel with one of its two lists.
    void showVisPanel(QWidget* shown, QWidget* hidden);
    SqlBuilder::Command chosenCommand() const;
    void syncBuilderFromPanels();

    ConsoleKind kind_;
    kq::ui::ToolContext& context_;
    kq::sql::Connection& connection_;
    SqlBuilder builder_;
    BuilderRow tipoADD = BuilderRow::Condition;
    kq::sql::MemTable cdsHistSQL;
    bool showingHistory_ = false;
    LastRun lastRun_ = LastRun::None;
    std::int64_t lastAffected_ = 0;
    qint64 lastElapsedMs_ = 0;
    QString scriptDone_;  // what a script of several statements did; empty for one statement

    kq::ui::UpperTextEdit* mmSQL = nullptr;
    QPushButton* btHistorico = nullptr;
    kq::ui::UpperLineEdit* edTabela = nullptr;
    kq::ui::UpperTextEdit* mmCampos = nullptr;
    kq::ui::UpperLineEdit* edOrdem = nullptr;
    QButtonGroup* rdTipoComando = nullptr;
    kq::ui::UpperLineEdit* edCondCampo = nullptr;
    QComboBox* cbOpWhere = nullptr;
    kq::ui::UpperLineEdit* edCondValor = nullptr;
    QPushButton* btAddCond = nullptr;
    QPushButton* btVisCond = nullptr;
    QLabel* lbCampoUPD_01 = nullptr;
    kq::ui::UpperLineEdit* edUpdCampo = nullptr;
    QLabel* lbCampoUPD_02 = nullptr;
    kq::ui::UpperLineEdit* edUpdValor = nullptr;
    QPushButton* btAdicUPD = nullptr;
    QPushButton* btVisUPD = nullptr;
    QPushButton* btLimpar = nullptr;
    QPushButton* btGerarSQL = nullptr;
    QPushButton* btExecutar = nullptr;
    QPushButton* btFechar = nullptr;
    QLabel* pnlRetorno = nullptr;
    QTableView* dbResultado = nullptr;
    QLabel* lbStatus = nullptr;
    QWidget* pnlVis = nullptr;
    kq::ui::UpperTextEdit* mmCondVis = nullptr;
    kq::ui::UpperTextEdit* mmUPDVis = nullptr;
    QPushButton* btOcuVis = nullptr;
    QMenu* pTipoCampo = nullptr;

    kq::sql::QueryModel* resultModel_ = nullptr;
    kq::sql::MemTableModel* historyModel_ = nullptr;
};

}  // namespace kq::consoles
