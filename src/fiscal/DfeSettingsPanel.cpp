/*
 * A tabbed settings panel built from a window's key list. Controls are kept by control name.
 * Values move between them and the settings store as a map from control name to value, and the
 * component is configured from what the controls show. showValues sets refreshing_ while it fills
 * controls, so the list handlers ignore changes it makes itself. CTe and the other windows differ
 * in when saving reconfigures the component.
 */
#include "fiscal/DfeSettingsPanel.h"

#include "dfe/DfeComponent.h"
#include "fiscal/DfeSettingsControls.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/ToolContext.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kq::fiscal {

namespace {

// Lists whose change is passed to the component at once, together with the connection type list
// below.
const QStringList kLibraryLists = {QStringLiteral("cbSSLLib"), QStringLiteral("cbCryptLib"),
                                   QStringLiteral("cbHttpLib"), QStringLiteral("cbXmlSignLib")};
const QString kSSLType = QStringLiteral("cbSSLType");

}  // namespace

DfeSettingsPanel::DfeSettingsPanel(DfeVariant variant, ui::ToolContext& context, dfe::DfeComponent& component,
                                     QWidget* parent)
    : QWidget(parent), variant_(variant), context_(context), component_(component),
      keys_(dfeSettingKeys(variant)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = ui::named(new QTabWidget(this), QStringLiteral("PageControl1"));
    pages_->setUsesScrollButtons(true);
    layout->addWidget(pages_, 1);
    btnSalvarConfig = ui::dialogButton(QStringLiteral("btnSalvarConfig"), QStringLiteral("Salvar Configurações"), this);
    layout->addWidget(btnSalvarConfig);
    statusButtonArea_ = ui::named(new QWidget(this), QStringLiteral("statusButtonArea"));
    layout->addWidget(statusButtonArea_);
    // The constructor's connections look the lists up in controls_, so the pages must be built
    // before them.
    buildPages();

    ui::connectGuarded(btnSalvarConfig, &QPushButton::clicked, this, context_.dialogs,
                       [this] { btnSalvarConfigClick(); });
    // Each of the five lists reports its own name with the new position.
    for (const QString& name : kLibraryLists + QStringList{kSSLType}) {
        auto* list = qobject_cast<QComboBox*>(controls_.value(name));
        ui::connectGuarded(list, &QComboBox::currentIndexChanged, this, context_.dialogs,
                           [this, name](int position) { libraryChanged(name, position); });
    }
}

DfeSettingsPanel::~DfeSettingsPanel() = default;

// Reading runs guarded through the dialogs; applyOpeningSettings runs after it returns.
void DfeSettingsPanel::openWithSettings() {
    ui::runGuarded(context_.dialogs, [this] { LerConfiguracao(); });
    applyOpeningSettings(variant_, component_);
}

// Stored values are shown first, then the component is configured from those controls, so both
// agree.
void DfeSettingsPanel::LerConfiguracao() {
    showValues(readDfeSettings(context_.settings, variant_));
    configureComponent();
}

// For CTe saving reconfigures from the controls. The other windows save and then read the file
// back in btnSalvarConfigClick, which configures too, but from the stored values.
void DfeSettingsPanel::GravarConfiguracao() {
    writeDfeSettings(context_.settings, variant_, values());
    if (variant_ == DfeVariant::CTe)
        configureComponent();
}

void DfeSettingsPanel::btnSalvarConfigClick() {
    GravarConfiguracao();
    if (variant_ != DfeVariant::CTe)
        LerConfiguracao();
}

// Configures the component from what the controls show, then shows what it kept.
void DfeSettingsPanel::configureComponent() {
    DfeSettingsValues current = values();
    const DfeConfigureOutcome outcome = configureDfeComponent(variant_, current, component_);
    showValues(current);
    // The library lists are refreshed from the component after the kept values are shown.
    AtualizaSSLLibsCombo();
    // Only the CTe window keeps the mail settings from the configured values.
    if (variant_ == DfeVariant::CTe)
        mail_ = dfeMailSettings(current);
    // Each unavailable choice goes on its own line of one warning.
    if (!outcome.unavailableChoices.isEmpty())
        context_.dialogs.warning(outcome.unavailableChoices.join(QLatin1Char('\n')));
}

void DfeSettingsPanel::applyShownCertificate() { applyCertificate(values(), component_); }

void DfeSettingsPanel::AtualizaSSLLibsCombo() {
    // The map starts empty and receives only library entries, so showValues touches only those
    // controls.
    DfeSettingsValues libraries;
    refreshLibraryValues(libraries, component_);
    showValues(libraries);
    if (QWidget* type = controls_.value(kSSLType))
        type->setEnabled(sslTypeSelectable(component_));
}

void DfeSettingsPanel::libraryChanged(const QString& control, int position) {
    // Changes made by showValues are ignored, so showing a position never sends it back to the
    // component.
    if (refreshing_)
        return;
    const bool isType = control == kSSLType;
    // The correction-letter window applies the connection type only when it reads the settings.
    if (isType && variant_ == DfeVariant::CartaCorrecao)
        return;
    QString refusal;
    // No selection (-1) is not sent, and the refusal stays empty.
    if (position >= 0)
        refusal = chooseLibrary(control, position, component_);
    if (isType) {
        // On refusal the type list goes back to the component's current type.
        if (!refusal.isEmpty())
            showValues({{kSSLType, int(component_.SSLType())}});
    } else {
        // After a library change every library list and the type's enabled state are shown again
        // from the component.
        AtualizaSSLLibsCombo();
    }
    if (!refusal.isEmpty())
        context_.dialogs.warning(refusal);
}

void DfeSettingsPanel::showValues(const DfeSettingsValues& values) {
    // Restoring the previous flag, not clearing it, keeps an outer call's flag set when showValues
    // is entered while it is already set.
    const bool wasRefreshing = refreshing_;
    refreshing_ = true;
    for (const DfeSettingKey& key : keys_) {
        // Keys without an entry keep their shown value; entries that name no key are ignored.
        const auto it = values.constFind(key.control);
        if (it != values.constEnd())
            setDfeControlValue(controls_.value(key.control), key, *it);
    }
    refreshing_ = wasRefreshing;
}

DfeSettingsValues DfeSettingsPanel::values() const {
    DfeSettingsValues result;
    // Every key gets an entry, so the map holds the whole window.
    for (const DfeSettingKey& key : keys_)
        result.insert(key.control, dfeControlValue(controls_.value(key.control), key));
    return result;
}

QString DfeSettingsPanel::emitente(const QString& key) const {
    // Matches an Emitente key name case-insensitively, so "cnpj" reads edtEmitCNPJ; an unknown key
    // gives an empty string.
    for (const DfeSettingKey& k : keys_)
        if (k.page == DfePage::Emitente && k.key.compare(key, Qt::CaseInsensitive) == 0)
            return dfeControlValue(controls_.value(k.control), k).toString();
    return {};
}

// Null when the name is unknown or the control is not a QLineEdit.
QLineEdit* DfeSettingsPanel::edit(const QString& name) const { return qobject_cast<QLineEdit*>(controls_.value(name)); }

}  // namespace kq::fiscal
