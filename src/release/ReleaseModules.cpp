/*
 * Holds the fixed table of modules that can be published, looks one up by code and builds a
 * package's name from its module code and its main program's time.
 */
#include "release/ReleaseModules.h"

namespace kq::release {
namespace {

ReleaseModule inFolder(const QString& caption, const QString& code, const QString& folder, int column, int row) {
    // "murva" in "C:\KQ\ESTOQUE\" gives the main program "C:\KQ\ESTOQUE\MURVA.exe".
    return {caption, code, folder + code.toUpper() + QStringLiteral(".exe"), column, row};
}

}  // namespace

const QList<ReleaseModule>& releaseModules() {
    // Built once, on the first call; the returned reference and the pointers from
    // findReleaseModule stay valid until the program ends.
    static const QList<ReleaseModule> modules = {
        {QStringLiteral("GERADOR NFCE"), QStringLiteral("emis_nfce"), QStringLiteral("C:\\KQ\\ESTOQUE\\NFCE\\kqGeradorNFCE.exe"), 1, 1},
        {QStringLiteral("PAINEL [2020]"), QStringLiteral("painel"), QStringLiteral("C:\\KQ\\SERVER\\kqPainel.exe"), 1, 2},
        inFolder(QStringLiteral("MURVA - ESTOQUE"), QStringLiteral("murva"), QStringLiteral("C:\\KQ\\ESTOQUE\\"), 2, 1),
        inFolder(QStringLiteral("VUXO - CONTABILIDADE"), QStringLiteral("vuxo"), QStringLiteral("C:\\KQ\\vuxo\\"), 2, 2),
        inFolder(QStringLiteral("RHX - FOLHA PGTO"), QStringLiteral("rhx"), QStringLiteral("C:\\KQ\\rhx\\"), 2, 3),
        inFolder(QStringLiteral("ORBEL - ESC. FISCAL"), QStringLiteral("orbel"), QStringLiteral("C:\\KQ\\orbel\\"), 2, 4),
        inFolder(QStringLiteral("EMGUI - GUAS"), QStringLiteral("emgui"), QStringLiteral("C:\\KQ\\emgui\\"), 2, 5),
        inFolder(QStringLiteral("TALEM - ENTRADA/SAIDA"), QStringLiteral("talem"), QStringLiteral("C:\\KQ\\talem\\"), 2, 6),
    };
    return modules;
}

const ReleaseModule* findReleaseModule(const QString& code) {
    for (const ReleaseModule& module : releaseModules()) {
        if (module.code.compare(code, Qt::CaseInsensitive) == 0) return &module;
    }
    return nullptr;
}

QString packageName(const QString& code, const QDateTime& mainProgramTime) {
    // Seconds are dropped, so two main programs saved within the same minute give the same package
    // name; code "vuxo" gives a name that starts with "kqVUXO".
    return QStringLiteral("kq") + code.toUpper() + mainProgramTime.toString(QStringLiteral("yyyyMMddHHmm"));
}

}  // namespace kq::release
