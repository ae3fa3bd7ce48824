#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace kq::settings {

class IniDocument;

// A sectioned settings file with the semantics of the Windows profile functions, so that files shared with
// the suite's programs keep working both ways:
// - a value is the raw text after the first "=", blanks around it removed; quotes, commas, ";" and further
//   "=" belong to the value;
// - sections and keys are found without regard to case; the first occurrence wins;
// - a missing file reads as empty and is created (with its folder) on the first write;
// - a write changes only the line of its key (or adds one), every other byte of the file stays as it was;
//   the file is replaced atomically, so a crash never leaves half a file;
// - the file is read as UTF-8 when its bytes are valid UTF-8, otherwise as Windows-1252, and written back in
//   the same encoding; a new file is Windows-1252 unless a value needs UTF-8.
// Every call reads the file again, so values written by another program are seen at once. A write holds
// the file's SettingsLock from its read to its write, so programs writing at once (two instances, a window
// and kqcli) keep each other's changes.
class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return path_; }
    bool exists() const;

    // A key that is present with an empty value reads as empty text, not as the default.
    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // The leading digits of the value (with an optional sign); the default when there are none.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // A number (non-zero is true), or "True"/"False" in any case; the default otherwise.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    bool valueExists(const QString& section, const QString& key) const;
    bool sectionExists(const QString& section) const;
    QStringList keys(const QString& section) const;
    QStringList sections() const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    void deleteKey(const QString& section, const QString& key);
    void eraseSection(const QString& section);

private:
    IniDocument load() const;
    void save(const IniDocument& document);
    // Reads the file under its lock and writes it back when `change` answers true.
    void update(const std::function<bool(IniDocument&)>& change);

    QString path_;
};

// The parsing rules of readInteger and readBool, for values that come from elsewhere.
int profileInteger(const QString& value, int defaultValue);
bool profileBool(const QString& value, bool defaultValue);

}  // namespace kq::settings
