#include "release/ui/fRegistros.h"

#include "release/VersionRecord.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/WindowFrame.h"

#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace kq::release {

TfrmRegistros::TfrmRegistros(const QString& recordPath, kq::ui::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), recordPath_(recordPath), dialogs_(dialogs) {
    setObjectName(QStringLiteral("frmRegistros"));
    setWindowFlag(Qt::FramelessWindowHint);
    // As tall as the smallest screen allows: the record scrolls in its field, the button stays in view.
    resize(QSize(1071, 860).boundedTo(ui::largestWindow()));
    auto* column = new QVBoxLayout(this);
    rcRegistro = ui::named(new QTextEdit(this), QStringLiteral("rcRegistro"));
    rcRegistro->setAcceptRichText(false);
    rcRegistro->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font = rcRegistro->font();
    font.setPointSize(13);
    font.setBold(true);
    rcRegistro->setFont(font);
    rcRegistro->setPlainText(readRecord(recordPath).join(QLatin1Char('\n')));
    column->addWidget(rcRegistro);
    btFechar = ui::button(QStringLiteral("btFechar"), QStringLiteral("FECHAR REGISTRO"), this);
    column->addWidget(btFechar);
    ui::connectGuarded(btFechar, &QPushButton::clicked, this, dialogs_, [this] { btFecharClick(); });
    ui::centreOver(*this, parent);
}

// A record that cannot be written keeps the viewer open; the guard shows why.
void TfrmRegistros::btFecharClick() {
    replaceRecord(recordPath_, rcRegistro->toPlainText().split(QLatin1Char('\n')));
    accept();
}

}  // namespace kq::release
