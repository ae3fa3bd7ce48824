#include "release/ui/fGeradorVersao.h"

#include "base/Error.h"
#include "release/ReleaseModules.h"
#include "release/ReleaseRun.h"
#include "release/ui/fRegistros.h"
#include "settings/ProgramPaths.h"
#include "ui/Dialogs.h"
#include "ui/ToolContext.h"
#include "ui/WindowFrame.h"

#include <QFileInfo>
#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kq::release {
namespace {

QPushButton* moduleButton(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setFixedSize(265, 49);
    QFont font = button->font();
    font.setPointSize(19);
    font.setBold(true);
    button->setFont(font);
    button->setEnabled(!caption.isEmpty());
    return button;
}

}  // namespace

TfrmGeradorVersao::TfrmGeradorVersao(kq::ui::ToolContext& context, QWidget* parent) : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("frmGeradorVersao"));
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(975, 453);
    auto* rows = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* grid = new QGridLayout;
    for (int column = 1; column <= 2; ++column) {
        for (int row = 1; row <= 8; ++row) {
            const auto module = std::find_if(releaseModules().begin(), releaseModules().end(),
                                             [&](const ReleaseModule& m) { return m.column == column && m.row == row; });
            if (module == releaseModules().end()) {
                grid->addWidget(moduleButton({}, this), row - 1, column - 1);
                continue;
            }
            QPushButton* button = moduleButton(module->caption, this);
            button->setObjectName(QStringLiteral("bt_") + module->code);
            grid->addWidget(button, row - 1, column - 1);
            moduleButtons.append(button);
            connect(button, &QPushButton::clicked, this, [this, code = module->code] { processaVersao(code); });
        }
    }
    grid->setSpacing(2);
    top->addLayout(grid);
    auto* right = new QVBoxLayout;
    mmLog = new QPlainTextEdit(this);
    mmLog->setObjectName(QStringLiteral("mmLog"));
    mmLog->setReadOnly(true);
    QFont font = mmLog->font();
    font.setPointSize(13);
    font.setBold(true);
    mmLog->setFont(font);
    right->addWidget(mmLog);
    prgEnvio = new QProgressBar(this);
    prgEnvio->setObjectName(QStringLiteral("prgEnvio"));
    prgEnvio->setValue(0);
    right->addWidget(prgEnvio);
    top->addLayout(right, 1);
    rows->addLayout(top, 1);
    auto* finish = new QPushButton(QStringLiteral("FINALIZAR TELA"), this);
    finish->setObjectName(QStringLiteral("btFinalizar"));
    connect(finish, &QPushButton::clicked, this, &QDialog::accept);
    rows->addWidget(finish);
    kq::ui::centreOnScreen(*this);
}

void TfrmGeradorVersao::addLog(const QString& line) {
    mmLog->appendPlainText(line);
    mmLog->repaint();
    context_.pump();
}

bool TfrmGeradorVersao::confirmCopies(const QStringList& copies) {
    const QString listed = copies.isEmpty() ? QStringLiteral("(nenhum arquivo pendente)") : copies.join(QLatin1Char('\n'));
    return context_.dialogs.question(QStringLiteral("Arquivos copiados para a versão:\n\n%1\n\nContinuar?").arg(listed));
}

void TfrmGeradorVersao::setRunning(bool running) {
    for (QPushButton* button : moduleButtons) button->setEnabled(!running);
}

void TfrmGeradorVersao::processaVersao(const QString& moduleCode) {
    if (!sistema.isEmpty()) return;  // a run is in progress
    sistema = moduleCode.toUpper();
    setRunning(true);
    ReleaseJob job{moduleCode, QFileInfo(settings::programFilePath()).path(), std::nullopt};
    ReleaseHooks hooks;
    hooks.log = [this](const QString& line) { addLog(line); };
    hooks.confirmCopies = [this](const QStringList& copies) { return confirmCopies(copies); };
    hooks.reviewRecord = [this](const QString& recordPath) {
        TfrmRegistros viewer(recordPath, context_.dialogs, this);
        viewer.exec();
    };
    hooks.progress = [this](qint64 sent, qint64 total) {
        if (total > 0) prgEnvio->setMaximum(int(qMin<qint64>(total, INT_MAX)));
        prgEnvio->setValue(int(qMin<qint64>(sent, prgEnvio->maximum())));
        context_.pump();
    };
    hooks.uploadFailed = [this](const QString& message) { context_.dialogs.error(message); };
    try {
        job.ftp = readFtpSettings(context_.settings);
        runRelease(job, hooks);
    } catch (const Error& error) {
        context_.dialogs.error(error.message());
    }
    setRunning(false);
    sistema.clear();
}

}  // namespace kq::release
