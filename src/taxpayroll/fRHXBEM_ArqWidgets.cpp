// The layout of the emergency-benefit window: the company strip, the grid with its legend, the entry panel
// and the buttons.
#include "taxpayroll/fRHXBEM_Arq.h"

#include "taxpayroll/BemGridModel.h"
#include "ui/Controls.h"
#include "ui/MaskedDateEdit.h"
#include "ui/UpperLineEdit.h"
#include "ui/WindowFrame.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kq::taxpayroll {

using bem::BemRow;

// Each entry sets exactly one of text or date. A date entry has maxLength 0 and gets a
// MaskedDateEdit in buildEntryPanel. This order is the order of entries_, which the double-click
// and confirm loops index in parallel.
const QList<TfrmRHXBEM_Arq::EntryField>& TfrmRHXBEM_Arq::entryFields() {
    // Built on the first call and shared by every later call.
    static const QList<EntryField> fields = {
        {"edTpInsc", "T. INSCRIÇÃO", 1, true, &BemRow::t_insc, nullptr},
        {"edCNPJ_CEI", "CNPJ/CEI", 14, true, &BemRow::cnpj_cei, nullptr},
        {"edCNO", "CNO", 12, false, &BemRow::cno, nullptr},
        {"edDtAdmissao", "D. ADMISSÃO", 0, true, nullptr, &BemRow::d_admissao},
        {"edCPFTrab", "CPF TRAB.", 11, true, &BemRow::cpf_trab, nullptr},
        {"edPisFasep", "PIS/FASEP TRAB.", 11, true, &BemRow::pis_fasep, nullptr},
        {"edNomeTrab", "NOME TRABALHADOR", 80, true, &BemRow::nome, nullptr},
        {"edMaeTrab", "NOME DA MÃE DO TRABALHADOR", 80, true, &BemRow::nome_mae, nullptr},
        {"edDtNasc", "D. NASC.", 0, true, nullptr, &BemRow::d_nasc},
        {"edTAdesao", "T. ADESÃO", 1, true, &BemRow::t_adesao, nullptr},
        {"edDtAcord", "D. ACORDO", 0, true, nullptr, &BemRow::d_acordo},
        {"edPercCargaHor", "PERC. RED. CARGA HOR.", 2, false, &BemRow::perc_redu, nullptr},
        {"edDurDias", "DIAS DURAÇÃO", 2, true, &BemRow::dias_dur, nullptr},
        {"edCodBan", "COD. BANCO", 3, false, &BemRow::cod_banco, nullptr},
        {"edAgencia", "AG. BANCARIA", 4, false, &BemRow::ag_banco, nullptr},
        {"edDivAg", "DV", 1, false, &BemRow::dv_ag_banc, nullptr},
        {"edConta", "C. BANCARIA", 12, false, &BemRow::conta_banc, nullptr},
        {"edDivConta", "DV", 1, false, &BemRow::dv_ct_banc, nullptr},
        {"edTConta", "T. CONTA", 1, false, &BemRow::t_conta, nullptr},
        {"edUSalario", "ULT. SALARIO", 10, true, &BemRow::ult_sal, nullptr},
        {"edPSalario", "PEN. SALARIO", 10, false, &BemRow::pen_sal, nullptr},
        {"edASalario", "AT.P. SALARIO", 10, false, &BemRow::at_sal, nullptr}};
    return fields;
}

namespace {

// A boxed label filled with colour; autoFillBackground is needed for the Window palette colour to
// be painted.
QLabel* legend(const QString& text, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colour);
    label->setPalette(palette);
    label->setFrameShape(QFrame::Box);
    return label;
}

// Grid columns of the entry panel: a cell count at maps to row at / 4 and column at % 4.
constexpr int kEntryColumns = 4;

}  // namespace

void TfrmRHXBEM_Arq::buildWidgets() {
    QVBoxLayout* column = ui::borderlessFrame(*this, QStringLiteral("EMPREGADOR WEB - LAYOUT BEM"));
    column->addWidget(buildCompanyStrip());
    auto* row = new QHBoxLayout;
    row->addWidget(buildGrid());
    // The entry panel takes the spare width, while the grid keeps its own size.
    row->addWidget(buildEntryPanel(), 1);
    column->addLayout(row, 1);
    buildButtons(column);
    resize(1250, 620);
}

QWidget* TfrmRHXBEM_Arq::buildCompanyStrip() {
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    edEmpresa = ui::named(new ui::UpperLineEdit(strip), QStringLiteral("edEmpresa"));
    // Company codes are at most three characters.
    edEmpresa->setMaxLength(3);
    edEmpresa->setAlignment(Qt::AlignCenter);
    edEmpresa->setMaximumWidth(60);
    edCamDBF = ui::named(new ui::UpperLineEdit(strip), QStringLiteral("edCamDBF"));
    edCamDBF->setMaxLength(80);
    btImportar = ui::button(QStringLiteral("btImportar"), QStringLiteral("IMPORTAR DADOS"), strip);
    row->addWidget(ui::labelledBox(QStringLiteral("EMPRESA"), edEmpresa, strip));
    row->addWidget(ui::labelledBox(QStringLiteral("CAMINHO BANCO"), edCamDBF, strip), 1);
    row->addWidget(btImportar, 0, Qt::AlignBottom);
    return strip;
}

QWidget* TfrmRHXBEM_Arq::buildGrid() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* legends = new QHBoxLayout;
    // Each legend colour is taken from BemGridModel::statusColour for its status.
    legends->addWidget(legend(QStringLiteral("NÃO SELECIONADO"), BemGridModel::statusColour(bem::BemStatus::NotSelected), box));
    legends->addWidget(legend(QStringLiteral("SELECIONADO S/ ADBERTERNCIA"), BemGridModel::statusColour(bem::BemStatus::Complete), box));
    legends->addWidget(legend(QStringLiteral("SELECIONADO C/ADVERTENCIA"), BemGridModel::statusColour(bem::BemStatus::Incomplete), box));
    column->addLayout(legends);
    model_ = new BemGridModel(this);
    dbgLancamentos = ui::named(new QTableView(box), QStringLiteral("dbgLancamentos"));
    dbgLancamentos->setModel(model_);
    dbgLancamentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgLancamentos->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgLancamentos->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgLancamentos->verticalHeader()->hide();
    // Widths of the model's first three columns. The minimum width is their sum, 501, plus 24,
    // which gives 525.
    const int widths[] = {52, 411, 38};
    for (int c = 0; c < 3; ++c) dbgLancamentos->setColumnWidth(c, widths[c]);
    dbgLancamentos->setMinimumWidth(52 + 411 + 38 + 24);
    column->addWidget(dbgLancamentos, 1);
    return box;
}

QWidget* TfrmRHXBEM_Arq::buildEntryPanel() {
    pnlDados = ui::named(new QWidget(this), QStringLiteral("pnlDados"));
    auto* grid = new QGridLayout(pnlDados);
    const QList<EntryField>& fields = entryFields();
    for (int i = 0; i < fields.size(); ++i) {
        const EntryField& field = fields[i];
        // Date fields get a MaskedDateEdit, upcast so both kinds fit in entries_. The double-click
        // and confirm handlers cast back only where field.date is set.
        QLineEdit* edit = field.date ? static_cast<QLineEdit*>(new ui::MaskedDateEdit(pnlDados)) : new ui::UpperLineEdit(pnlDados);
        ui::named(edit, QString::fromLatin1(field.name));
        if (field.maxLength > 0) edit->setMaxLength(field.maxLength);
        // The three salary fields are right-aligned.
        if (field.text == &BemRow::ult_sal || field.text == &BemRow::pen_sal || field.text == &BemRow::at_sal) {
            edit->setAlignment(Qt::AlignRight);
        }
        // Required fields are painted yellow.
        if (field.required) edit->setStyleSheet(QStringLiteral("QLineEdit { background: yellow; }"));
        entries_.append(edit);
        // Only the two 80-character name fields are wide. Each spans two columns, and an empty
        // widget placed in the spanned cell makes grid->count() advance by two. NOME TRABALHADOR
        // comes at count 6: row 1, columns 2 to 3, placeholder at 7. The mother's name then starts
        // at 8, in row 2.
        const bool wide = field.maxLength == 80;
        const int at = grid->count();
        grid->addWidget(ui::labelledBox(QString::fromUtf8(field.caption), edit, pnlDados), at / kEntryColumns,
                        at % kEntryColumns, 1, wide ? 2 : 1);
        if (wide) grid->addWidget(new QWidget(pnlDados), (at + 1) / kEntryColumns, (at + 1) % kEntryColumns);
    }
    // Starts as NÃO, matching pLimpaCampos.
    btSelecao = ui::button(QStringLiteral("btSelecao"), QStringLiteral("NÃO"), pnlDados);
    // After the 22 fields and two placeholders the count is 24. The selection toggle goes to row
    // 6, column 0, Confirm to row 7 across columns 0 to 1, and row 8 takes the spare height.
    const int at = grid->count();
    grid->addWidget(ui::labelledBox(QStringLiteral("SIM/NÃO"), btSelecao, pnlDados), at / kEntryColumns, at % kEntryColumns);
    btConfirmar = ui::button(QStringLiteral("btConfirmar"), QStringLiteral("CONFIRMAR"), pnlDados);
    grid->addWidget(btConfirmar, at / kEntryColumns + 1, 0, 1, 2);
    grid->setRowStretch(at / kEntryColumns + 2, 1);
    return pnlDados;
}

// Clear and Generate form the first group, and Close stands alone in the second.
void TfrmRHXBEM_Arq::buildButtons(QVBoxLayout* column) {
    btLimpar = ui::button(QStringLiteral("btLimpar"), QStringLiteral("LIMPAR CAMPOS"), this);
    btGerar = ui::button(QStringLiteral("btGerar"), QStringLiteral("GERAR ARQUIVO"), this);
    btClose = ui::button(QStringLiteral("btClose"), QStringLiteral("FECHAR"), this);
    ui::addButtonRow(column, {btLimpar, btGerar}, {btClose});
}

}  // namespace kq::taxpayroll
