#pragma once

#include "fiscal/DfeConfigure.h"
#include "fiscal/DfeSettingsKeys.h"
#include "fiscal/DfeSettingsStore.h"
#include "fiscal/DfeVariant.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kq::dfe {
class DfeComponent;
}
namespace kq::ui {
struct ToolContext;
}

namespace kq::fiscal {

// The settings pages on the left side of the fiscal web-service windows: certificate and libraries, general,
// web service, proxy, issuer, files, printed document and (manifest, CT-e) e-mail. Reads and writes the
// program settings file and configures the window's component from it. Every control carries the object
// name of its key (see DfeSettingsKeys), so windows and tests find them with findChild.
class DfeSettingsPanel : public QWidget {
    Q_OBJECT
public:
    DfeSettingsPanel(DfeVariant variant, ui::ToolContext& context, dfe::DfeComponent& component,
                      QWidget* parent = nullptr);
    ~DfeSettingsPanel() override;

    DfeVariant variant() const { return variant_; }

    // What the window calls as it opens: reads the settings (an error goes to the error box and the window
    // still opens), then the correction-letter window's opening settings.
    void openWithSettings();

    // Reads every key of the window into the controls, then configures the component. Throws kq::Error when
    // a protected value cannot be read.
    void LerConfiguracao();
    // Writes every key of the window from the controls (the CT-e window then configures the component).
    void GravarConfiguracao();
    // Sets the library lists from the component and enables cbSSLType only for the HTTP libraries that take it.
    void AtualizaSSLLibsCombo();
    // Gives the component the certificate the panel shows, saved or not (file, password, serial number): what
    // the status query uses.
    void applyShownCertificate();

    // The issuer's value typed on the "Emitente" page, by its key ("CNPJ", "IE", "RazaoSocial", ...).
    QString emitente(const QString& key) const;
    // Every value as the controls show it, by control name.
    DfeSettingsValues values() const;
    // The CT-e window's mail settings, as last configured.
    const DfeMailSettings& mailSettings() const { return mail_; }

    // An empty area under the pages where the window puts its status-query button.
    QWidget* statusButtonArea() const { return statusButtonArea_; }

private:
    // Pages (fDfeSettingsPanelPages.cpp).
    void buildPages();
    QWidget* buildPage(DfePage page);
    QWidget* withButtons(QWidget* control, const QList<QWidget*>& buttons, QWidget* parent);
    QList<QWidget*> buttonsBeside(const QString& control, QWidget* parent);

    // Pickers (fDfeSettingsPanelPickers.cpp).
    void PathClick(QLineEdit* edit);
    void sbtnCaminhoCertClick();
    void sbtnGetCertClick();
    void sbtnNumSerieClick();
    void sbtnLogoMarcaClick();
    QString startFolder(const QString& text) const;

    void showValues(const DfeSettingsValues& values);
    void configureComponent();
    void libraryChanged(const QString& control, int position);
    void btnSalvarConfigClick();
    QLineEdit* edit(const QString& name) const;

    DfeVariant variant_;
    ui::ToolContext& context_;
    dfe::DfeComponent& component_;
    QList<DfeSettingKey> keys_;
    QHash<QString, QWidget*> controls_;
    DfeMailSettings mail_;
    bool refreshing_ = false;
    QTabWidget* pages_ = nullptr;
    QPushButton* btnSalvarConfig = nullptr;
    QWidget* statusButtonArea_ = nullptr;
};

}  // namespace kq::fiscal
