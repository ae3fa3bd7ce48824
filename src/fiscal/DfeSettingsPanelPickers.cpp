// The certificate, logo and folder pickers of the settings pages.
#include "fiscal/DfeSettingsPanel.h"

#include "base/PathMap.h"
#include "dfe/CertStore.h"
#include "fiscal/DfeCertChooser.h"
#include "fiscal/fSelCertificadoCTe.h"
#include "settings/IniFile.h"
#include "ui/Dialogs.h"
#include "ui/ToolContext.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace kq::fiscal {

// A cancelled dialog leaves the edit unchanged. A chosen file is shown with native separators, and
// the dialog always starts in the program folder.
void DfeSettingsPanel::sbtnCaminhoCertClick() {
    const auto path = context_.dialogs.openFile(QStringLiteral("Selecione o Certificado"), dfeProgramFolder(),
                                                QStringLiteral("Arquivos PFX (*.pfx);;Todos os Arquivos (*.*)"));
    if (path)
        edit(QStringLiteral("edtCaminho"))->setText(QDir::toNativeSeparators(*path));
}

void DfeSettingsPanel::sbtnLogoMarcaClick() {
    const auto path = context_.dialogs.openFile(QStringLiteral("Selecione o Logo"), dfeProgramFolder(),
                                                QStringLiteral("Arquivos BMP (*.bmp);;Todos os Arquivos (*.*)"));
    if (path)
        edit(QStringLiteral("edtLogoMarca"))->setText(QDir::toNativeSeparators(*path));
}

// The entries are read with the password now typed in edtSenha, saved or not. A chosen serial
// number replaces edtNumSerie, and cancelling leaves it unchanged.
void DfeSettingsPanel::sbtnGetCertClick() {
    const dfe::CertStore store;
    const auto serial = DfeCertChooser::choose(this, store.folder(),
                                                   store.entries(edit(QStringLiteral("edtSenha"))->text()));
    if (serial)
        edit(QStringLiteral("edtNumSerie"))->setText(*serial);
}

// Same flow as sbtnGetCertClick, but it goes through the CT-e chooser, which is given no folder.
void DfeSettingsPanel::sbtnNumSerieClick() {
    const dfe::CertStore store;
    const auto serial = TFrmSelCertificadoCTe::choose(this, store.entries(edit(QStringLiteral("edtSenha"))->text()));
    if (serial)
        edit(QStringLiteral("edtNumSerie"))->setText(*serial);
}

// The dialog starts from whatever the edit holds now, through startFolder.
void DfeSettingsPanel::PathClick(QLineEdit* target) {
    const auto folder = context_.dialogs.folder(QStringLiteral("Selecione a pasta"), startFolder(target->text()));
    if (folder)
        target->setText(QDir::toNativeSeparators(*folder));
}

// The folder written in the edit (as this machine names it), or the program folder when the edit is empty.
QString DfeSettingsPanel::startFolder(const QString& text) const {
    // Text that is only whitespace counts as empty. The program folder comes in native form and is
    // turned to forward slashes here, while typed text is trimmed and passed through
    // paths::toLocal.
    if (text.trimmed().isEmpty())
        return QDir::fromNativeSeparators(dfeProgramFolder());
    return kq::paths::toLocal(text.trimmed());
}

}  // namespace kq::fiscal
