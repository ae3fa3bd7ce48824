/*
 * Builds the demo's index files over tables already written. Each of ITENS, FILANCA and ARQ_SAI in
 * the stock folder gets a structural CDX with two tags. The TIRK products get three NTX files, and
 * the TIRK folder gets a settings file naming ncm.ntx for PRODUTO. Every tag comes from tag(),
 * which pairs a name with its key expression.
 */
#include "demo/DemoIndexes.h"

#include "base/Error.h"
#include "dbf/index/FolderIndexSettings.h"
#include "dbf/index/IndexMaintainer.h"
#include "dbf/index/TableIndexes.h"

#include <QDir>
#include <QFile>

namespace kq::demo {

using dbf::index::TagDefinition;

namespace {

TagDefinition tag(const char* name, const char* expression) {
    return {.name = QString::fromLatin1(name), .expression = QString::fromLatin1(expression)};
}

}  // namespace

// A demo completed over an earlier one keeps the index files it has.
void writeDemoIndexes(const QString& driveRoot) {
    const QDir stock(QDir(driveRoot).filePath(QStringLiteral("KQ/ESTOQUE")));
    // ITENS.CDX alone marks an earlier run: when it exists, none of the files below is built or
    // written, the TIRK NTX files and settings included.
    if (stock.exists(QStringLiteral("ITENS.CDX"))) return;
    dbf::index::createStructuralCdx(stock.filePath(QStringLiteral("ITENS.dbf")),
                                    {tag("CODIG", "CODIG"), tag("DESCR", "UPPER(DESCR)")});
    dbf::index::createStructuralCdx(stock.filePath(QStringLiteral("FILANCA.dbf")),
                                    {tag("CODIG", "CODIG+DTOS(DATA)"), tag("NRNF", "NRNF+SERIE")});
    dbf::index::createStructuralCdx(stock.filePath(QStringLiteral("ARQ_SAI.dbf")), {tag("NR_NF", "NR_NF"), tag("CGC1", "CGC1")});

    const QDir tirk(QDir(driveRoot).filePath(QStringLiteral("KQ/TIRK")));
    const QString products = tirk.filePath(QStringLiteral("produto.dbf"));
    dbf::DbfTable table(products, QStringLiteral("PRODUTO"), {});
    dbf::index::createNtx(table, tirk.filePath(QStringLiteral("produto1.ntx")), tag("PRODUTO1", "CPRODUTO"));
    dbf::index::createNtx(table, tirk.filePath(QStringLiteral("produto2.ntx")), tag("PRODUTO2", "UPPER(PRODUTO)"));
    // An index whose name is not the table's, kept because the folder's settings name it.
    dbf::index::createNtx(table, tirk.filePath(QStringLiteral("ncm.ntx")), tag("NCM", "COD_NCM+STR(CPRODUTO,8)"));
    QFile settings(tirk.filePath(dbf::index::kFolderIndexSettingsFile));
    // write answers -1 on failure, hence the < 0 test; the settings text is one section with CRLF
    // line ends.
    if (!settings.open(QIODevice::WriteOnly) || settings.write("[PRODUTO]\r\nNTX=ncm.ntx\r\n") < 0) {
        throw Error(QStringLiteral("Não foi possível gravar %1: %2").arg(settings.fileName(), settings.errorString()));
    }
}

}  // namespace kq::demo
