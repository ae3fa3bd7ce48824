#pragma once

#include "ScriptedDialogs.h"

#include "dbf/FolderConnection.h"
#include "settings/IniFile.h"
#include "ui/ToolContext.h"

#include <QTemporaryDir>
#include <memory>

namespace kq::test {

// What the main window hands a tax and payroll window in a test: DBF connections over an empty folder (these
// windows use connections of their own, when any), a settings file in a temporary folder, scripted dialogs.
struct WindowContext {
    QTemporaryDir dir;
    dbf::FolderConnection dbf{dbf::FolderConnection::connectionString(dir.path())};
    dbf::FolderConnection temp{dbf::FolderConnection::connectionString(dir.path())};
    dbf::FolderConnection fdb{dbf::FolderConnection::connectionString(dir.path())};
    settings::IniFile ini{dir.filePath(QStringLiteral("programa.ini"))};
    ScriptedDialogs dialogs;
    ui::ToolContext context{dbf, temp, fdb, ini, dialogs};
};

}  // namespace kq::test
