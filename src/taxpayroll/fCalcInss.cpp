/*
 * A dialog showing an editable INSS bracket table and the contribution of a typed salary. Each
 * bracket row has editable lower limit, upper limit and rate fields, and read-only width,
 * deduction and contribution fields. widths_ and deductions_ hold the values those read-only
 * fields show, and typedTable() combines them with the typed limits and rates. The table is loaded
 * from the settings before the rules are connected. After that, a change to a trigger field
 * recomputes the width or deduction of its bracket. The buttons calculate, save the table to the
 * settings, or close.
 */
#include "taxpayroll/fCalcInss.h"

#include "taxpayroll/InssFieldText.h"
#include "ui/Controls.h"
#include "ui/EnterAsTab.h"
#include "ui/Guarded.h"
#include "ui/ToolContext.h"
#include "ui/WindowFrame.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kq::taxpayroll {

namespace {

// Bracket 0 is named "01", the label and the field names use this form.
QString bracketName(int bracket) { return QStringLiteral("%1").arg(bracket + 1, 2, 10, QLatin1Char('0')); }

QLineEdit* numberField(const QString& name, QWidget* parent, bool editable = true) {
    auto* field = ui::named(new QLineEdit(parent), name);
    field->setAlignment(Qt::AlignRight);
    field->setReadOnly(!editable);
    // Read-only fields also refuse focus, so keyboard focus never stops on them.
    if (!editable) field->setFocusPolicy(Qt::NoFocus);
    return field;
}

QLabel* panel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = ui::named(new QLabel(text, parent), name);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(ui::boldFont(12));
    return label;
}

}  // namespace

TfrmCalcInss::TfrmCalcInss(kq::ui::ToolContext& context, QWidget* parent) : QDialog(parent), context_(context) {
    buildWidgets();
    // Loading happens before connectRules, so the texts set while loading trigger no recomputation
    // and the stored widths and deductions stay as loaded.
    pCarregaIni();
    connectRules();
    auto& d = context_.dialogs;
    ui::connectGuarded(btCalcInss, &QPushButton::clicked, this, d, [this] { btCalcInssClick(); });
    ui::connectGuarded(btGravaTabela, &QPushButton::clicked, this, d, [this] { btGravaTabelaClick(); });
    ui::connectGuarded(btFechar, &QPushButton::clicked, this, d, [this] { reject(); });
    ui::EnterAsTab::install(this);
    ui::centreOver(*this, parent);
}

TfrmCalcInss::~TfrmCalcInss() = default;

void TfrmCalcInss::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to the salary each time the dialog is shown.
    edSalCalc->setFocus();
}

void TfrmCalcInss::buildWidgets() {
    setWindowTitle(QStringLiteral("CALCULO INSS"));
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    buildTable(grid);
    column->addLayout(grid);
    buildCalculation(column);
    btCalcInss = ui::button(QStringLiteral("btCalcInss"), QStringLiteral("CALCULAR INSS"), this);
    btGravaTabela = ui::button(QStringLiteral("btGravaTabela"), QStringLiteral("GRAVAR TABELA INSS"), this);
    btFechar = ui::button(QStringLiteral("btFechar"), QStringLiteral("FECHAR"), this);
    ui::addButtonRow(column, {btCalcInss, btGravaTabela}, {btFechar});
}

void TfrmCalcInss::buildTable(QGridLayout* grid) {
    const QStringList headings = {QStringLiteral("VALOR INICIAL"), QStringLiteral("VALOR FINAL"),
                                  QStringLiteral("FAIXA CALCULADA"), QStringLiteral("ALIQUOTA"),
                                  QStringLiteral("DEDUÇÃO"), QStringLiteral("VALOR FAIXA CALC.")};
    // Headings start at grid column 1 because column 0 holds each row's "FAIXA nn" label.
    for (int c = 0; c < headings.size(); ++c) grid->addWidget(new QLabel(headings[c], this), 0, c + 1, Qt::AlignCenter);
    for (int i = 0; i < InssTable::kBrackets; ++i) {
        const QString n = bracketName(i);
        grid->addWidget(new QLabel(QStringLiteral("FAIXA ") + n, this), i + 1, 0);
        edFxIni[i] = numberField(QStringLiteral("edFxIni") + n, this);
        edFxFin[i] = numberField(QStringLiteral("edFxFin") + n, this);
        edFxCalc[i] = numberField(QStringLiteral("edFxCalc") + n, this, false);
        edFxAliq[i] = numberField(QStringLiteral("edFxAliq") + n, this);
        edFxDed[i] = numberField(QStringLiteral("edFxDed") + n, this, false);
        edCalc[i] = numberField(QStringLiteral("edCalc") + n, this, false);
        // Same order as the headings; a field moved here must move there too.
        QLineEdit* row[] = {edFxIni[i], edFxFin[i], edFxCalc[i], edFxAliq[i], edFxDed[i], edCalc[i]};
        for (int c = 0; c < 6; ++c) grid->addWidget(row[c], i + 1, c + 1);
    }
}

void TfrmCalcInss::buildCalculation(QVBoxLayout* column) {
    edSalCalc = numberField(QStringLiteral("edSalCalc"), this);
    edSalCalc->setMaximumWidth(200);
    ui::addLabelled(column, QStringLiteral("SALARIO A CALCULAR"), edSalCalc);
    pnlValorInss = panel(QStringLiteral("pnlValorInss"), QStringLiteral("0,00"), this);
    ui::addLabelled(column, QStringLiteral("CALCULO TOTAL INSS"), pnlValorInss);
    pnlFormula = panel(QStringLiteral("pnlFormula"), QStringLiteral("(SALARIO X ALIQUOTA) - DEDUÇÃO"), this);
    ui::addLabelled(column, QStringLiteral("CALCULO ALTERNATIVO [(SALARIO X ALIQUOTA) - DEDUÇÃO]"), pnlFormula);
    lbMsgTeto = ui::named(new QLabel(QStringLiteral("INSS CALC. PELO TETO DO INSS"), this), QStringLiteral("lbMsgTeto"));
    lbMsgTeto->setStyleSheet(QStringLiteral("color: red"));
    lbMsgTeto->setFont(ui::boldFont(11));
    lbMsgTeto->hide();
    column->addWidget(lbMsgTeto);
}

// The computed columns follow their trigger fields.
void TfrmCalcInss::connectRules() {
    for (int i = 0; i < InssTable::kBrackets; ++i) {
        // The contribution field is also a trigger, so each calculation, which writes every
        // contribution field, recomputes every width.
        for (QLineEdit* trigger : {edFxIni[i], edFxFin[i], edCalc[i]}) {
            connect(trigger, &QLineEdit::textChanged, this, [this, i] { recomputeWidth(i); });
        }
        // The deduction follows only the rate field; changing a limit leaves it as it was.
        connect(edFxAliq[i], &QLineEdit::textChanged, this, [this, i] { recomputeDeduction(i); });
    }
    // A salary change recomputes the width of the first bracket only.
    connect(edSalCalc, &QLineEdit::textChanged, this, [this] { recomputeWidth(0); });
}

InssTable TfrmCalcInss::typedTable() const {
    InssTable table;
    for (int i = 0; i < InssTable::kBrackets; ++i) {
        InssBracket& b = table.brackets[i];
        b.lower = inssfield::typed(edFxIni[i]->text());
        b.upper = inssfield::typed(edFxFin[i]->text());
        b.rate = inssfield::typed(edFxAliq[i]->text());
        // Widths and deductions come from the arrays, not from their fields, whose texts are
        // formatted for display.
        b.width = widths_[i];
        b.deduction = deductions_[i];
    }
    return table;
}

void TfrmCalcInss::recomputeWidth(int bracket) {
    // The width field is not a trigger, so setting its text starts no further recomputation.
    widths_[bracket] = typedTable().computedWidth(bracket);
    edFxCalc[bracket]->setText(inssfield::plain(widths_[bracket]));
}

void TfrmCalcInss::recomputeDeduction(int bracket) {
    deductions_[bracket] = typedTable().computedDeduction(bracket);
    // Shown with grouping and three decimals, unlike the plain texts of the other columns.
    edFxDed[bracket]->setText(inssfield::grouped(deductions_[bracket], 3));
}

void TfrmCalcInss::showTable(const InssTable& table) {
    for (int i = 0; i < InssTable::kBrackets; ++i) {
        const InssBracket& b = table.brackets[i];
        edFxIni[i]->setText(inssfield::plain(b.lower));
        edFxFin[i]->setText(inssfield::plain(b.upper));
        edFxAliq[i]->setText(inssfield::plain(b.rate));
        // The arrays are set after the limits and rates, so if this runs with the rules connected,
        // the loaded values overwrite any recomputed ones.
        widths_[i] = b.width;
        deductions_[i] = b.deduction;
        edFxCalc[i]->setText(inssfield::plain(b.width));
        edFxDed[i]->setText(inssfield::grouped(b.deduction, 3));
    }
}

// The stored widths and deductions win over what the rules would compute from the stored limits and rates.
void TfrmCalcInss::pCarregaIni() { showTable(InssTable::load(context_.settings)); }

void TfrmCalcInss::btCalcInssClick() {
    const Decimal salary = inssfield::typed(edSalCalc->text());
    // A salary of zero or less, or one that parses as zero, changes nothing, and the previous
    // results stay on screen.
    if (!(Decimal() < salary)) return;
    last_ = calculateInss(typedTable(), salary);
    // Contributions are shown rounded to three places; each setText here fires recomputeWidth for
    // its bracket.
    for (int i = 0; i < InssTable::kBrackets; ++i) edCalc[i]->setText(inssfield::plain(last_.contributions[i].rounded(3)));
    pnlValorInss->setText(last_.totalText());
    lbMsgTeto->setVisible(last_.aboveCeiling);
    pnlFormula->setText(last_.formula);
}

// Saves the typed limits and rates together with the widths and deductions the arrays hold.
void TfrmCalcInss::btGravaTabelaClick() { typedTable().save(context_.settings); }

}  // namespace kq::taxpayroll
