#include "settings/IniFile.h"

#include "base/Error.h"
#include "settings/IniDocument.h"
#include "settings/SettingsLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <limits>
#include <optional>
#include <utility>

namespace kq::settings {
namespace {

// The last parse of each file of this process, so that reading many keys one after the other (a long SQL
// history) does not parse the whole file again for each key. The file is still read at every call and the
// parse reused only while its bytes are the same, so a change made by another program is seen at once.
class DocumentCache {
public:
    IniDocument parse(const QString& path, const QByteArray& bytes) {
        const QString key = QFileInfo(path).absoluteFilePath();
        {
            const QMutexLocker lock(&mutex_);
            const auto it = entries_.constFind(key);
            if (it != entries_.constEnd() && it->bytes == bytes) return it->document;
        }
        IniDocument document = IniDocument::parse(bytes);
        remember(path, bytes, document);
        return document;
    }
    void remember(const QString& path, const QByteArray& bytes, const IniDocument& document) {
        const QMutexLocker lock(&mutex_);
        entries_.insert(QFileInfo(path).absoluteFilePath(), Entry{bytes, document});
    }

private:
    struct Entry {
        QByteArray bytes;
        IniDocument document;
    };
    QMutex mutex_;
    QHash<QString, Entry> entries_;
};

DocumentCache& documentCache() {
    static DocumentCache cache;
    return cache;
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

bool IniFile::exists() const {
    return QFileInfo::exists(path_);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    return load().value(section, key).value_or(defaultValue);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    const auto value = load().value(section, key);
    return value ? profileInteger(*value, defaultValue) : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    const auto value = load().value(section, key);
    return value ? profileBool(*value, defaultValue) : defaultValue;
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
    return load().value(section, key).has_value();
}

bool IniFile::sectionExists(const QString& section) const {
    return load().hasSection(section);
}

QStringList IniFile::keys(const QString& section) const {
    return load().keys(section);
}

QStringList IniFile::sections() const {
    return load().sections();
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    update([&](IniDocument& document) {
        if (document.value(section, key) == value && exists()) return false;
        try {
            document.setValue(section, key, value);
        } catch (const Error& e) {
            throw Error(QStringLiteral("%1 (arquivo %2)").arg(e.message(), QDir::toNativeSeparators(path_)));
        }
        return true;
    });
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    update([&](IniDocument& document) { return document.removeKey(section, key); });
}

void IniFile::eraseSection(const QString& section) {
    update([&](IniDocument& document) { return document.removeSection(section); });
}

void IniFile::update(const std::function<bool(IniDocument&)>& change) {
    const QFileInfo info(path_);
    if (!QDir().mkpath(info.absolutePath())) {
        throw Error(QStringLiteral("Não foi possível criar a pasta %1 do arquivo de configuração")
                        .arg(QDir::toNativeSeparators(info.absolutePath())));
    }
    // The file is replaced whole at each write, so two programs changing it at once would each write back
    // what they read before the other's change. The lock makes each change read the file after the one
    // before it was written.
    const SettingsLock lock(path_);
    IniDocument document = load();
    if (change(document)) save(document);
}

IniDocument IniFile::load() const {
    QFile file(path_);
    if (!file.exists()) return IniDocument::parse({});
    if (!file.open(QIODevice::ReadOnly)) {
        // Reading defaults here would let the next write replace every other setting of the file.
        throw Error(QStringLiteral("Não foi possível ler o arquivo de configuração %1: %2")
                        .arg(QDir::toNativeSeparators(path_), file.errorString()));
    }
    return documentCache().parse(path_, file.readAll());
}

void IniFile::save(const IniDocument& document) {
    const QByteArray bytes = document.serialize();
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit()) {
        throw Error(QStringLiteral("Não foi possível gravar o arquivo de configuração %1: %2")
                        .arg(QDir::toNativeSeparators(path_), file.errorString()));
    }
    documentCache().remember(path_, bytes, document);
}

namespace {

// Optional sign, then at least one digit; what follows the digits is ignored.
std::optional<int> leadingInteger(const QString& value) {
    const QString text = value.trimmed();
    qsizetype i = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative || text.startsWith(QLatin1Char('+'))) ++i;
    const qsizetype firstDigit = i;
    qint64 number = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        number = number * 10 + (text[i].unicode() - '0');
        if (number > qint64(std::numeric_limits<int>::max()) + 1) return std::nullopt;
    }
    if (i == firstDigit) return std::nullopt;
    if (negative) number = -number;
    if (number > std::numeric_limits<int>::max()) return std::nullopt;
    return int(number);
}

}  // namespace

int profileInteger(const QString& value, int defaultValue) {
    return leadingInteger(value).value_or(defaultValue);
}

bool profileBool(const QString& value, bool defaultValue) {
    const QString text = value.trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    const auto number = leadingInteger(text);
    return number ? *number != 0 : defaultValue;
}

}  // namespace kq::settings
