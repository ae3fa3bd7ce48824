// The layout of the SPED adjustment window: the selection strip, the two pages and the buttons.
#include "taxpayroll/fConvSpeed.h"

#include "sped/LayoutVersions.h"
#include "ui/Controls.h"
#include "ui/MaskedDateEdit.h"
#include "ui/WindowFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kq::taxpayroll {

namespace {

// Creates a combo box filled with the items in order. The first item is current, since nothing
// else is set here.
QComboBox* choices(const QString& name, const QStringList& items, QWidget* parent) {
    auto* box = ui::named(new QComboBox(parent), name);
    box->addItems(items);
    return box;
}

QLineEdit* edit(const QString& name, QWidget* parent) { return ui::named(new QLineEdit(parent), name); }

}  // namespace

// Builds from top to bottom: strip, tabs, progress row, buttons. The tab order fixes
// kComplementPage at 1.
void TfrmConvSpeed::buildWidgets() {
    QVBoxLayout* column = ui::borderlessFrame(*this, QStringLiteral("SPEED TIRK (AJUSTE)"));
    column->addWidget(buildSelectionStrip());
    pcPaginas = ui::named(new QTabWidget(this), QStringLiteral("pcPaginas"));
    pcPaginas->addTab(buildGenerationPage(), QStringLiteral("Geração Speed"));
    pcPaginas->addTab(buildComplementPage(), QStringLiteral("Dados Complementares"));
    // Stretch 1 gives the tab widget all spare height.
    column->addWidget(pcPaginas, 1);
    // Replaces progress_ with a row added to column here, so it sits between the tabs and the
    // button row.
    progress_ = ui::ProgressRow(column, this);
    buildButtons(column);
    resize(1100, 680);
}

QWidget* TfrmConvSpeed::buildSelectionStrip() {
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    edtFile = edit(QStringLiteral("edtFile"), strip);
    edtFile->setText(QStringLiteral("SpedContrib.txt"));
    cbVersao = ui::named(new QComboBox(strip), QStringLiteral("cbVersao"));
    // Items follow the order of layoutVersions, so defaultLayoutVersion is used as an index into
    // that list. btGerarClick later passes the current text, not the index.
    for (const sped::LayoutVersion& version : sped::layoutVersions()) cbVersao->addItem(version.label);
    cbVersao->setCurrentIndex(sped::defaultLayoutVersion());
    DtRefIni = ui::named(new ui::MaskedDateEdit(strip), QStringLiteral("DtRefIni"));
    DtRefFim = ui::named(new ui::MaskedDateEdit(strip), QStringLiteral("DtRefFim"));
    cbTipoArq = choices(QStringLiteral("cbTipoArq"), {QStringLiteral("Original"), QStringLiteral("Substituto")}, strip);
    cbPerfil = choices(QStringLiteral("cbPerfil"),
                       {QStringLiteral("Perfil A"), QStringLiteral("Perfil B"), QStringLiteral("Perfil C"), QStringLiteral("Outros")},
                       strip);
    // Index 1 selects "Perfil B" at start.
    cbPerfil->setCurrentIndex(1);
    cbConcomitante = ui::named(new QCheckBox(QStringLiteral("Gerar Concomitante"), strip), QStringLiteral("cbConcomitante"));
    cbConcomitante->setChecked(true);
    cbConcomitante->setToolTip(QStringLiteral("Grava os Registros a medida que são alimentados\nEconomizando memória. \n"
                                              "Útil para evitar erros em arquivos Enormes"));
    // Stretch 2 gives the file name the most width; the other boxes keep stretch 0.
    row->addWidget(ui::labelledBox(QStringLiteral("Nome do Arquivo"), edtFile, strip), 2);
    row->addWidget(ui::labelledBox(QStringLiteral("Perfil"), cbVersao, strip));
    row->addWidget(ui::labelledBox(QStringLiteral("Ano Referência"), DtRefIni, strip));
    row->addWidget(ui::labelledBox(QStringLiteral("A"), DtRefFim, strip));
    row->addWidget(ui::labelledBox(QStringLiteral("Tipo Arquivo"), cbTipoArq, strip));
    row->addWidget(ui::labelledBox(QStringLiteral("Perfil"), cbPerfil, strip));
    row->addWidget(cbConcomitante, 0, Qt::AlignBottom);
    return strip;
}

// Both memos are read-only and unwrapped, so each line of the file stays one line. The preview
// uses the system fixed-width font so its columns keep their alignment.
QWidget* TfrmConvSpeed::buildGenerationPage() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    memoError = ui::readOnlyMemo(QStringLiteral("memoError"), page);
    memoError->setLineWrapMode(QPlainTextEdit::NoWrap);
    ui::addLabelled(column, QStringLiteral("Lista de erros"), memoError);
    memoTXT = ui::readOnlyMemo(QStringLiteral("memoTXT"), page);
    memoTXT->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoTXT->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ui::addLabelled(column, QStringLiteral("Arquivo Gerado"), memoTXT);
    // Items 1 and 3 of the column grow in the ratio 1:3 as the page is resized.
    column->setStretch(1, 1);
    column->setStretch(3, 3);
    return page;
}

// typedComplement reads these combo boxes by currentIndex, so reordering their items changes what
// the saved settings mean.
QWidget* TfrmConvSpeed::buildComplementPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    edSuframa = edit(QStringLiteral("edSuframa"), page);
    edRecAnterior = edit(QStringLiteral("edRecAnterior"), page);
    cbSituacao = choices(QStringLiteral("cbSituacao"),
                         {QStringLiteral("0 - Abertura"), QStringLiteral("1 - Cisão"), QStringLiteral("2 - Fusão"),
                          QStringLiteral("3 - Incorporação"), QStringLiteral("4 - Encerramento"), QStringLiteral("5 - Vazio")},
                         page);
    cbIncidTrib = choices(QStringLiteral("cbIncidTrib"),
                          {QStringLiteral("Esc. OP Incidencia Exc. Reg. Não Cumulativo"),
                           QStringLiteral("Esc. OP Incidencia Exc. Regime Cumulativo"),
                           QStringLiteral("Esc. OP Incidencia Reg. Cumulativo e Não Cumulativo")},
                          page);
    cbIND_APRO_CRED = choices(QStringLiteral("cbIND_APRO_CRED"),
                              {QStringLiteral("Apropriação Direta"), QStringLiteral("Rateio Proporcional")}, page);
    cbCodTipoCTA = choices(QStringLiteral("cbCodTipoCTA"), {QStringLiteral("ALIQ. BASICA"), QStringLiteral("ALIQ. ESPECIFICA")}, page);
    cbIndEscri = choices(QStringLiteral("cbIndEscri"), {QStringLiteral("CONSOLIDADO"), QStringLiteral("INDIVIDUALIZADO")}, page);
    edCtaC175 = edit(QStringLiteral("edCtaC175"), page);
    const QList<QPair<QString, QWidget*>> fields = {
        {QStringLiteral("SUFRAMA"), edSuframa},           {QStringLiteral("Recibo Anterior"), edRecAnterior},
        {QStringLiteral("Ind. Sit. Esp."), cbSituacao},   {QStringLiteral("INCID. TRIBUTARIA"), cbIncidTrib},
        {QStringLiteral("IND. APRO. CRED."), cbIND_APRO_CRED}, {QStringLiteral("COD TIPO CTA."), cbCodTipoCTA},
        {QStringLiteral("IND. ESCRITURAÇÃO"), cbIndEscri}, {QStringLiteral("COD. CONTA C170"), edCtaC175}};
    // Eight fields, four per row. For example, i = 5 (cbCodTipoCTA) goes to row 1, column 1. Rows
    // 0 and 1 are filled, which leaves row 2 for the accountant group.
    for (int i = 0; i < fields.size(); ++i) grid->addWidget(ui::labelledBox(fields[i].first, fields[i].second, page), i / 4, i % 4);
    // Spans all four columns of row 2.
    grid->addWidget(buildAccountantGroup(page), 2, 0, 1, 4);
    btCarregaComplemento = ui::button(QStringLiteral("btCarregaComplemento"), QStringLiteral("CARREGAR DADOS COMPLEMENTARES"), page);
    btGravaDComplemento = ui::button(QStringLiteral("btGravaDComplemento"), QStringLiteral("GRAVAR DADOS COMPLEMENTARES"), page);
    grid->addWidget(btCarregaComplemento, 3, 0, 1, 2);
    grid->addWidget(btGravaDComplemento, 3, 2, 1, 2);
    // The empty row 4 takes all spare height, so the rows above keep their natural size at the
    // top.
    grid->setRowStretch(4, 1);
    return page;
}

QGroupBox* TfrmConvSpeed::buildAccountantGroup(QWidget* parent) {
    auto* group = new QGroupBox(QStringLiteral("DADOS CONTADOR"), parent);
    auto* grid = new QGridLayout(group);
    // Each entry pairs the address of a member pointer with its object name and caption. The loop
    // can then create each edit and store it into its member in one place.
    const QList<QPair<QLineEdit**, QPair<const char*, QString>>> fields = {
        {&edContNome, {"edContNome", QStringLiteral("NOME")}},         {&edContCPF, {"edContCPF", QStringLiteral("CPF")}},
        {&edContCRT, {"edContCRT", QStringLiteral("CRT")}},            {&edCOntCNPJ, {"edCOntCNPJ", QStringLiteral("CNPJ")}},
        {&edContCEP, {"edContCEP", QStringLiteral("CEP")}},            {&edContEndereco, {"edContEndereco", QStringLiteral("ENDEREÇO")}},
        {&edContNumero, {"edContNumero", QStringLiteral("NUMERO")}},   {&edContCompl, {"edContCompl", QStringLiteral("COMPL.")}},
        {&edContBairro, {"edContBairro", QStringLiteral("BAIRRO")}},   {&edContFone, {"edContFone", QStringLiteral("FONE/FAX")}},
        {&edContEmail, {"edContEmail", QStringLiteral("E-MAIL")}},     {&edContCodMun, {"edContCodMun", QStringLiteral("COD. MUN.")}}};
    // Twelve fields, four per row, fill rows 0 to 2. For example, i = 9 (FONE/FAX) lands at row 2,
    // column 1.
    for (int i = 0; i < fields.size(); ++i) {
        *fields[i].first = edit(QString::fromLatin1(fields[i].second.first), group);
        grid->addWidget(ui::labelledBox(fields[i].second.second, *fields[i].first, group), i / 4, i % 4);
    }
    return group;
}

// Generation and the two copy tools form the first group, and Close stands alone in the second.
void TfrmConvSpeed::buildButtons(QVBoxLayout* column) {
    btGerar = ui::button(QStringLiteral("btGerar"), QStringLiteral("GERAR SPEED CONTRIBUIÇÂO"), this);
    btDadosComp = ui::button(QStringLiteral("btDadosComp"), QStringLiteral("D. COMPLEMENTAR"), this);
    btZeraBaseCalc = ui::button(QStringLiteral("btZeraBaseCalc"), QStringLiteral("ZERA BASE CALCULO ICMS"), this);
    btEliminaC195 = ui::button(QStringLiteral("btEliminaC195"), QStringLiteral("ELIMINAR C195"), this);
    btClose = ui::button(QStringLiteral("btClose"), QStringLiteral("FECHAR"), this);
    ui::addButtonRow(column, {btGerar, btDadosComp, btZeraBaseCalc, btEliminaC195}, {btClose});
}

}  // namespace kq::taxpayroll
