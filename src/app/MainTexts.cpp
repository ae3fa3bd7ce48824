/*
 * Builds the fixed texts the main window shows: the version tag from the program file's
 * modification time, the toolbox title and the connection-state line.
 */
#include "app/MainTexts.h"

namespace kq::app {

QString versionTag(const QDateTime& programModified) {
    return QStringLiteral("[V.") + programModified.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral("]");
}

QString toolboxTitle(const QString& versao) { return QStringLiteral("FERRAMENTAS KQ ") + versao; }

QString connectionStateText(const QString& statusDBF, const QString& statusFDB) {
    return QStringLiteral("CONEXÃO DBF.: ") + statusDBF + QStringLiteral("/ CONEXÃO FDB.: ") + statusFDB;
}

}  // namespace kq::app
