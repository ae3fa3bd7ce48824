// Benchmark of the protocol correction's two scans on a month of issued invoices:
//   bench_protocol [--rows N] [--dir FOLDER]
// Generates ARQ_SAI with N invoices without a protocol (default 3,000) and a folder of authorised NF-e files of
// about 6 KB, one an invoice, 1% of them missing and 1% duplicated. Times the one-pass search and duplicate
// check on them, then the rows x files way (the folder listed and its files read again for every invoice) on
// a tenth of the data, extrapolated to the whole by the square of the ratio, and prints the ratios.
#include "BenchOptions.h"

#include "base/FileListing.h"
#include "base/PathMap.h"
#include "dbf/FolderConnection.h"
#include "dbftools/protocol/IssuedInvoices.h"
#include "dbftools/protocol/ProtocolIndex.h"
#include "dbftools/protocol/ProtocolScan.h"
#include "demo/DemoStockLayouts.h"
#include "demo/DemoTableWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>

using namespace kq;

namespace {

// A single stdout stream is shared by every print.
QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

double seconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// Builds one authorised NF-e of twelve items for an invoice number. The access key is a fixed
// digit prefix followed by the number padded to ten digits twice, so 42 ends in "0000000042"
// twice. QString::arg fills every %1, so the same key appears as the Id and in chNFe. The protocol
// number ends in the number padded to eight digits.
QByteArray nfe(int number) {
    const QString key = QStringLiteral("352403123456780001955500%1%2").arg(number, 10, 10, QLatin1Char('0')).arg(number, 10, 10, QLatin1Char('0'));
    QString items;
    for (int i = 1; i <= 12; ++i)
        items += QStringLiteral("<det nItem=\"%1\"><prod><cProd>%1</cProd><cEAN>SEM GTIN</cEAN><xProd>PRODUTO DE DEMONSTRACAO %1"
                                "</xProd><NCM>18069000</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>10.50"
                                "</vUnCom><vProd>21.00</vProd><indTot>1</indTot></prod><imposto><ICMS><ICMS00><orig>0</orig>"
                                "<CST>00</CST><modBC>3</modBC><vBC>21.00</vBC><pICMS>18.00</pICMS><vICMS>3.78</vICMS></ICMS00>"
                                "</ICMS></imposto></det>")
                     .arg(i);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                          "<NFe><infNFe Id=\"NFe%1\" versao=\"4.00\"><ide><cUF>35</cUF><mod>55</mod><serie>1</serie><nNF>%2</nNF>"
                          "<dhEmi>2024-03-05T09:00:00-03:00</dhEmi></ide><emit><CNPJ>12345678000195</CNPJ></emit>%3</infNFe></NFe>"
                          "<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><chNFe>%1</chNFe><dhRecbto>2024-03-05T10:15:30-03:00"
                          "</dhRecbto><nProt>1352400%4</nProt><digVal>aB3+/xYz9Q0kLmNoPqRsTuVwXy0=</digVal><cStat>100</cStat>"
                          "</infProt></protNFe></nfeProc>")
        .arg(key)
        .arg(number)
        .arg(items)
        .arg(number, 8, 10, QLatin1Char('0'))
        .toUtf8();
}

// ARQ_SAI of `rows` invoices in `dbf` and their files in `xml`: every hundredth missing, every hundredth (another)
// twice.
void generate(const QString& dbf, const QString& xml, int rows) {
    QDir().mkpath(dbf);
    QDir().mkpath(xml);
    // The TableWriter writes ARQ_SAI after the lowercase-extension file is removed.
    QFile::remove(QDir(dbf).filePath(QStringLiteral("ARQ_SAI.dbf")));
    demo::TableWriter table(dbf, QStringLiteral("ARQ_SAI"), demo::stock::invoiceHeaders() + demo::stock::saleHeaderExtras());
    for (int n = 1; n <= rows; ++n) {
        // Invoice numbers are padded to six digits, and emission days run over March by n % 28: n
        // 27 gives 28 March and n 28 gives 1 March.
        table.add({{QStringLiteral("NR_NF"), QString::number(n).rightJustified(6, u'0')},
                   {QStringLiteral("DTEMI"), QDate(2024, 3, 1 + n % 28)}});
        // Numbers ending in 07 within each hundred get no file (1%), and those ending in 42 get a
        // second copy under another name (1%). With 3,000 rows that is 30 fewer and 30 more, so
        // 3,000 files.
        if (n % 100 == 7) continue;
        const QByteArray content = nfe(n);
        const auto write = [&](const QString& name) {
            QFile file(QDir(xml).filePath(name));
            // A file that cannot be opened ends the benchmark.
            if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(file.fileName()));
            file.write(content);
        };
        write(QStringLiteral("%1-nfe.xml").arg(n, 6, 10, QLatin1Char('0')));
        if (n % 100 == 42) write(QStringLiteral("%1-copia-nfe.xml").arg(n, 6, 10, QLatin1Char('0')));
    }
    table.write();
}

// This feedback drops every message, so the timings leave out any printing.
class Silent : public dbftools::ScanFeedback {
public:
    void message(const QString&) override {}
    void reading(int, int) override {}
    void reached(const QString&) override {}
};

dbftools::ScanRequest request(const QString& xml) {
    // March 2024 covers every DTEMI date the generator writes.
    return {QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"), xml};
}

// The rows x files way: for every invoice the folder listed and its files read again, until the first
// authorised file of its number (`stopAtMatch`) or to the end.
int rowsTimesFiles(sql::Connection& db, const QString& xml, bool stopAtMatch) {
    dbftools::IssuedInvoices invoices(db);
    int matches = 0;
    // The invoice list is read once, while the file listing inside runs again for every invoice.
    for (const QString& stored : invoices.numbers(QDate(2024, 3, 1), QDate(2024, 3, 31), stopAtMatch)) {
        for (const QString& file : files::fListarArquivos(dbftools::protocolFileMask(xml)).files) {
            const auto read = dbftools::readProtocolFile(paths::toLocal(file));
            // Files that cannot be read, are not authorised, or carry another number are passed
            // over.
            if (!read || !read->authorised() || read->numberValue() != dbftools::invoiceNumberValue(stored)) continue;
            ++matches;
            // When counting all matches, a duplicated number counts twice and nothing is written.
            // The search instead writes the first match's protocol and stops.
            if (!stopAtMatch) continue;
            invoices.writeProtocol(*read);
            break;
        }
    }
    return matches;
}

struct Figures {
    double search = 0, check = 0;
};

Figures onePass(const QString& dbf, const QString& xml, const QString& log) {
    dbf::FolderConnection db(dbf::FolderConnection::connectionString(dbf));
    db.open();
    Silent silent;
    Figures figures;
    // Both scans run on one connection, the search before the duplicate check.
    figures.search = seconds([&] { dbftools::searchProtocols(db, request(xml), silent); });
    figures.check = seconds([&] { dbftools::checkDuplicates(db, request(xml), log, silent); });
    return figures;
}

Figures fileByFile(const QString& dbf, const QString& xml) {
    dbf::FolderConnection db(dbf::FolderConnection::connectionString(dbf));
    db.open();
    Figures figures;
    figures.search = seconds([&] { rowsTimesFiles(db, xml, true); });
    figures.check = seconds([&] { rowsTimesFiles(db, xml, false); });
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = bench::intOption(args, QStringLiteral("--rows"), 3000);
    QTemporaryDir temporary;
    // indexOf answers -1 when --dir is absent, and index 0 is the program itself. So only a later
    // --dir followed by a value moves the data out of the temporary folder.
    const qsizetype dirAt = args.indexOf(QStringLiteral("--dir"));
    const QString root = dirAt > 0 && dirAt + 1 < args.size() ? args[dirAt + 1] : temporary.path();
    const QString whole = QDir(root).filePath(QStringLiteral("whole")), tenth = QDir(root).filePath(QStringLiteral("tenth"));
    generate(whole + QStringLiteral("/dbf"), whole + QStringLiteral("/xml"), rows);
    // The tenth set is generated from rows / 10 invoices with the same missing and duplicate
    // pattern.
    generate(tenth + QStringLiteral("/dbf"), tenth + QStringLiteral("/xml"), rows / 10);
    // Counts the files in the whole set's folder, copies included.
    const int files = int(QDir(whole + QStringLiteral("/xml")).entryList(QDir::Files).size());

    const Figures indexed = onePass(whole + QStringLiteral("/dbf"), whole + QStringLiteral("/xml"), whole + QStringLiteral("/log.txt"));
    const Figures sample = fileByFile(tenth + QStringLiteral("/dbf"), tenth + QStringLiteral("/xml"));
    // The file-by-file way costs rows times files, so the tenth's time is scaled by the square of
    // the size ratio to estimate the whole. 3,000 rows against 300 gives 10 × 10 = 100, so 0.5 s
    // on the tenth becomes 50 s.
    const double scale = double(rows) / double(rows / 10) * double(rows) / double(rows / 10);
    out() << "ARQ_SAI rows: " << rows << ", NF-e files: " << files << " (1% missing, 1% duplicated)\n";
    const auto line = [&](const char* scan, double onePassSeconds, double sampleSeconds) {
        const double extrapolated = sampleSeconds * scale;
        // Five seconds is the limit a one-pass scan must stay under. The ratio is the extrapolated
        // time divided by the one-pass time.
        out() << scan << ": one pass " << QString::number(onePassSeconds, 'f', 2) << " s"
              << (onePassSeconds < 5 ? " (under 5 s)" : " (OVER 5 s)") << "; rows x files on a tenth "
              << QString::number(sampleSeconds, 'f', 2) << " s, extrapolated " << QString::number(extrapolated, 'f', 0)
              << " s; ratio " << QString::number(extrapolated / onePassSeconds, 'f', 0) << "x\n";
    };
    line("protocol search", indexed.search, sample.search);
    line("duplicate check", indexed.check, sample.check);
    // The exit status is 0 only when both one-pass scans took under five seconds.
    return indexed.search < 5 && indexed.check < 5 ? 0 : 1;
}
