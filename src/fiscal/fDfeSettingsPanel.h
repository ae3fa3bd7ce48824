#pragma once

#include "fiscal/DfeVariant.h"

#include <QString>
#include <QWidget>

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
// program settings file and configures the window's component from it.
class TDfeSettingsPanel : public QWidget {
    Q_OBJECT
public:
    TDfeSettingsPanel(DfeVariant variant, ui::ToolContext& context, dfe::DfeComponent& component,
                      QWidget* parent = nullptr);
    ~TDfeSettingsPanel() override;

    DfeVariant variant() const { return variant_; }

    // Reads every key of the window into the controls, then configures the component.
    void LerConfiguracao();
    // Writes every key of the window from the controls (the CT-e window then configures the component).
    void GravarConfiguracao();

    // The issuer's value typed on the "Emitente" page, by its key ("CNPJ", "IE", "RazaoSocial", ...).
    QString emitente(const QString& key) const;

    // An empty area under the pages where the window puts its status-query button.
    QWidget* statusButtonArea() const { return statusButtonArea_; }

private:
    void btnSalvarConfigClick();

    DfeVariant variant_;
    ui::ToolContext& context_;
    dfe::DfeComponent& component_;
    QTabWidget* pages_ = nullptr;
    QPushButton* btnSalvarConfig_ = nullptr;
    QWidget* statusButtonArea_ = nullptr;
};

}  // namespace kq::fiscal
