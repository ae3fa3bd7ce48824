/*
 * A modal table of certificate rows that returns the serial number the user chose. The constructor
 * sets the columns from kColumns, fills one row per CertificateRow and makes the first row
 * current. choose() runs the dialog and, once it is accepted, reads the first cell of the current
 * row.
 */
#include "fiscal/fSelCertificadoCTe.h"

#include "fiscal/CertificateRows.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kq::fiscal {

namespace {

struct Column {
    const char* heading;
    int width;
};
// The widths add up to 820, so the window opens 40 pixels wider, at 860.
constexpr Column kColumns[] = {
    {"Num.Série", 220}, {"Razão Social", 250}, {"CNPJ", 120}, {"Validade", 80}, {"Certificadora", 150}};

// The order of these cells must match the headings in kColumns.
QStringList cellsOf(const CertificateRow& row) {
    return {row.serialNumber, row.companyName, row.cnpj, row.validUntil, row.certifyingAuthority};
}

}  // namespace

TFrmSelCertificadoCTe::TFrmSelCertificadoCTe(const QList<dfe::CertStore::Entry>& entries, QWidget* parent)
    : QDialog(parent), StringGrid1(new QTableWidget(this)) {
    setObjectName(QStringLiteral("FrmSelCertificadoCTe"));
    setWindowTitle(QStringLiteral("Selecionar Certificado"));
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setColumnCount(std::size(kColumns));
    QStringList headings;
    for (const Column& column : kColumns) headings << QString::fromUtf8(column.heading);
    StringGrid1->setHorizontalHeaderLabels(headings);
    for (int c = 0; c < int(std::size(kColumns)); ++c) StringGrid1->setColumnWidth(c, kColumns[c].width);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The grid always has its first data row, empty when no certificate qualifies.
    const QList<CertificateRow> rows = certificateRows(entries);
    // With no rows, one empty row remains, so setCurrentCell(0, 0) always finds a row; that row
    // has no item, and selectedSerial() returns empty text.
    StringGrid1->setRowCount(std::max<qsizetype>(1, rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = cellsOf(rows[r]);
        for (int c = 0; c < cells.size(); ++c) StringGrid1->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    StringGrid1->setCurrentCell(0, 0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click accepts the dialog with the clicked row current.
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid1);
    layout->addWidget(buttons);
    int width = 0;
    for (const Column& column : kColumns) width += column.width;
    resize(width + 40, 300);
}

QString TFrmSelCertificadoCTe::selectedSerial() const {
    const int row = StringGrid1->currentRow();
    // currentRow is -1 when there is no current cell, and the empty row has no item.
    const QTableWidgetItem* item = row < 0 ? nullptr : StringGrid1->item(row, 0);
    return item ? item->text() : QString();
}

std::optional<QString> TFrmSelCertificadoCTe::choose(QWidget* parent, const QList<dfe::CertStore::Entry>& entries) {
    TFrmSelCertificadoCTe window(entries, parent);
    // Any result other than Accepted, including closing the window, gives nullopt.
    if (window.exec() != QDialog::Accepted) return std::nullopt;
    return window.selectedSerial();
}

}  // namespace kq::fiscal
