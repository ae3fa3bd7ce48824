/*
 * Builds what each fiscal window stands on: the component for the variant's document model, the
 * settings panel that configures it and, in the second constructor, the progress window and
 * response memos fed by the component. Members are built in declaration order, so component_
 * exists before the panel takes a reference to it.
 */
#include "fiscal/DfeWindowCore.h"

#include "fiscal/DfeSettingsPanel.h"

#include <QDialog>

namespace kq::fiscal {
namespace {

dfe::DfeModel modelOf(DfeVariant variant) {
    switch (variant) {
    case DfeVariant::CartaCorrecao: return dfe::DfeModel::NFe;
    case DfeVariant::Manifesto: return dfe::DfeModel::MDFe;
    case DfeVariant::CTe: return dfe::DfeModel::CTe;
    }
    return dfe::DfeModel::NFe;
}

}  // namespace

DfeWindowCore::DfeWindowCore(DfeVariant variant, ui::ToolContext& context, QDialog& window)
    : component_(modelOf(variant)),
      panel_(std::make_unique<DfeSettingsPanel>(variant, context, component_, &window)) {}

DfeWindowCore::DfeWindowCore(DfeVariant variant, StatusTextSet set, ui::ToolContext& context, QDialog& window)
    : component_(modelOf(variant)),
      progress_(std::in_place, set, context, &window),
      responses_(std::in_place, &window),
      panel_(std::make_unique<DfeSettingsPanel>(variant, context, component_, &window)) {
    // progress_ and responses_ are engaged only in this constructor, and these handlers, which
    // capture this, are installed only here.
    component_.setLog([this](const QString& line) { responses_->addLog(line); });
    component_.setStatusHandler([this](dfe::WsStatus status) { progress_->onStatus(status); });
    // Before each query, the component gets the certificate the panel shows, so edits that have
    // not been saved are still used.
    responses_->beforeQuery = [this] { panel_->applyShownCertificate(); };
}

DfeWindowCore::~DfeWindowCore() = default;

}  // namespace kq::fiscal
