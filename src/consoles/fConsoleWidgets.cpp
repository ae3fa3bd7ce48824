// The console window's widgets and their layout.
#include "consoles/fConsole.h"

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
namespace {

// Starts from a default QFont and sets only bold and the point size.
QFont boldFont(int points) {
    QFont f;
    f.setBold(true);
    f.setPointSize(points);
    return f;
}

// Not auto-default, so the button does not become the default button when it takes focus in a
// dialog. Its object name is set to the member's name.
QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// Returns the widget with the type it was passed, so create, name and assign fit in one
// expression.
template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Caption above the field with no margins and 1 px between them; adding the field to the box's
// layout makes the box its parent.
QWidget* labelled(const QString& caption, QWidget* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(new QLabel(caption, box));
    layout->addWidget(field);
    return box;
}

}  // namespace

// Builds the window top to bottom: title row, statement memo, builder area, result caption, result
// grid and status line. The floating panel and the type menu come after these.
void TfrmConsole::buildWidgets() {
    setWindowTitle(kind_.caption);
    // The customize hint turns off the default title-bar buttons and leaves only the title, so the
    // window is closed through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* root = new QVBoxLayout(this);

    auto* pnlTitSQL = named(new QWidget(this), "pnlTitSQL");
    auto* titleRow = new QHBoxLayout(pnlTitSQL);
    titleRow->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("COMANDO SQL ABAIXO:"), pnlTitSQL);
    title->setFont(boldFont(11));
    titleRow->addWidget(title, 1);
    btHistorico = button("btHistorico", QStringLiteral("HISTORICO"), pnlTitSQL);
    titleRow->addWidget(btHistorico);
    root->addWidget(pnlTitSQL);

    mmSQL = named(new ui::UpperTextEdit(this), "mmSQL");
    mmSQL->setFont(boldFont(15));
    mmSQL->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Extra height goes 2:3 between the statement memo and the result grid. Every other row keeps
    // its natural height.
    root->addWidget(mmSQL, 2);
    // Creates mmCampos among the builder widgets, which must exist before the event-filter loop at
    // the end uses it.
    root->addWidget(buildBuilderArea());

    pnlRetorno = named(new QLabel(QStringLiteral("RESULTADO SQL"), this), "pnlRetorno");
    pnlRetorno->setFont(boldFont(11));
    pnlRetorno->setAlignment(Qt::AlignCenter);
    root->addWidget(pnlRetorno);

    dbResultado = named(new QTableView(this), "dbResultado");
    dbResultado->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbResultado->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbResultado->verticalHeader()->setDefaultSectionSize(20);
    root->addWidget(dbResultado, 3);

    lbStatus = named(new QLabel(this), "lbStatus");
    root->addWidget(lbStatus);

    // pnlVis is a child of the window but in no layout. It floats at its own place at 600 by 220,
    // hidden until shown. Its filled background hides the widgets beneath it.
    pnlVis = named(new QGroupBox(this), "pnlVis");
    auto* visLayout = new QVBoxLayout(pnlVis);
    mmCondVis = named(new ui::UpperTextEdit(pnlVis), "mmCondVis");
    mmUPDVis = named(new ui::UpperTextEdit(pnlVis), "mmUPDVis");
    btOcuVis = button("btOcuVis", QStringLiteral("OCULTAR"), pnlVis);
    visLayout->addWidget(mmCondVis);
    visLayout->addWidget(mmUPDVis);
    visLayout->addWidget(btOcuVis);
    pnlVis->setAutoFillBackground(true);
    pnlVis->resize(600, 220);
    pnlVis->hide();

    // The first entry is a disabled heading. Each type entry holds the int of its ValueType in its
    // data (Date 0, Number 1, Text 2 by enum order), so a handler can cast it back.
    pTipoCampo = named(new QMenu(this), "pTipoCampo");
    pTipoCampo->addAction(QStringLiteral("TIPO DE CAMPO"))->setEnabled(false);
    pTipoCampo->addSeparator();
    for (const auto& [caption, type] : {std::pair{QStringLiteral("DATA"), SqlBuilder::ValueType::Date},
                                        std::pair{QStringLiteral("NUMERICO"), SqlBuilder::ValueType::Number},
                                        std::pair{QStringLiteral("TEXTO"), SqlBuilder::ValueType::Text}}) {
        QAction* action = pTipoCampo->addAction(caption);
        action->setData(int(type));
    }

    // The four memos' events pass through this window's eventFilter before the memos receive them.
    for (QWidget* memo : {static_cast<QWidget*>(mmSQL), static_cast<QWidget*>(mmCampos),
                          static_cast<QWidget*>(mmCondVis), static_cast<QWidget*>(mmUPDVis)})
        memo->installEventFilter(this);
}

// Three group boxes side by side, stretched 2:5:2: table, fields and order on the left, the
// condition and assignment rows in the middle, and the action buttons on the right.
QWidget* TfrmConsole::buildBuilderArea() {
    auto* area = new QWidget(this);
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);

    auto* left = named(new QGroupBox(area), "pnlDados01_SQL");
    auto* leftLayout = new QVBoxLayout(left);
    edTabela = named(new ui::UpperLineEdit(left), "edTabela");
    mmCampos = named(new ui::UpperTextEdit(left), "mmCampos");
    // The fields memo is capped at 60 px so it does not crowd the other rows in the left box.
    mmCampos->setMaximumHeight(60);
    edOrdem = named(new ui::UpperLineEdit(left), "edOrdem");
    leftLayout->addWidget(labelled(QStringLiteral("TABELA"), edTabela, left));
    leftLayout->addWidget(labelled(QStringLiteral("CAMPOS"), mmCampos, left));
    leftLayout->addWidget(labelled(QStringLiteral("ORDENAR"), edOrdem, left));
    row->addWidget(left, 2);

    auto* middle = named(new QGroupBox(area), "pnlDados02_SQL");
    auto* grid = new QGridLayout(middle);
    auto* tipo = new QGroupBox(QStringLiteral("TIPO COMANDO"), middle);
    tipo->setObjectName(QStringLiteral("rdTipoComando"));
    auto* tipoRow = new QHBoxLayout(tipo);
    // The button ids 0 to 3 follow the item order. That order matches SqlBuilder::Command (Select
    // 0 to Insert 3), so checkedId() can be cast to a Command. No radio button starts checked, so
    // checkedId() gives -1 until one is chosen.
    rdTipoComando = new QButtonGroup(this);
    const QStringList items{QStringLiteral("SELECIONAR"), QStringLiteral("ATUALIZAR"), QStringLiteral("EXCLUIR"),
                            QStringLiteral("INSERIR")};
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], tipo);
        rdTipoComando->addButton(radio, i);
        tipoRow->addWidget(radio);
    }
    // The command-type box fills grid row 0 across all six columns.
    grid->addWidget(tipo, 0, 0, 1, 6);

    edCondCampo = named(new ui::UpperLineEdit(middle), "edCondCampo");
    cbOpWhere = named(new QComboBox(middle), "cbOpWhere");
    // The operator text goes into the condition as it stands; LIKE is the only one that
    // addCondition wraps in percent signs.
    cbOpWhere->addItems({"=", ">", ">=", "<", "<=", "LIKE"});
    edCondValor = named(new ui::UpperLineEdit(middle), "edCondValor");
    btAddCond = button("btAddCond", QStringLiteral("ADIC."), middle);
    btVisCond = button("btVisCond", QStringLiteral("VIS."), middle);
    // Row 1 holds the field in columns 0 and 1, the operator in 2 and the value in 3. The buttons
    // are bottom-aligned so they line up with the labelled edits.
    grid->addWidget(labelled(QStringLiteral("CONDIÇÃO \"CAMPO\""), edCondCampo, middle), 1, 0, 1, 2);
    grid->addWidget(labelled(QStringLiteral(" "), cbOpWhere, middle), 1, 2);
    grid->addWidget(labelled(QStringLiteral("CONDIÇÃO \"VALOR\""), edCondValor, middle), 1, 3);
    grid->addWidget(btAddCond, 1, 4, Qt::AlignBottom);
    grid->addWidget(btVisCond, 1, 5, Qt::AlignBottom);

    // Both assignment labels start without text.
    lbCampoUPD_01 = named(new QLabel(middle), "lbCampoUPD_01");
    edUpdCampo = named(new ui::UpperLineEdit(middle), "edUpdCampo");
    lbCampoUPD_02 = named(new QLabel(middle), "lbCampoUPD_02");
    edUpdValor = named(new ui::UpperLineEdit(middle), "edUpdValor");
    btAdicUPD = button("btAdicUPD", QStringLiteral("ADIC."), middle);
    btVisUPD = button("btVisUPD", QStringLiteral("VIS."), middle);
    grid->addWidget(lbCampoUPD_01, 2, 0, 1, 2);
    grid->addWidget(lbCampoUPD_02, 2, 3);
    // Unlike the condition row, the assignment labels sit on their own row 2 and the edits on row
    // 3. The field spans columns 0 to 2 and the value sits in column 3.
    grid->addWidget(edUpdCampo, 3, 0, 1, 3);
    grid->addWidget(edUpdValor, 3, 3);
    grid->addWidget(btAdicUPD, 3, 4);
    grid->addWidget(btVisUPD, 3, 5);
    row->addWidget(middle, 5);

    auto* right = named(new QGroupBox(area), "pnlOpcaoSQL");
    auto* rightLayout = new QVBoxLayout(right);
    btLimpar = button("btLimpar", QStringLiteral("LIMPAR FILTROS"), right);
    btGerarSQL = button("btGerarSQL", QStringLiteral("GERAR SQL"), right);
    btExecutar = button("btExecutar", QStringLiteral("EXECUTAR COMANDO"), right);
    btFechar = button("btFechar", QStringLiteral("FECHAR"), right);
    // The four action buttons share a bold 10 pt font and stack in this order.
    for (QPushButton* b : {btLimpar, btGerarSQL, btExecutar, btFechar}) {
        b->setFont(boldFont(10));
        rightLayout->addWidget(b);
    }
    row->addWidget(right, 2);
    return area;
}

}  // namespace kq::consoles
