#pragma once

#include <QString>

namespace kq::settings {
class IniFile;
}

namespace kq::app {

struct ConnectionPaths {
    QString dbfFolder;    // "CaminhoDBF"/"cam"
    QString fdbDatabase;  // "CaminhoFDB"/"cam"
    QString fdbHost;      // "CaminhoFDB"/"host"
};

// The main window's values in the program settings file: the connection paths, the support access code and
// the login-file key.
class MainWindowSettings {
public:
    explicit MainWindowSettings(settings::IniFile& file) : file_(file) {}

    // At start: on a first start (no DBF folder yet) the default folder is written and the defaults of all
    // three values are taken; otherwise the Firebird values are read with an empty default.
    ConnectionPaths readAtStart();
    // What the edits show: the DBF folder (empty default), the Firebird database and host (their defaults).
    QString dbfFolderForEdit() const;
    QString fdbDatabaseForEdit() const;
    QString fdbHostForEdit() const;

    void saveDbfFolder(const QString& folder);
    void saveFirebird(const QString& database, const QString& host);

    QString accessCode() const;
    int loginFileKey() const;

private:
    settings::IniFile& file_;
};

}  // namespace kq::app
