/*
 * Lays out the settings side of the fiscal windows: a page control, a save button and an empty
 * area that the window fills with its status button. Saving writes the settings and, for every
 * variant except CT-e, then reads them back.
 */
#include "fiscal/fDfeSettingsPanel.h"

#include "dfe/DfeComponent.h"
#include "ui/Guarded.h"
#include "ui/ToolContext.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kq::fiscal {

TDfeSettingsPanel::TDfeSettingsPanel(DfeVariant variant, ui::ToolContext& context, dfe::DfeComponent& component,
                                     QWidget* parent)
    : QWidget(parent), variant_(variant), context_(context), component_(component) {
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(pages_, 1);
    btnSalvarConfig_ = new QPushButton(QStringLiteral("Salvar Configurações"), this);
    btnSalvarConfig_->setObjectName(QStringLiteral("btnSalvarConfig"));
    layout->addWidget(btnSalvarConfig_);
    // The area gets no layout here; the window adds one when it places its button.
    statusButtonArea_ = new QWidget(this);
    statusButtonArea_->setObjectName(QStringLiteral("statusButtonArea"));
    layout->addWidget(statusButtonArea_);
    // The click is connected with connectGuarded and the context's dialogs, as the windows' own
    // buttons are.
    ui::connectGuarded(btnSalvarConfig_, &QPushButton::clicked, this, context_.dialogs, [this] { btnSalvarConfigClick(); });
}

TDfeSettingsPanel::~TDfeSettingsPanel() = default;

void TDfeSettingsPanel::LerConfiguracao() {}

void TDfeSettingsPanel::GravarConfiguracao() {}

QString TDfeSettingsPanel::emitente(const QString&) const { return {}; }

void TDfeSettingsPanel::btnSalvarConfigClick() {
    GravarConfiguracao();
    if (variant_ != DfeVariant::CTe)
        LerConfiguracao();
}

}  // namespace kq::fiscal
