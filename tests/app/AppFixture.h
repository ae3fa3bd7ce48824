#pragma once

#include "settings/IniFile.h"

#include <QDateTime>
#include <QTemporaryDir>

namespace kq::test {

// A program installed in a temporary folder: the program file (with a known modification time), its settings
// file beside it with drive C mapped into the folder, and no login file until one is written.
class AppFixture {
public:
    AppFixture();
    ~AppFixture();
    bool isValid() const { return dir_.isValid(); }

    QString path(const QString& relative = {}) const;
    QString programPath() const { return path(QStringLiteral("zeZuzurivedaz")); }
    static QDateTime programModified() { return QDateTime(QDate(2024, 5, 17), QTime(14, 3, 27)); }
    settings::IniFile& settings() { return settings_; }

    // Creates the local folder that a suite path ("C:\KQ\ESTOQUE") stands for; returns it.
    QString makeFolder(const QString& windowsPath) const;
    // Writes "KQLogin.INI" with the code scrambled under `key`.
    void writeLoginFile(const QString& accessCode, int key) const;

private:
    QTemporaryDir dir_;
    settings::IniFile settings_;
};

}  // namespace kq::test
