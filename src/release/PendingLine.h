#pragma once

#include <QString>
#include <QStringList>

namespace kq::release {

// One line of a record's pending list: "Source: C:\KQ\ESTOQUE\NFCE\A.DLL; DestDir: \ESTOQUE\NFCE;".
struct PendingCopy {
    QString source;             // the path as written, blanks around it removed; empty when the line has none
    QStringList targetFolders;  // the folders inside the package, outermost first; empty for its root
};

// Reads the line character by character: the keywords "Source:" and "DestDir:" in any case, each value
// ended by ";"; in the target a backslash separates folders and a lone backslash stands for the root.
PendingCopy parsePendingLine(const QString& line);

}  // namespace kq::release
