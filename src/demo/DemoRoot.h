#pragma once

#include <QString>
#include <QStringList>

namespace kq::demo {

struct DemoOptions {
    // Leave every part that already exists as it is; otherwise an existing part is an error.
    bool ifMissing = false;
    // When set, the program settings file to point at the demo root.
    QString settingsFile;
};

// Builds (or completes) a demo data root in `driveRoot`, the folder that stands for drive "C:": the suite's
// DBF tables, the NFC-e database, the version generator's demo module (its record beside the program when a
// settings file is named) and, when asked, the settings file. Answers one line for each part, saying whether it
// was created or kept.
QStringList buildDemoRoot(const QString& driveRoot, const DemoOptions& options);

// Writes the settings that point the program at a demo root: drive "C" mapped to it, the DBF folder
// "C:\KQ\ESTOQUE" and the NFC-e database on the embedded engine.
void writeDemoSettings(const QString& settingsFile, const QString& driveRoot);

}  // namespace kq::demo
