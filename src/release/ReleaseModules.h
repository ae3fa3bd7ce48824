#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace kq::release {

// A module the vendor publishes: its button, its code and the main program whose time dates its packages.
struct ReleaseModule {
    QString caption;
    QString code;         // lower case, as the table holds it
    QString mainProgram;  // a path as the suite writes it ("C:\KQ\...")
    int column = 0;       // 1 or 2
    int row = 0;          // 1 to 8
};

const QList<ReleaseModule>& releaseModules();
// The module of a code given in any case; nullptr when there is none.
const ReleaseModule* findReleaseModule(const QString& code);

// "kq" + the code in upper case + the main program's time as YYYYMMDDHHMM: kqMURVA202105121030.
QString packageName(const QString& code, const QDateTime& mainProgramTime);

}  // namespace kq::release
