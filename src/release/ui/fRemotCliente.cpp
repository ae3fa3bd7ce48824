/*
 * Shows a live picture of the primary screen in a dialog. btIniciar starts a timer, and each of
 * its ticks captures the screen, shows it scaled in imgTela and saves it as tela.bmp in the
 * current working directory. btFinalizar stops the timer, and btFechar accepts the dialog. The
 * last capture is kept in shown_, so a resize rescales it without capturing again.
 */
#include "release/ui/fRemotCliente.h"

#include "base/Error.h"
#include "release/ui/ScreenCapture.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/ToolContext.h"
#include "ui/WindowFrame.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kq::release {

TfrmremotCliente::TfrmremotCliente(kq::ui::ToolContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("frmremotCliente"));
    setWindowTitle(QStringLiteral("ZENT SISTEMA - ACESSO REMOTO"));
    resize(712, 388);
    auto* rows = new QVBoxLayout(this);
    imgTela = ui::named(new QLabel(this), QStringLiteral("imgTela"));
    imgTela->setAlignment(Qt::AlignCenter);
    imgTela->setMinimumSize(1, 1);
    // With the Ignored policy the pixmap does not set the label's size hint, so a picture scaled
    // to the current size never stops the window from shrinking. The 1 by 1 minimum lets it get
    // that small.
    imgTela->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    rows->addWidget(imgTela, 1);

    auto* buttons = new QHBoxLayout;
    btIniciar = ui::button(QStringLiteral("btIniciar"), QStringLiteral("INICIAR SUPORTE"), this);
    btFinalizar = ui::button(QStringLiteral("btFinalizar"), QStringLiteral("FINALIZAR SUPORTE"), this);
    btFechar = ui::button(QStringLiteral("btFechar"), QStringLiteral("FECHAR"), this);
    for (QPushButton* button : {btIniciar, btFinalizar, btFechar}) buttons->addWidget(button);
    rows->addLayout(buttons);

    // The 1 ms interval captures as often as the event loop allows; input and painting are handled between ticks.
    tImagem = ui::named(new QTimer(this), QStringLiteral("tImagem"));
    tImagem->setInterval(1);
    connect(tImagem, &QTimer::timeout, this, [this] { tImagemTimer(); });
    // qOverload picks the argument-less QTimer::start, since start is overloaded.
    connect(btIniciar, &QPushButton::clicked, tImagem, qOverload<>(&QTimer::start));
    connect(btFinalizar, &QPushButton::clicked, tImagem, &QTimer::stop);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::accept);
    kq::ui::centreOnScreen(*this);
}

void TfrmremotCliente::tImagemTimer() {
    QImage picture = captureScreen();
    // A failed capture skips this tick and leaves the previous picture on screen.
    if (picture.isNull()) return;
    shown_ = std::move(picture);
    showPicture();
    try {
        // The path is resolved against the current directory at each tick, so a change of working
        // directory moves where later pictures go.
        saveScreenPicture(shown_, QDir::current().absoluteFilePath(QStringLiteral("tela.bmp")));
    } catch (const Error& error) {
        // Stopped before the message, so no further capture cycle runs while the error is on
        // screen.
        tImagem->stop();
        context_.dialogs.error(error.message());
    }
}

void TfrmremotCliente::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    showPicture();
}

void TfrmremotCliente::showPicture() {
    if (shown_.isNull()) return;
    // Fast scaling keeps each tick cheap. Keeping the aspect ratio, a 1920 by 1080 capture in a
    // 700 by 300 label becomes 533 by 300.
    imgTela->setPixmap(QPixmap::fromImage(shown_.scaled(imgTela->size(), Qt::KeepAspectRatio, Qt::FastTransformation)));
}

}  // namespace kq::release
