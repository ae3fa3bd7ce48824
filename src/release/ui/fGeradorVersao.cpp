/*
 * Builds the version-generator dialog and runs one module's release on request. The dialog lays
 * out a two-column, eight-row grid of buttons from releaseModules(), with a log memo, a progress
 * bar and a close button beside or below it. Each module button calls processaVersao with its
 * code. That method fills a ReleaseJob and a set of hooks that call back into the dialog (log
 * lines, copy confirmation, record review, upload progress, upload failure) and hands both to
 * runRelease. state_ is Running only for the length of one call, and a kq::Error thrown by the run
 * is shown through context_.dialogs.
 */
#include "release/ui/fGeradorVersao.h"

#include "base/Error.h"
#include "release/ReleaseModules.h"
#include "release/ReleaseRun.h"
#include "release/ui/fRegistros.h"
#include "settings/ProgramPaths.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/RunScope.h"
#include "ui/ToolContext.h"
#include "ui/WindowFrame.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <algorithm>

namespace kq::release {
namespace {

// A module's button: 265 by 49 pixels, bold 19-point; a cell without a module holds one without caption,
// disabled and unnamed.
QPushButton* moduleButton(const QString& objectName, const QString& caption, QWidget* parent) {
    QPushButton* button = ui::button(objectName, caption, parent);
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
    buildWidgets();
    ui::connectGuarded(btFinalizar, &QPushButton::clicked, this, context_.dialogs, [this] { accept(); });
    ui::centreOnScreen(*this);
}

void TfrmGeradorVersao::buildWidgets() {
    setObjectName(QStringLiteral("frmGeradorVersao"));
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(975, 453);
    auto* rows = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    pnlModulos = ui::named(new QWidget(this), QStringLiteral("pnlModulos"));
    pnlModulos->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* grid = new QGridLayout(pnlModulos);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    // The module table's 1-based column and row map to 0-based grid cells. A module at column 2,
    // row 3 lands in grid row 2, column 1. When two modules share a cell, find_if takes the first
    // in releaseModules() order. A module outside columns 1-2 or rows 1-8 gets no button.
    for (int column = 1; column <= 2; ++column) {
        for (int row = 1; row <= 8; ++row) {
            const auto module = std::find_if(releaseModules().begin(), releaseModules().end(),
                                             [&](const ReleaseModule& m) { return m.column == column && m.row == row; });
            if (module == releaseModules().end()) {
                // An empty cell still gets a blank, disabled button, so the grid keeps its 2 by 8
                // shape and the fixed panel its size.
                grid->addWidget(moduleButton({}, {}, pnlModulos), row - 1, column - 1);
                continue;
            }
            QPushButton* button = moduleButton(QStringLiteral("bt_") + module->code, module->caption, pnlModulos);
            grid->addWidget(button, row - 1, column - 1);
            // The module code is captured by value, so each button keeps running its own module
            // after the loop moves on.
            ui::connectGuarded(button, &QPushButton::clicked, this, context_.dialogs,
                               [this, code = module->code] { processaVersao(code); });
        }
    }
    top->addWidget(pnlModulos);
    auto* right = new QVBoxLayout;
    mmLog = ui::readOnlyMemo(QStringLiteral("mmLog"), this);
    QFont font = mmLog->font();
    font.setPointSize(13);
    font.setBold(true);
    mmLog->setFont(font);
    right->addWidget(mmLog);
    prgEnvio = ui::named(new QProgressBar(this), QStringLiteral("prgEnvio"));
    prgEnvio->setValue(0);
    right->addWidget(prgEnvio);
    // The stretch of 1 gives all width left over by the fixed-size module panel to the log and
    // progress column.
    top->addLayout(right, 1);
    rows->addLayout(top, 1);
    btFinalizar = ui::button(QStringLiteral("btFinalizar"), QStringLiteral("FINALIZAR TELA"), this);
    rows->addWidget(btFinalizar);
}

void TfrmGeradorVersao::addLog(const QString& line) {
    mmLog->appendPlainText(line);
    // repaint() draws the new line at once instead of waiting for the event loop, which the run
    // keeps busy.
    mmLog->repaint();
    context_.pump();
}

bool TfrmGeradorVersao::confirmCopies(const QStringList& copies) {
    // Even with nothing pending the question is still asked, listing a placeholder line instead of
    // file names.
    const QString listed = copies.isEmpty() ? QStringLiteral("(nenhum arquivo pendente)") : copies.join(QLatin1Char('\n'));
    return context_.dialogs.question(QStringLiteral("Arquivos copiados para a versão:\n\n%1\n\nContinuar?").arg(listed));
}

void TfrmGeradorVersao::processaVersao(const QString& moduleCode) {
    // A second call while a run is under way returns at once.
    if (state_ == State::Running) return;
    // Declared before the idle guard, so on every exit state_ is set back to Idle before this
    // scope object is destroyed.
    const ui::RunScope running(*this, {pnlModulos, btFinalizar});
    state_ = State::Running;
    // Resets state_ on every way out, including an exception other than kq::Error leaving the
    // function.
    const auto idle = qScopeGuard([this] { state_ = State::Idle; });
    // The working folder is the directory holding the program file. FTP settings stay empty here
    // and are read inside the try, so settings that cannot be read are reported like any other run
    // failure.
    ReleaseJob job{moduleCode, QFileInfo(settings::programFilePath()).path(), std::nullopt};
    ReleaseHooks hooks;
    hooks.log = [this](const QString& line) { addLog(line); };
    hooks.confirmCopies = [this](const QStringList& copies) { return confirmCopies(copies); };
    // The viewer is modal: the hook returns, and the run goes on, only after the record window is
    // closed.
    hooks.reviewRecord = [this](const QString& recordPath) {
        TfrmRegistros viewer(recordPath, context_.dialogs, this);
        viewer.exec();
    };
    // QProgressBar holds int, so both numbers are clamped. With total 5,000,000,000 the maximum
    // becomes 2,147,483,647, and sent 3,000,000,000 shows as that maximum. A total of 0 or less
    // keeps the previous maximum, and sent is still capped by it.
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
}

}  // namespace kq::release
