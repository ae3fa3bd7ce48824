// The settings pages, built from the window's keys: one tab per page, each control under its caption, with
// the picker buttons beside the edits they fill.
#include "fiscal/DfeSettingsPanel.h"

#include "fiscal/DfeSettingsControls.h"
#include "ui/Controls.h"
#include "ui/Guarded.h"
#include "ui/ToolContext.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>

namespace kq::fiscal {

namespace {

// The tabs appear in this order. buildPages leaves out any page that none of the window's keys
// belongs to, so each variant shows only the pages it has keys for.
const DfePage kPages[] = {DfePage::Certificado, DfePage::Geral,     DfePage::WebService, DfePage::Proxy,
                          DfePage::Emitente,    DfePage::Arquivos,  DfePage::Impressao,  DfePage::Email};

// The button gets its object name through ui::named, which is how buttonsBeside gives each picker
// the name (such as sbtnCaminhoCert) that windows and tests look up.
QToolButton* pickerButton(const QString& name, const QString& text, const QString& tip, QWidget* parent) {
    auto* button = ui::named(new QToolButton(parent), name);
    button->setText(text);
    button->setToolTip(tip);
    return button;
}

// Check boxes and radio groups carry their own caption.
bool captionsItself(const QWidget* control) {
    // The radio group is recognised by its meta-object class name, not by a cast, so this test
    // holds only while that class keeps exactly this qualified name.
    return qobject_cast<const QCheckBox*>(control) || control->inherits("kq::fiscal::DfeRadioGroup");
}

}  // namespace

void DfeSettingsPanel::buildPages() {
    for (const DfePage page : kPages) {
        // For example, a window with no key on the Email page gets no Email tab at all.
        const bool used = std::any_of(keys_.cbegin(), keys_.cend(), [page](const DfeSettingKey& k) { return k.page == page; });
        if (!used)
            continue;
        // Each page goes in a resizable scroll area with the horizontal bar turned off, so the
        // form follows the panel's width and only scrolls vertically.
        auto* scroll = new QScrollArea(pages_);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(buildPage(page));
        pages_->addTab(scroll, dfePageTitle(variant_, page));
    }
}

QWidget* DfeSettingsPanel::buildPage(DfePage page) {
    auto* sheet = new QWidget;
    auto* form = new QFormLayout(sheet);
    // WrapAllRows puts every caption on its own line above its field.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (const DfeSettingKey& key : keys_) {
        if (key.page != page)
            continue;
        QWidget* control = createDfeControl(variant_, key, sheet);
        // controls_ is filled only here, so a lookup of a control by name succeeds only after the
        // page holding it has been built.
        controls_.insert(key.control, control);
        QWidget* field = withButtons(control, buttonsBeside(key.control, sheet), sheet);
        if (captionsItself(control)) {
            form->addRow(field);
        } else {
            auto* caption = new QLabel(key.label, sheet);
            // The buddy link lets the caption's shortcut move focus to the control and not to the
            // label.
            caption->setBuddy(control);
            form->addRow(caption, field);
        }
    }
    return sheet;
}

// With no buttons the control is returned as it is. Otherwise it sits in a margin-free row where
// it takes the spare width (stretch 1) and the buttons keep their own size.
QWidget* DfeSettingsPanel::withButtons(QWidget* control, const QList<QWidget*>& buttons, QWidget* parent) {
    if (buttons.isEmpty())
        return control;
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control, 1);
    for (QWidget* button : buttons)
        layout->addWidget(button);
    return row;
}

QList<QWidget*> DfeSettingsPanel::buttonsBeside(const QString& control, QWidget* parent) {
    QList<QWidget*> buttons;
    // Each picker is parented to the page sheet, connected to its handler through
    // ui::connectGuarded with the context's dialogs, and appended in the order added, which is
    // also its order in the row.
    auto add = [&](const QString& name, const QString& text, const QString& tip, auto handler) {
        QToolButton* button = pickerButton(name, text, tip, parent);
        ui::connectGuarded(button, &QToolButton::clicked, this, context_.dialogs, handler);
        buttons.append(button);
    };
    if (control == QLatin1String("edtCaminho")) {
        add(QStringLiteral("sbtnCaminhoCert"), QStringLiteral("..."), QStringLiteral("Selecione o Certificado"),
            [this] { sbtnCaminhoCertClick(); });
    } else if (control == QLatin1String("edtNumSerie")) {
        add(QStringLiteral("sbtnGetCert"), QStringLiteral("..."), QStringLiteral("Certificados da pasta do usuário"),
            [this] { sbtnGetCertClick(); });
        // Only the CT-e window gets the second CNPJ button, so edtNumSerie has two pickers there
        // and one in the other windows.
        if (variant_ == DfeVariant::CTe)
            add(QStringLiteral("sbtnNumSerie"), QStringLiteral("CNPJ"), QStringLiteral("Certificados com CNPJ"),
                [this] { sbtnNumSerieClick(); });
    } else if (control == QLatin1String("edtLogoMarca")) {
        add(QStringLiteral("sbtnLogoMarca"), QStringLiteral("..."), QStringLiteral("Selecione o Logo"),
            [this] { sbtnLogoMarcaClick(); });
    } else if (const QString button = dfeFolderButton(variant_, control); !button.isEmpty()) {
        add(button, QStringLiteral("..."), QStringLiteral("Selecionar pasta"),
            [this, control] { PathClick(edit(control)); });
    }
    return buttons;
}

}  // namespace kq::fiscal
