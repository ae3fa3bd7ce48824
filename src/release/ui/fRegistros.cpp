#include "release/ui/fRegistros.h"

#include "base/Error.h"
#include "release/VersionRecord.h"
#include "ui/Dialogs.h"
#include "ui/WindowFrame.h"

#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace kq::release {

TfrmRegistros::TfrmRegistros(const QString& recordPath, kq::ui::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), recordPath_(recordPath), dialogs_(dialogs) {
    setObjectName(QStringLiteral("frmRegistros"));
    setWindowFlag(Qt::FramelessWindowHint);
    resize(1071, 740);  // the record's lines fit a 1366x768 screen
    auto* column = new QVBoxLayout(this);
    rcRegistro = new QTextEdit(this);
    rcRegistro->setObjectName(QStringLiteral("rcRegistro"));
    rcRegistro->setAcceptRichText(false);
    rcRegistro->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font = rcRegistro->font();
    font.setPointSize(13);
    font.setBold(true);
    rcRegistro->setFont(font);
    rcRegistro->setPlainText(readRecord(recordPath).join(QLatin1Char('\n')));
    column->addWidget(rcRegistro);
    auto* close = new QPushButton(QStringLiteral("FECHAR REGISTRO"), this);
    close->setObjectName(QStringLiteral("btFechar"));
    column->addWidget(close);
    connect(close, &QPushButton::clicked, this, &TfrmRegistros::saveAndClose);
    kq::ui::centreOver(*this, parent);
}

void TfrmRegistros::saveAndClose() {
    try {
        replaceRecord(recordPath_, rcRegistro->toPlainText().split(QLatin1Char('\n')));
        accept();
    } catch (const Error& error) {
        dialogs_.error(error.message());
    }
}

}  // namespace kq::release
