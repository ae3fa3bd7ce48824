#pragma once

#include "MaintenanceFixture.h"
#include "ScriptedDialogs.h"

#include "settings/IniFile.h"
#include "ui/ToolContext.h"

#include <QtTest>

namespace kq::test {

// What a maintenance window finds around it in a test: a DBF folder whose open connection stands for all three
// of the main window's connections, a settings file, and dialogs answered by a script.
struct WindowRun {
    MaintenanceFolder folder;
    std::unique_ptr<dbf::FolderConnection> db;
    settings::IniFile ini{folder.file(QStringLiteral("zeZuzurivedaz.ini"))};
    ScriptedDialogs dialogs;
    std::unique_ptr<ui::ToolContext> context;

    // Opens the connection and the context, once the tables are written.
    void connect() {
        db = folder.connect();
        context = std::make_unique<ui::ToolContext>(ui::ToolContext{*db, *db, *db, ini, dialogs, [] {}});
    }

    // The live rows of a table file as python3-dbfread reads them (empty, with a warning, when it cannot run).
    QJsonArray read(const QString& file) const {
        QString error;
        const QJsonArray rows = folder.dbfread(file, &error);
        if (!error.isEmpty()) qWarning("python3-dbfread: %s", qPrintable(error));
        return rows;
    }
};

}  // namespace kq::test
