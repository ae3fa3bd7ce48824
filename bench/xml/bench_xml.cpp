// bench_xml [--count N] [--dir FOLDER]: the XML tools over N generated NFC-e files (default 10,000): the
// reader against its Python/lxml peer, the import into an embedded NFC-e database with the demo schema,
// the verification run's total time, and peak memory of the import after N/10 and N files.
#include "demo/DemoNfceFiles.h"
#include "ReaderPeer.h"

#include "demo/DemoFirebird.h"
#include "firebird/FbConnection.h"
#include "xml/NfeReader.h"
#include "xml/XmlImportRun.h"
#include "xml/XmlVerification.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

struct ImportPass {
    double seconds = 0;
    int written = 0;
    long peakKb = 0;
    long engineCacheKb = 0;  // the most the embedded engine's page cache of the database may take
};

// Imports a folder as the window does, into a fresh database made by the demo's builder; the tree is not
// built, as in kqcli import-xml, so that memory shows the run and not the documents kept for display.
ImportPass importFolder(const QString& folder, const QString& databaseFile) {
    kq::demo::writeNfceDatabase(databaseFile);
    kq::firebird::ConnectionSettings settings;
    settings.database = databaseFile;
    kq::firebird::FbConnection db(settings);
    db.open();
    kq::xml::NfeReader reader;
    reader.setBuildsTree(false);
    kq::xml::ImportRunHooks hooks;
    hooks.message = [](const QString& text) { qFatal("import message: %s", qPrintable(text)); };
    ImportPass pass;
    QElapsedTimer timer;
    timer.start();
    pass.written = kq::xml::importXmlFolder(db, reader, folder, QStringLiteral("C:\\kq\\ESTOQUE\\nfce\\ARQ. NFCE\\nfe\\"), hooks);
    pass.seconds = double(timer.nsecsElapsed()) / 1e9;
    pass.peakKb = kq::bench::peakMemoryKb();
    auto cache = db.query(QStringLiteral("SELECT MON$PAGE_SIZE, MON$PAGE_BUFFERS FROM MON$DATABASE"), {});
    kq::sql::Row row;
    if (cache->fetch(row)) pass.engineCacheKb = long(row.at(0).toInt() * row.at(1).toInt() / 1024);
    return pass;
}

struct VerifyPass {
    double seconds = 0;
    kq::xml::VerificationResult result;
};

// The verification window's run over the folder, the period covering every generated document.
VerifyPass verifyFolder(const QString& folder) {
    kq::xml::VerificationHooks hooks;
    hooks.message = [](const QString& text) { qFatal("verification message: %s", qPrintable(text)); };
    VerifyPass pass;
    QElapsedTimer timer;
    timer.start();
    pass.result = kq::xml::verifyXmlFolder(folder, {QDate(2024, 1, 1), QDate(2024, 1, 31)}, hooks);
    pass.seconds = double(timer.nsecsElapsed()) / 1e9;
    return pass;
}

double perSecond(qsizetype count, double seconds) { return seconds > 0 ? double(count) / seconds : 0.0; }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int count = 10000;
    QString folder;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--count" && i + 1 < args.size())
            count = args[++i].toInt();
        else if (args[i] == u"--dir" && i + 1 < args.size())
            folder = args[++i];
        else if (args[i].toInt() > 0)
            count = args[i].toInt();
    }
    if (count < 10) qFatal("at least 10 files");
    if (folder.isEmpty()) folder = QDir::temp().filePath(QStringLiteral("kq-bench-nfe-%1").arg(count));
    const QString tenthFolder = folder + QStringLiteral("-tenth");

    out() << "generating " << count << " NFC-e files in " << folder << "\n";
    out().flush();
    kq::demo::writeDemoNfceFiles(folder, count);
    kq::demo::writeDemoNfceFiles(tenthFolder, count / 10);  // the same first files: same seed
    const QStringList files = kq::bench::xmlFilesOf(folder);
    qint64 bytes = 0;
    for (const QString& file : files) bytes += QFileInfo(file).size();
    out() << files.size() << " files, " << bytes / qMax<qsizetype>(1, files.size()) << " bytes on average\n\n";

    // The import first, so that its peak memory is its own: N/10 files, then N, each into a new database.
    QTemporaryDir databases;
    const ImportPass tenth = importFolder(tenthFolder, databases.filePath(QStringLiteral("TENTH.FDB")));
    const ImportPass all = importFolder(folder, databases.filePath(QStringLiteral("NFCE.FDB")));
    if (all.written != files.size()) qFatal("the import wrote %d of %d documents", all.written, int(files.size()));

    const VerifyPass verification = verifyFolder(folder);

    // Reader against the peer, the better of two rounds each, taken in turn.
    kq::bench::readAll(files.mid(0, 200), false);  // warm the file cache and the parser
    kq::bench::ReadPass reader;
    double python = -1;
    QString pythonNote;
    for (int round = 0; round < 2; ++round) {
        const kq::bench::ReadPass pass = kq::bench::readAll(files, false);
        if (round == 0 || pass.seconds < reader.seconds) reader = pass;
        QString note;
        const double seconds = kq::bench::runPythonPeer(folder, note);
        if (seconds > 0 && (python < 0 || seconds < python)) python = seconds;
        if (seconds > 0 || python < 0) pythonNote = note;
    }


    out() << Qt::fixed;
    out().setRealNumberPrecision(0);
    out() << "                                    ours              peer / target\n";
    out() << "reader (summary, work tables)     : " << perSecond(files.size(), reader.seconds) << " files/s        ";
    if (python > 0) {
        out() << perSecond(files.size(), python) << " files/s python3-lxml";
        out().setRealNumberPrecision(1);
        out() << "  (ratio " << python / reader.seconds << "x, target >= 5x)\n";
        out().setRealNumberPrecision(0);
    } else {
        out() << "python3-lxml not run: " << pythonNote << "\n";
    }
    out() << "  both summed vTotNF              : " << reader.total.toString() << " / " << pythonNote.section(u' ', 5, 5) << "\n";
    out() << "import into NFCE_CAPA/ITENS/PGTO  : " << perSecond(all.written, all.seconds) << " documents/s    target >= 200/s ("
          << all.written << " in ";
    out().setRealNumberPrecision(1);
    out() << all.seconds << " s; reading alone " << reader.seconds << " s of it)\n";
    out() << "verification run                  : " << verification.seconds << " s for " << files.size() << " files ("
          << verification.result.cdsProcessado.size() << " kept; " << kq::xml::totalLines(verification.result.totals).join(u"; ")
          << ")\n";
    out() << "peak memory, import               : " << tenth.peakKb / 1024 << " MB after " << tenth.written << " files, "
          << all.peakKb / 1024 << " MB after " << all.written << " (the engine's page cache takes up to "
          << all.engineCacheKb / 1024 << " MB as the database grows)\n";
    return 0;
}
