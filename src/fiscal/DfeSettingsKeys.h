#pragma once

#include "fiscal/DfeVariant.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace kq::fiscal {

// How a settings value is stored and shown.
enum class DfeValueType {
    Boolean,       // a check box; stored as a boolean
    ListPosition,  // a list or radio group; stored as the position (an integer)
    ListText,      // a list of texts (the state); stored as the text shown
    Text,          // an edit
    Secret,        // a masked edit; stored protected
    Number,        // a spin edit; stored as an integer
    MessageLines,  // a memo; stored as the hexadecimal bytes of its lines
};

// Where a missing key's default comes from.
enum class DfeDefaultRule {
    Fixed,          // the row's default value
    LogsFolder,     // the program folder followed by "Logs"
    SchemaFolder,   // the program folder, "Schemas\" and the name of the version chosen
};

// The settings pages, in the order they are shown.
enum class DfePage { Certificado, Geral, WebService, Proxy, Emitente, Arquivos, Impressao, Email };

// One key of the settings file as one window uses it.
struct DfeSettingKey {
    DfePage page;
    QString section;
    QString key;
    QString control;  // the object name of the control that shows it (unique within a window)
    QString label;    // the caption beside the control
    DfeValueType type;
    QVariant defaultValue;  // bool, int, QString or QStringList, as the type
    DfeDefaultRule defaultRule = DfeDefaultRule::Fixed;
};

// Every key the window uses, in page order and, within a page, in the order the page shows them.
QList<DfeSettingKey> dfeSettingKeys(DfeVariant variant);
// The key shown by `control`; nullptr when the keys hold no such control.
const DfeSettingKey* findDfeSettingKey(const QList<DfeSettingKey>& keys, const QString& control);

// The items of a list or radio group of the window, position 0 first; empty for any other control.
QStringList dfeListItems(DfeVariant variant, const QString& control);

// The caption of a page in the window.
QString dfePageTitle(DfeVariant variant, DfePage page);

// The folder-picker button beside an edit of the window; empty when the edit has none.
QString dfeFolderButton(DfeVariant variant, const QString& edit);

// The issuer keys of the "Emitente" section, in page order.
QStringList dfeEmitenteKeys();

}  // namespace kq::fiscal
