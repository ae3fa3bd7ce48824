#pragma once

#include <QString>
#include <QStringList>

namespace kq::demo {

// What the version generator needs for one module, MURVA ("MURVA - ESTOQUE"), so that a run builds its package
// on the demo root without a server:
// - in the root, its main program "C:\KQ\ESTOQUE\MURVA.exe" (a small placeholder dated 12/05/2021 10:30, so the
//   package is kqMURVA202105121030) and the files its pending list ships: the main program into "\ESTOQUE",
//   "C:\KQ\ESTOQUE\NFCE\MURVANFCE.DLL" into "\ESTOQUE\NFCE" and "C:\KQ\ESTOQUE\MURVA_LEIAME.TXT" into the root;
// - its record file MURVA.TXT, with that pending list and a history of two earlier packages, in the program's
//   folder, where the generator reads it. That folder is the running program's, not the demo root: the record
//   is written only when a settings file is named (it lies beside the program).
// With `keepExisting` a file that is already there is kept (a record the runs have added to included);
// otherwise every file is written again. Answers a line for the module's files and one for the record.
// Throws kq::Error naming a file that cannot be written.
QStringList writeDemoRelease(const QString& driveRoot, const QString& settingsFile, bool keepExisting);

}  // namespace kq::demo
