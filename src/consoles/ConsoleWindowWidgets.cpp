// The console window's widgets and their layout.
#include "consoles/ConsoleWindow.h"

#include "ui/Controls.h"
#include "ui/UpperLineEdit.h"
#include "ui/UpperTextEdit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kq::consoles {

using ui::boldFont;
using ui::button;
using ui::labelledBox;
using ui::named;

void ConsoleWindow::buildWidgets() {
    setWindowTitle(kind_.caption);
    // Asks for a title bar without the default window buttons, leaving FECHAR as the way to close.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* root = new QVBoxLayout(this);

    auto* pnlTitSQL = named(new QWidget(this), QStringLiteral("pnlTitSQL"));
    auto* titleRow = new QHBoxLayout(pnlTitSQL);
    titleRow->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("COMANDO SQL ABAIXO:"), pnlTitSQL);
    title->setFont(boldFont(11));
    titleRow->addWidget(title, 1);
    btHistorico = button(QStringLiteral("btHistorico"), QStringLiteral("HISTORICO"), pnlTitSQL);
    titleRow->addWidget(btHistorico);
    root->addWidget(pnlTitSQL);

    mmSQL = named(new ui::UpperTextEdit(this), QStringLiteral("mmSQL"));
    mmSQL->setFont(boldFont(15));
    mmSQL->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The SQL field and the result grid share the spare height 2 to 3; the builder area and the
    // labels keep their natural height.
    root->addWidget(mmSQL, 2);
    root->addWidget(buildBuilderArea());

    pnlRetorno = named(new QLabel(QStringLiteral("RESULTADO SQL"), this), QStringLiteral("pnlRetorno"));
    pnlRetorno->setFont(boldFont(11));
    pnlRetorno->setAlignment(Qt::AlignCenter);
    root->addWidget(pnlRetorno);

    dbResultado = named(new QTableView(this), QStringLiteral("dbResultado"));
    dbResultado->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbResultado->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbResultado->verticalHeader()->setDefaultSectionSize(20);
    root->addWidget(dbResultado, 3);

    lbStatus = named(new QLabel(this), QStringLiteral("lbStatus"));
    root->addWidget(lbStatus);

    // Parented to the window but not added to a layout, so it floats over the other widgets where
    // showVisPanel places it. The filled background keeps the grid from showing through.
    pnlVis = named(new QGroupBox(this), QStringLiteral("pnlVis"));
    auto* visLayout = new QVBoxLayout(pnlVis);
    mmCondVis = named(new ui::UpperTextEdit(pnlVis), QStringLiteral("mmCondVis"));
    mmUPDVis = named(new ui::UpperTextEdit(pnlVis), QStringLiteral("mmUPDVis"));
    btOcuVis = button(QStringLiteral("btOcuVis"), QStringLiteral("OCULTAR"), pnlVis);
    visLayout->addWidget(mmCondVis);
    visLayout->addWidget(mmUPDVis);
    visLayout->addWidget(btOcuVis);
    pnlVis->setAutoFillBackground(true);
    pnlVis->resize(600, 220);
    pnlVis->hide();

    pTipoCampo = named(new QMenu(this), QStringLiteral("pTipoCampo"));
    // A disabled heading, so only the three type actions below it can be triggered.
    pTipoCampo->addAction(QStringLiteral("TIPO DE CAMPO"))->setEnabled(false);
    pTipoCampo->addSeparator();
    for (const auto& [caption, type] : {std::pair{QStringLiteral("DATA"), SqlBuilder::ValueType::Date},
                                        std::pair{QStringLiteral("NUMERICO"), SqlBuilder::ValueType::Number},
                                        std::pair{QStringLiteral("TEXTO"), SqlBuilder::ValueType::Text}}) {
        QAction* action = pTipoCampo->addAction(caption);
        // The ValueType travels as an int in the action's data and is cast back in the menu's
        // triggered handler.
        action->setData(int(type));
    }

    // mmCampos already exists here because buildBuilderArea ran above. The window filters these
    // memos for Ctrl+A and Ctrl+Tab, while plain Tab moves the focus.
    for (ui::UpperTextEdit* memo : {mmSQL, mmCampos, mmCondVis, mmUPDVis}) {
        memo->installEventFilter(this);
        memo->setTabChangesFocus(true);
    }
}

QWidget* ConsoleWindow::buildBuilderArea() {
    auto* area = new QWidget(this);
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);

    auto* left = named(new QGroupBox(area), QStringLiteral("pnlDados01_SQL"));
    auto* leftLayout = new QVBoxLayout(left);
    edTabela = named(new ui::UpperLineEdit(left), QStringLiteral("edTabela"));
    mmCampos = named(new ui::UpperTextEdit(left), QStringLiteral("mmCampos"));
    mmCampos->setMaximumHeight(60);
    edOrdem = named(new ui::UpperLineEdit(left), QStringLiteral("edOrdem"));
    leftLayout->addWidget(labelledBox(QStringLiteral("TABELA"), edTabela, left));
    leftLayout->addWidget(labelledBox(QStringLiteral("CAMPOS"), mmCampos, left));
    leftLayout->addWidget(labelledBox(QStringLiteral("ORDENAR"), edOrdem, left));
    // The three boxes share the row's width 2 to 5 to 2.
    row->addWidget(left, 2);

    auto* middle = named(new QGroupBox(area), QStringLiteral("pnlDados02_SQL"));
    auto* grid = new QGridLayout(middle);
    auto* tipo = new QGroupBox(QStringLiteral("TIPO COMANDO"), middle);
    // The QButtonGroup is not a widget, so the box around the radios carries its name.
    tipo->setObjectName(QStringLiteral("rdTipoComando"));
    auto* tipoRow = new QHBoxLayout(tipo);
    rdTipoComando = new QButtonGroup(this);
    const QStringList items{QStringLiteral("SELECIONAR"), QStringLiteral("ATUALIZAR"), QStringLiteral("EXCLUIR"),
                            QStringLiteral("INSERIR")};
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], tipo);
        // The ids follow the list order, from 0 for SELECIONAR to 3 for INSERIR, and chosenCommand
        // casts them to SqlBuilder::Command.
        rdTipoComando->addButton(radio, i);
        tipoRow->addWidget(radio);
    }
    grid->addWidget(tipo, 0, 0, 1, 6);

    edCondCampo = named(new ui::UpperLineEdit(middle), QStringLiteral("edCondCampo"));
    cbOpWhere = named(new QComboBox(middle), QStringLiteral("cbOpWhere"));
    // The chosen text is passed unchanged to addCondition as the operator.
    cbOpWhere->addItems({"=", ">", ">=", "<", "<=", "LIKE"});
    edCondValor = named(new ui::UpperLineEdit(middle), QStringLiteral("edCondValor"));
    btAddCond = button(QStringLiteral("btAddCond"), QStringLiteral("ADIC."), middle);
    btVisCond = button(QStringLiteral("btVisCond"), QStringLiteral("VIS."), middle);
    // The condition's field and value sit in row 1, the type box fills row 0 across all six
    // columns, and the two buttons are aligned with the bottom of the labelled fields.
    grid->addWidget(labelledBox(QStringLiteral("CONDIÇÃO \"CAMPO\""), edCondCampo, middle), 1, 0, 1, 2);
    grid->addWidget(labelledBox(QStringLiteral(" "), cbOpWhere, middle), 1, 2);
    grid->addWidget(labelledBox(QStringLiteral("CONDIÇÃO \"VALOR\""), edCondValor, middle), 1, 3);
    grid->addWidget(btAddCond, 1, 4, Qt::AlignBottom);
    grid->addWidget(btVisCond, 1, 5, Qt::AlignBottom);

    // The labels start empty; rdTipoComandoClick writes their text and shows or hides this row
    // with the fields below it.
    lbCampoUPD_01 = named(new QLabel(middle), QStringLiteral("lbCampoUPD_01"));
    edUpdCampo = named(new ui::UpperLineEdit(middle), QStringLiteral("edUpdCampo"));
    lbCampoUPD_02 = named(new QLabel(middle), QStringLiteral("lbCampoUPD_02"));
    edUpdValor = named(new ui::UpperLineEdit(middle), QStringLiteral("edUpdValor"));
    btAdicUPD = button(QStringLiteral("btAdicUPD"), QStringLiteral("ADIC."), middle);
    btVisUPD = button(QStringLiteral("btVisUPD"), QStringLiteral("VIS."), middle);
    grid->addWidget(lbCampoUPD_01, 2, 0, 1, 2);
    grid->addWidget(lbCampoUPD_02, 2, 3);
    grid->addWidget(edUpdCampo, 3, 0, 1, 3);
    grid->addWidget(edUpdValor, 3, 3);
    grid->addWidget(btAdicUPD, 3, 4);
    grid->addWidget(btVisUPD, 3, 5);
    row->addWidget(middle, 5);

    auto* right = named(new QGroupBox(area), QStringLiteral("pnlOpcaoSQL"));
    auto* rightLayout = new QVBoxLayout(right);
    btLimpar = button(QStringLiteral("btLimpar"), QStringLiteral("LIMPAR FILTROS"), right);
    btGerarSQL = button(QStringLiteral("btGerarSQL"), QStringLiteral("GERAR SQL"), right);
    btExecutar = button(QStringLiteral("btExecutar"), QStringLiteral("EXECUTAR COMANDO"), right);
    btFechar = button(QStringLiteral("btFechar"), QStringLiteral("FECHAR"), right);
    // Every action button gets the same bold font and is stacked in this order.
    for (QPushButton* b : {btLimpar, btGerarSQL, btExecutar, btFechar}) {
        b->setFont(boldFont(10));
        rightLayout->addWidget(b);
    }
    row->addWidget(right, 2);
    return area;
}

}  // namespace kq::consoles
