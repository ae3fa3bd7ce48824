/*
 * A dialog that builds and sends the MDF-e of a trip, prints its DAMDFE when it is authorised, and
 * sends the closing event for a picked manifest file. The entry edits are created by group and
 * addEdit without keeping pointers; edit() finds them again by object name, so the names given in
 * buildTripEntry are what the key handler and tripEntry depend on. keys_ holds the trip's keys for
 * the life of the window, and dbgChaves mirrors it: Enter in edChaveNFe adds a key through the
 * event filter, showKeys rebuilds the grid, and selecting a grid row moves keys_'s current row.
 * Both send buttons report into mmRetorno.
 */
#include "fiscal/fManMDFE.h"

#include "base/Error.h"
#include "dfe/EventAnswer.h"
#include "dfe/MdfeTripFile.h"
#include "fiscal/DfeFormParts.h"
#include "fiscal/DfeSettingsPanel.h"
#include "fiscal/MdfeWindowRun.h"
#include "reports/ReportPreview.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/RunScope.h"
#include "ui/ToolContext.h"

#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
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

// Captions are UTF-8 literals; an empty caption, as for Edit2, gives an unlabelled row.
struct Field {
    const char* objectName;
    const char* caption;
};

// The edit pointers returned by addEdit are dropped here; later code reaches the edits only
// through their object names.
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
    ui::connectGuarded(btnCriarEnviar, &QPushButton::clicked, this, context_.dialogs, [this] { btnCriarEnviarClick(); });
    ui::connectGuarded(btEncManifesto, &QPushButton::clicked, this, context_.dialogs, [this] { btEncManifestoClick(); });
    // currentCellChanged passes the new row first, so the grid's selection becomes keys_'s current
    // row; showKeys blocks this signal while it rebuilds the grid.
    connect(dbgChaves, &QTableWidget::currentCellChanged, this, [this](int row) { keys_.setCurrentRow(row); });
    // Only edChaveNFe is watched, which is why eventFilter never checks `watched`.
    edit("edChaveNFe")->installEventFilter(this);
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
    // The cast holds because group always installs a QFormLayout on the box.
    auto* vehicleForm = static_cast<QFormLayout*>(vehicle->layout());
    cbCarroceria = ui::named(new QComboBox(vehicle), QStringLiteral("cbCarroceria"));
    // tripEntry stores the item's index, not its text, in bodyType, so the order of these items is
    // the order of the values: ABERTA gives 1.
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
    // The grid starts with no rows; showKeys fills it from keys_.
    dbgChaves = ui::named(new QTableWidget(0, 3, trip), QStringLiteral("dbgChaves"));
    dbgChaves->setHorizontalHeaderLabels({QStringLiteral("CODCID"), QStringLiteral("CIDADE"), QStringLiteral("CHAVE")});
    dbgChaves->horizontalHeader()->setStretchLastSection(true);
    dbgChaves->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgChaves->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgChaves->setSelectionMode(QAbstractItemView::SingleSelection);
    static_cast<QFormLayout*>(trip->layout())->addRow(dbgChaves);
    column->addWidget(trip, 1);

    column->addWidget(group(QStringLiteral("TOTAIS"),
                            {{"edVlrCarga", "VLR. TOTAL CARGA"}, {"edPesoCarga", "PESO TOTAL CARGA"}}, fields));

    // The memo sits outside the scroll area and is capped at 90 pixels, so results stay visible
    // while the fields scroll.
    mmRetorno = ui::readOnlyMemo(QStringLiteral("mmRetorno"), entry);
    mmRetorno->setMaximumHeight(90);
    outer->addWidget(mmRetorno);

    btnCriarEnviar = ui::dialogButton(QStringLiteral("btnCriarEnviar"), QStringLiteral("CRIAR E ENVIAR"), entry);
    btEncManifesto = ui::dialogButton(QStringLiteral("btEncManifesto"), QStringLiteral("ENCERRAR MANIFESTO"), entry);
    Button1 = ui::dialogButton(QStringLiteral("Button1"), QStringLiteral("FECHAR"), entry);
    ui::addButtonRow(outer, {btnCriarEnviar, btEncManifesto}, {Button1});
    return entry;
}

// Returns null when no child carries the name.
QLineEdit* TfrmManMDFE::edit(const char* objectName) const {
    return findChild<QLineEdit*>(QString::fromLatin1(objectName));
}

bool TfrmManMDFE::eventFilter(QObject* watched, QEvent* event) {
    // Return and Enter are consumed, so the edit never receives them; every other event goes on to
    // QDialog. guarded(...) builds a callable that is invoked at once.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ui::guarded(context_.dialogs, [this] { edChaveNFeKeyPress(); })();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmManMDFE::edChaveNFeKeyPress() {
    // add refuses a key that is already in the table. Either way the typed fields are left as they
    // are.
    if (!keys_.add({edit("edCodCidade")->text(), edit("edNomeCidade")->text(), edit("edChaveNFe")->text()})) {
        context_.dialogs.information(QStringLiteral("CHAVE JA REGISTRADA!"));
        return;
    }
    showKeys();
}

void TfrmManMDFE::showKeys() {
    // The grid's signals are blocked while it is rebuilt, so the passing selections made by
    // setRowCount and setCurrentCell never rewrite keys_'s current row.
    const QSignalBlocker quiet(dbgChaves);
    const QList<dfe::MdfeKeyRow>& rows = keys_.keys();
    // Every call rebuilds the whole grid from keys_ and replaces all items.
    dbgChaves->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList cells{rows[row].cityCode, rows[row].cityName, rows[row].key};
        for (int column = 0; column < cells.size(); ++column)
            dbgChaves->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    dbgChaves->setCurrentCell(keys_.currentRow(), 0);
}

dfe::MdfeTripEntry TfrmManMDFE::tripEntry() const {
    // tripFieldsByControl reads each edit by object name through this lambda.
    const auto text = [this](const char* name) { return edit(name)->text(); };
    dfe::MdfeTripEntry t = dfe::tripFieldsByControl(text);
    t.bodyType = cbCarroceria->currentIndex();
    // The trip gets a copy of the key table; keys_ itself stays for later sends.
    t.keys = keys_;
    return t;
}

// Example: with "A" shown and lines {"", "B"}, join gives "\nB", and the memo becomes A, a blank
// line, then B. On an empty memo, that blank line becomes the first line.
void TfrmManMDFE::appendResult(const QStringList& lines) {
    // Appended as whole lines, a leading empty one included.
    const QString shown = mmRetorno->toPlainText();
    const QString added = lines.join(QLatin1Char('\n'));
    mmRetorno->setPlainText(shown.isEmpty() ? added : shown + QLatin1Char('\n') + added);
}

void TfrmManMDFE::btnCriarEnviarClick() {
    // The memo is cleared so that only this send's result shows; the closing button appends
    // instead.
    mmRetorno->clear();
    const ui::RunScope running(*this, {btnCriarEnviar, btEncManifesto});
    const dfe::MdfeSubmission sent =
        runMdfeSend(core_.component(), mdfeIssuerFrom(core_.panel().values()), tripEntry());
    // The answer is shown first: a print that fails must not hide what the authority decided.
    context_.dialogs.information(QString::fromUtf8(sent.call.answer));
    appendResult(dfe::mdfeAnswerLines(sent.answer));
    // printDamdfe runs after the lines are appended, so a failure inside it leaves them in place.
    if (sent.answer.authorised()) printDamdfe(sent);
}

void TfrmManMDFE::printDamdfe(const dfe::MdfeSubmission& sent) {
    const QString logo = core_.panel().values().value(QStringLiteral("edtLogoMarca")).toString();
    const DamdfeOutput output = writeDamdfe(sent, logo, mdfePdfFolder(core_.component()));
    // The paths are appended before the PDF is read, so they stay visible even when reading it
    // throws.
    appendResult({QStringLiteral("Arquivo: ") + sent.keptFile, QStringLiteral("DAMDFE: ") + output.pdfFile});
    QFile pdf(output.pdfFile);
    // If the PDF cannot be opened, this throws Error with the file's path and QFile's reason.
    if (!pdf.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o PDF %1: %2").arg(output.pdfFile, pdf.errorString()));
    // The preview is modal, so the send click returns only after it is closed.
    reports::ReportPreview preview(pdf.readAll(), context_.dialogs, reports::damdfeFileName(sent.document.key), this);
    preview.exec();
}

void TfrmManMDFE::btEncManifestoClick() {
    const std::optional<QString> path = pickDocumentFile(
        context_.dialogs, core_.component(), QStringLiteral("Selecione o MDFe"),
        QStringLiteral("Arquivos MDFe (*-MDFe.xml *-mdfe.xml);;Arquivos XML (*.xml *.XML);;Todos os Arquivos (*.*)"));
    // Cancelling returns before the scope opens and leaves mmRetorno untouched.
    if (!path) return;
    const ui::RunScope running(*this, {btnCriarEnviar, btEncManifesto});
    const dfe::EventSubmission sent =
        runMdfeClosing(core_.component(), *path, core_.panel().emitente(QStringLiteral("CNPJ")));
    // The leading empty string puts a blank line between earlier output and this block.
    QStringList lines{QString(), QStringLiteral("Encerramento MDFe")};
    lines << dfe::eventAnswerLines(sent.answer);
    if (!sent.keptFile.isEmpty()) lines << QStringLiteral("Arquivo: ") + sent.keptFile;
    context_.dialogs.information(QString::fromUtf8(sent.call.answer));
    appendResult(lines);
}

}  // namespace kq::fiscal
