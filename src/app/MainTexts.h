#pragma once

#include <QDateTime>
#include <QString>

namespace kq::app {

// "[V.2024-05-17 14:03]": the program file's last modification, as the captions show the version.
QString versionTag(const QDateTime& programModified);
// "FERRAMENTAS KQ [V....]": the bottom panel's title, the application title and the tray icon's hint.
QString toolboxTitle(const QString& versao);
// "CONEXÃO DBF.: OK/ CONEXÃO FDB.: ERRO"
QString connectionStateText(const QString& statusDBF, const QString& statusFDB);

}  // namespace kq::app
