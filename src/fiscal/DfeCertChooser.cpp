/*
 * A modal dialog that lists one line per certificate entry, with the folder shown above the list.
 * Each choosable line stores its serial number under Qt::UserRole; the other lines get no data and
 * are disabled. Whether a line carries that data is the one test used to enable OK, to accept on a
 * double-click and, through selectedSerial, to answer choose.
 */
#include "fiscal/DfeCertChooser.h"

#include "fiscal/DfeCertChoice.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kq::fiscal {

DfeCertChooser::DfeCertChooser(const QString& folder, const QList<dfe::CertStore::Entry>& entries,
                                       QWidget* parent)
    : QDialog(parent), lbCertificados(new QListWidget(this)) {
    setObjectName(QStringLiteral("frmDfeCertChooser"));
    setWindowTitle(QStringLiteral("Selecionar Certificado"));
    auto* layout = new QVBoxLayout(this);
    auto* where = new QLabel(QStringLiteral("Certificados em %1").arg(QDir::toNativeSeparators(folder)), this);
    where->setWordWrap(true);
    layout->addWidget(where);
    lbCertificados->setObjectName(QStringLiteral("lbCertificados"));
    for (const dfe::CertStore::Entry& entry : entries) {
        auto* item = new QListWidgetItem(certificateChoiceText(entry), lbCertificados);
        // The serial stored here is what selectedSerial returns. Disabled lines keep no data, so
        // they never pass the validity checks below.
        if (certificateChoosable(entry))
            item->setData(Qt::UserRole, entry.facts.serialNumber);
        else
            item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
    }
    layout->addWidget(lbCertificados, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // OK starts disabled because no line is current yet. The handler below enables it only while
    // the current line carries a serial.
    ok->setEnabled(false);
    connect(lbCertificados, &QListWidget::currentItemChanged, this,
            [ok](QListWidgetItem* current) { ok->setEnabled(current && current->data(Qt::UserRole).isValid()); });
    // A double-click on a line without a serial does nothing, so the dialog cannot be accepted
    // through it.
    connect(lbCertificados, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item->data(Qt::UserRole).isValid())
            accept();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(520, 300);
}

QString DfeCertChooser::selectedSerial() const {
    const QListWidgetItem* item = lbCertificados->currentItem();
    // With no current line the answer is a null QString, which choose treats as no choice.
    return item ? item->data(Qt::UserRole).toString() : QString();
}

std::optional<QString> DfeCertChooser::choose(QWidget* parent, const QString& folder,
                                                  const QList<dfe::CertStore::Entry>& entries) {
    DfeCertChooser chooser(folder, entries, parent);
    // Cancel, closing the dialog, or accepting with no current serial all give nullopt.
    if (chooser.exec() != QDialog::Accepted || chooser.selectedSerial().isEmpty())
        return std::nullopt;
    return chooser.selectedSerial();
}

}  // namespace kq::fiscal
