#pragma once

#include "taxpayroll/InssCalculation.h"

#include <QDialog>
#include <array>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace kq::ui {
struct ToolContext;
}

namespace kq::taxpayroll {

// The INSS calculator: a table of six brackets typed by the user and kept in the settings file, the
// contribution of a salary bracket by bracket, the one-line formula of the bracket it reaches and the warning
// above the table's ceiling.
class TfrmCalcInss : public QDialog {
    Q_OBJECT
public:
    TfrmCalcInss(kq::ui::ToolContext& context, QWidget* parent = nullptr);
    ~TfrmCalcInss() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    using Row = std::array<QLineEdit*, InssTable::kBrackets>;

    void buildWidgets();
    void buildTable(QGridLayout* grid);
    void buildCalculation(QVBoxLayout* column);
    void connectRules();
    void pCarregaIni();
    void btCalcInssClick();
    void btGravaTabelaClick();
    void recomputeWidth(int bracket);
    void recomputeDeduction(int bracket);
    InssTable typedTable() const;
    void showTable(const InssTable& table);

    kq::ui::ToolContext& context_;
    // Widths and deductions as computed or loaded; their fields show them.
    std::array<Decimal, InssTable::kBrackets> widths_{};
    std::array<Decimal, InssTable::kBrackets> deductions_{};
    InssResult last_;  // the last calculation

    Row edFxIni{}, edFxFin{}, edFxCalc{}, edFxAliq{}, edFxDed{}, edCalc{};
    QLineEdit* edSalCalc = nullptr;
    QLabel* pnlValorInss = nullptr;
    QLabel* pnlFormula = nullptr;
    QLabel* lbMsgTeto = nullptr;
    QPushButton* btCalcInss = nullptr;
    QPushButton* btGravaTabela = nullptr;
    QPushButton* btFechar = nullptr;
};

}  // namespace kq::taxpayroll
