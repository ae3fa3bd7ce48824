#pragma once

#include "dbf/FolderConnection.h"

namespace kq::settings {
class IniFile;
}
namespace kq::ui {
class Dialogs;
}

namespace kq::maintenance {

// The DBF connection of an editor that names its folder in a field of its own ("DADOS CONEXÃO"): rebuilt from
// the field's text and opened again before each operation that needs it. Tables without a code page mark are
// read with the settings' code page.
class TypedFolderConnection {
public:
    explicit TypedFolderConnection(const settings::IniFile& settings);

    // Closes the connection, points it at the folder `typed` and opens it. When that fails, shows
    // kConnectFailed once and answers false. A transaction a program left unfinished in the folder, rolled
    // back on opening, is told.
    bool connect(const QString& typed, ui::Dialogs& dialogs);

    sql::Connection& connection() { return connection_; }

private:
    const settings::IniFile& settings_;
    dbf::FolderConnection connection_;
};

inline const QString kConnectFailed = QStringLiteral("ERRO AO CONECTAR NO BANCO DE DADOS");
// What "DADOS CONEXÃO" holds when an editor opens.
inline const QString kDefaultEditorFolder = QStringLiteral("C:\\KQ\\ESTOQUE\\");

}  // namespace kq::maintenance
