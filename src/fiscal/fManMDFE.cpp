#include "fiscal/fManMDFE.h"

#include "fiscal/DfeFormParts.h"
#include "fiscal/DfeSettingsPanel.h"
#include "ui/Controls.h"
#include "ui/Guarded.h"
#include "ui/ToolContext.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kq::fiscal {

namespace {

struct Field {
    const char* objectName;
    const char* caption;
};

QGroupBox* group(const QString& title, std::initializer_list<Field> fields, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    auto* form = new QFormLayout(box);
    for (const Field& field : fields)
        addEdit(form, QString::fromUtf8(field.objectName), QString::fromUtf8(field.caption));
    return box;
}

}  // namespace

TfrmManMDFE::TfrmManMDFE(ui::ToolContext& context, QWidget* parent)
    : QDialog(parent), context_(context), core_(DfeVariant::Manifesto, context, *this) {
    setObjectName(QStringLiteral("frmManMDFE"));
    setWindowTitle(QStringLiteral("ENVIO MANIFESTO MDFE"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(&core_.panel());
    layout->addWidget(buildTripEntry(), 1);
    resize(1150, 690);

    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    core_.panel().openWithSettings();
}

TfrmManMDFE::~TfrmManMDFE() = default;

QWidget* TfrmManMDFE::buildTripEntry() {
    // The fields scroll on a low screen; the result and the buttons stay in sight below them.
    auto* entry = new QWidget(this);
    auto* outer = new QVBoxLayout(entry);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* fields = new QWidget(entry);
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(ui::scrolling(fields, entry), 1);

    column->addWidget(group(QStringLiteral("MANIFESTO"),
                            {{"edNumManif", "NUMERO MANIF."}, {"edNumLote", "NUMERO LOTE"},
                             {"edUfDest", "UF DEST."}, {"edUFIni", "UF INI."}},
                            fields));

    QGroupBox* vehicle = group(QStringLiteral("VEÍCULO"),
                               {{"edVeiPlaca", "PLACA VEICULO.: "}, {"edVeiTara", "TARA VEICULO.: "},
                                {"edVeiCapKG", "VEICULO (CAP. KG) .: "}, {"edVeiCapM3", "VEICULO (CAP. M3) .: "}},
                               fields);
    auto* vehicleForm = static_cast<QFormLayout*>(vehicle->layout());
    cbCarroceria = ui::named(new QComboBox(vehicle), QStringLiteral("cbCarroceria"));
    cbCarroceria->addItems({QStringLiteral("NÃO APLICACA"), QStringLiteral("ABERTA"), QStringLiteral("FECHADA"),
                            QStringLiteral("GRANALEIRA"), QStringLiteral("PORTA CONTEINER"), QStringLiteral("SLEIDER")});
    vehicleForm->addRow(QStringLiteral("CARROCERIA.:"), cbCarroceria);
    addEdit(vehicleForm, QStringLiteral("edVeiUF"), QStringLiteral("UF VEICULO.: "));
    addEdit(vehicleForm, QStringLiteral("edConduto"), QStringLiteral("CONDUTOR  VEICULO.: "));
    addEdit(vehicleForm, QStringLiteral("edCpfCondutor"), QStringLiteral("CPF CONDUTOR.:"));
    column->addWidget(vehicle);

    QGroupBox* trip = group(QStringLiteral("PERCURSO E DOCUMENTOS"),
                            {{"Edit1", "CID. CARGA"}, {"Edit2", ""}, {"edRota", "ROTA.:"},
                             {"edCodCidade", "COD. CIDADE.: "}, {"edNomeCidade", "NOME CIDADE .: "},
                             {"edChaveNFe", "CHAVE NFE.:"}},
                            fields);
    dbgChaves = ui::named(new QTableWidget(0, 3, trip), QStringLiteral("dbgChaves"));
    dbgChaves->setHorizontalHeaderLabels({QStringLiteral("CODCID"), QStringLiteral("CIDADE"), QStringLiteral("CHAVE")});
    dbgChaves->horizontalHeader()->setStretchLastSection(true);
    static_cast<QFormLayout*>(trip->layout())->addRow(dbgChaves);
    column->addWidget(trip, 1);

    column->addWidget(group(QStringLiteral("TOTAIS"),
                            {{"edVlrCarga", "VLR. TOTAL CARGA"}, {"edPesoCarga", "PESO TOTAL CARGA"}}, fields));

    mmRetorno = ui::readOnlyMemo(QStringLiteral("mmRetorno"), entry);
    mmRetorno->setMaximumHeight(90);
    outer->addWidget(mmRetorno);

    btnCriarEnviar = pendingEventButton(QStringLiteral("btnCriarEnviar"), QStringLiteral("CRIAR E ENVIAR"), entry);
    btEncManifesto = pendingEventButton(QStringLiteral("btEncManifesto"), QStringLiteral("ENCERRAR MANIFESTO"), entry);
    Button1 = ui::dialogButton(QStringLiteral("Button1"), QStringLiteral("FECHAR"), entry);
    ui::addButtonRow(outer, {btnCriarEnviar, btEncManifesto}, {Button1});
    return entry;
}

}  // namespace kq::fiscal
