#include "fiscal/DfeSettingsStore.h"

#include "base/CodePages.h"
#include "base/PathMap.h"
#include "fiscal/DfeSettingsKeys.h"
#include "settings/IniFile.h"
#include "settings/ProgramPaths.h"
#include "settings/Secrets.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace kq::fiscal {

namespace {

using codepage::CodePage;

// The default of a key whose default is built from the program folder; the schema folder follows the version
// already read (the version list comes before it).
QVariant defaultOf(const DfeSettingKey& key, DfeVariant variant, const QString& programFolder,
                   const DfeSettingsValues& readSoFar) {
    switch (key.defaultRule) {
    case DfeDefaultRule::Fixed:
        return key.defaultValue;
    case DfeDefaultRule::LogsFolder:
        return paths::joinUnder(programFolder, QStringLiteral("Logs"));
    case DfeDefaultRule::SchemaFolder: {
        const QStringList versions = dfeListItems(variant, QStringLiteral("cbVersaoDF"));
        const int position = readSoFar.value(QStringLiteral("cbVersaoDF")).toInt();
        const QString version = position >= 0 && position < versions.size() ? versions.at(position) : QString();
        return paths::joinUnder(programFolder, QStringLiteral("Schemas\\") + version);
    }
    }
    return key.defaultValue;
}

// The longest list any window shows for the key stored as `key`'s section and name.
int widestList(const DfeSettingKey& key) {
    int widest = 0;
    for (const DfeVariant variant : {DfeVariant::CartaCorrecao, DfeVariant::Manifesto, DfeVariant::CTe})
        for (const DfeSettingKey& other : dfeSettingKeys(variant))
            if (other.section == key.section && other.key == key.key)
                widest = std::max(widest, int(dfeListItems(variant, other.control).size()));
    return widest;
}

// A stored list position as this window reads it. The windows share the key but not always the list: a position
// another window's longer list saved is outside this one's and gives this window's default. Any other position
// outside the list is kept, and the list shows no selection.
int listPosition(const settings::IniFile& ini, const DfeSettingKey& key, DfeVariant variant, int fallback) {
    const int stored = ini.readInteger(key.section, key.key, fallback);
    const int size = int(dfeListItems(variant, key.control).size());
    const bool anotherWindows = stored >= size && stored < widestList(key);
    return anotherWindows ? fallback : stored;
}

}  // namespace

QString dfeProgramFolder() {
    return QDir::toNativeSeparators(QFileInfo(settings::programFilePath()).absolutePath());
}

DfeSettingsValues readDfeSettings(const settings::IniFile& ini, DfeVariant variant, const QString& programFolder) {
    DfeSettingsValues values;
    for (const DfeSettingKey& key : dfeSettingKeys(variant)) {
        const QVariant fallback = defaultOf(key, variant, programFolder, values);
        QVariant value;
        switch (key.type) {
        case DfeValueType::Boolean:
            value = ini.readBool(key.section, key.key, fallback.toBool());
            break;
        case DfeValueType::ListPosition:
            value = listPosition(ini, key, variant, fallback.toInt());
            break;
        case DfeValueType::Number:
            value = ini.readInteger(key.section, key.key, fallback.toInt());
            break;
        case DfeValueType::ListText:
        case DfeValueType::Text:
            value = ini.readString(key.section, key.key, fallback.toString());
            break;
        case DfeValueType::Secret:
            value = settings::readSecret(ini, key.section, key.key, fallback.toString());
            break;
        case DfeValueType::MessageLines:
            value = ini.valueExists(key.section, key.key) ? decodeMessageHex(ini.readString(key.section, key.key))
                                                          : fallback.toStringList();
            break;
        }
        values.insert(key.control, value);
    }
    return values;
}

void writeDfeSettings(settings::IniFile& ini, DfeVariant variant, const DfeSettingsValues& values) {
    const QList<DfeSettingKey> keys = dfeSettingKeys(variant);
    // The message is encoded first, so that a character it cannot hold stops the save before any key changes.
    QString message;
    if (const DfeSettingKey* key = findDfeSettingKey(keys, QStringLiteral("mmEmailMsg")))
        message = encodeMessageHex(values.value(key->control).toStringList());
    for (const DfeSettingKey& key : keys) {
        const QVariant value = values.value(key.control, key.defaultValue);
        switch (key.type) {
        case DfeValueType::Boolean:
            ini.writeBool(key.section, key.key, value.toBool());
            break;
        case DfeValueType::ListPosition:
        case DfeValueType::Number:
            ini.writeInteger(key.section, key.key, value.toInt());
            break;
        case DfeValueType::ListText:
        case DfeValueType::Text:
            ini.writeString(key.section, key.key, value.toString());
            break;
        case DfeValueType::Secret:
            settings::writeSecret(ini, key.section, key.key, value.toString());
            break;
        case DfeValueType::MessageLines:
            ini.writeString(key.section, key.key, message);
            break;
        }
    }
}

QString encodeMessageHex(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += codepage::encode(CodePage::Cp1252, line);
        bytes += "\r\n";
    }
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QStringList decodeMessageHex(const QString& stored) {
    static const QRegularExpression hexText(QStringLiteral("^([0-9A-Fa-f]{2})*$"));
    const QString trimmed = stored.trimmed();
    if (trimmed.isEmpty() || !hexText.match(trimmed).hasMatch())
        return {};
    QString text = codepage::decode(CodePage::Cp1252, QByteArray::fromHex(trimmed.toLatin1()));
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

}  // namespace kq::fiscal
