// Mutates small DBF tables (header, field descriptors, records, memo file) and reads each result through the
// file layer and the SQL engine. A damaged file must end in kq::Error; anything else - another exception, a
// crash, a sanitizer report - is a finding. The case that was running stays in WORK/case.
//   fuzz_dbf_header WORK [SECONDS] [SEED]
#include "TestFiles.h"
#include "base/Error.h"
#include "dbf/DbfLayout.h"
#include "dbf/DbfTable.h"
#include "dbf/FolderConnection.h"
#include "dbf/TableCreator.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>

using namespace kq;
using dbf::FieldSpec;
using dbf::TableFormat;

namespace {

// A pristine table image and its memo image. memoSuffix is the memo file's extension; it is empty
// when the format wrote no memo file, and main then writes none.
struct Seed {
    QByteArray table;
    QByteArray memo;
    QString memoSuffix;
};

// Answers an empty array when the file cannot be opened, so a missing file becomes an empty image
// and not an error.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The Error thrown here is caught by main's kq::Error handler, so a failed write ends the run as a
// reported finding with exit code 1.
void writeAll(const QString& path, const QByteArray& bytes) {
    if (!kq::test::writeFile(path, bytes)) throw Error(QStringLiteral("cannot write %1").arg(path));
}

// Clears the folder first so a memo file left by an earlier format cannot be read as this one's.
Seed makeSeed(const QString& folder, TableFormat format, const QList<FieldSpec>& fields, const QList<QList<sql::Value>>& rows) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/FUZZ.DBF");
    dbf::createTable(path, format, fields, 0x03);
    {
        dbf::DbfTable table(path, QStringLiteral("FUZZ"), {});
        for (const auto& row : rows) {
            QByteArray image = table.codec().blankRecord();
            for (int i = 0; i < row.size(); ++i) table.encode(i, row[i], image, true);
            table.append(image);
        }
        table.finish(true);
    }
    // Read only after the table's scope has ended, so finish has written everything the seed
    // captures.
    Seed seed{readAll(path), {}, {}};
    // Both extensions are checked, and if both files existed the dbt, checked last, would win.
    for (const QString& suffix : {QStringLiteral("fpt"), QStringLiteral("dbt")})
        if (QFile::exists(folder + QStringLiteral("/FUZZ.") + suffix)) {
            seed.memo = readAll(folder + QStringLiteral("/FUZZ.") + suffix);
            seed.memoSuffix = suffix;
        }
    return seed;
}

// The four older formats share one field list of C, N, D, L and M fields; the Visual FoxPro seed
// adds I, T, Y, B and V, which only that format takes. Every seed is built in the same folder, so
// only the returned bytes survive.
QList<Seed> makeSeeds(const QString& folder) {
    const QList<FieldSpec> plain = {{QStringLiteral("CODIG"), 'C', 13}, {QStringLiteral("QUANT"), 'N', 12, 3},
                                    {QStringLiteral("NUM"), 'N', 6},     {QStringLiteral("DTEMI"), 'D'},
                                    {QStringLiteral("ATIVO"), 'L'},      {QStringLiteral("OBS"), 'M'}};
    const QList<QList<sql::Value>> plainRows = {
        {QStringLiteral("1"), Decimal(12345, 3), 7, QDate(2024, 1, 2), true, QStringLiteral("memo um")},
        {QStringLiteral("2"), Decimal(-5, 1), 123456, QDate(1999, 12, 31), false, QStringLiteral("memo dois")},
        {QStringLiteral("3"), sql::Value(), sql::Value(), sql::Value(), sql::Value(), sql::Value()}};
    const QList<FieldSpec> vfp = {{QStringLiteral("ID"), 'I'},          {QStringLiteral("QUANDO"), 'T'},
                                  {QStringLiteral("PRECO"), 'Y'},       {QStringLiteral("PESO"), 'B'},
                                  {QStringLiteral("NOME"), 'V', 20, 0, true}, {QStringLiteral("VALOR"), 'N', 10, 2, true},
                                  {QStringLiteral("OBS"), 'M'}};
    const QList<QList<sql::Value>> vfpRows = {
        {1, QDateTime(QDate(2024, 5, 1), QTime(8, 30)), Decimal(1999, 2), 2.5, QStringLiteral("ação"), Decimal(1050, 2), QStringLiteral("x")},
        {2, sql::Value(), Decimal(0, 0), 0.0, sql::Value(), sql::Value(), sql::Value()}};
    QList<Seed> seeds;
    for (TableFormat format : {TableFormat::DBase3, TableFormat::Clipper, TableFormat::DBase4, TableFormat::FoxPro2})
        seeds.append(makeSeed(folder, format, plain, plainRows));
    seeds.append(makeSeed(folder, TableFormat::VisualFoxPro, vfp, vfpRows));
    return seeds;
}

// Every choice comes from one generator seeded by the run's seed. Given the same seeds list, a
// seed replays the same mutations, which lets a reported finding be reproduced.
class Mutator {
public:
    explicit Mutator(quint32 seed) : random_(seed) {}

    void mutate(QByteArray& table, QByteArray& memo) {
        // From 1 to 4 mutations per case, each chosen among header bytes, descriptor bytes, record
        // bytes, number texts in records, the first 600 memo bytes and truncation.
        const int count = 1 + int(random_.bounded(4));
        for (int i = 0; i < count; ++i) {
            switch (random_.bounded(6)) {
            case 0: setByte(table, 0, dbf::layout::header::kSize); break;
            // Uses the header length of the bytes as they stand now, so an earlier mutation in the
            // same case can move the descriptor and record regions.
            case 1: setByte(table, dbf::layout::header::kSize, headerLength(table)); break;
            case 2: setByte(table, headerLength(table), int(table.size())); break;
            case 3: writeNumberText(table); break;
            // An empty memo, as for a seed without one, makes setByte do nothing.
            case 4: setByte(memo, 0, qMin<int>(int(memo.size()), 600)); break;
            // Truncates to any length from 0 up to the full size, including an empty file.
            default: table.truncate(int(random_.bounded(int(table.size()) + 1))); break;
            }
        }
    }

private:
    // Reads the 16-bit little-endian header length at bytes 8 and 9, capped at the file size. For
    // example, bytes 0xA1 0x00 give 161, or less if the file is shorter; a file under 10 bytes
    // counts as all header.
    static int headerLength(const QByteArray& t) {
        if (t.size() < 10) return int(t.size());
        return qMin<int>(int(t.size()), uchar(t[8]) | (uchar(t[9]) << 8));
    }

    uchar interesting() {
        static const uchar values[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x07, 0x08, 0x0A, 0x0D, 0x13, 0x14, 0x1A, 0x20,
                                       0x30, 0x31, 0x32, 0x7F, 0x80, 0x83, 0x8B, 0xF5, 0xFE, 0xFF, 'C', 'N', 'T', 'I',
                                       'B', 'Y', 'M', 'V', 'Q', 'D', 'L', '0', '*'};
        // One time in three a uniformly random byte; otherwise a value from the list of type
        // letters and boundary bytes.
        if (random_.bounded(3) == 0) return uchar(random_.bounded(256));
        return values[random_.bounded(int(sizeof values))];
    }

    // Picks a position in [from, to) after capping to at the array size, and does nothing when
    // that range is empty. One time in four it flips a single bit; otherwise it overwrites the
    // byte.
    void setByte(QByteArray& bytes, int from, int to) {
        to = qMin<int>(to, int(bytes.size()));
        if (to <= from) return;
        const int at = from + int(random_.bounded(to - from));
        if (random_.bounded(4) == 0) bytes[at] = char(uchar(bytes[at]) ^ (1u << random_.bounded(8)));
        else bytes[at] = char(interesting());
    }

    // Texts an xBase program, or a damaged disk, can leave in a record.
    void writeNumberText(QByteArray& table) {
        static const QByteArray texts[] = {"******", QByteArray(6, '\0'), "1,50", "1e30", "-", ".", "1e", "99999999999999999999",
                                           "-9223372036854775808", "  ", "+.5", "1.2.3", "0x10", "1E+400"};
        // Text starts at start + 1 or later, so it never begins on the byte at the header length
        // itself. Too short a file leaves the table unchanged.
        const int start = headerLength(table);
        if (table.size() <= start + 1) return;
        const QByteArray& text = texts[random_.bounded(int(std::size(texts)))];
        const int at = start + 1 + int(random_.bounded(int(table.size()) - start - 1));
        // The copy stops at the end of the file, so a text that starts near the end is cut short
        // and the file never grows.
        for (int i = 0; i < text.size() && at + i < table.size(); ++i) table[at + i] = text[i];
    }

    QRandomGenerator random_;
};

// Reads every value of the case through the file layer, then through SQL (a scan and an index lookup).
void readCase(const QString& folder) {
    // File-layer reads come first; a kq::Error ends only this phase, and the SQL phase still runs.
    try {
        dbf::DbfTable table(folder + QStringLiteral("/FUZZ.DBF"), QStringLiteral("FUZZ"), {});
        // At most 64 records, so a damaged header claiming a huge count cannot make one case run
        // for long.
        const quint32 count = qMin<quint32>(table.recordCount(), 64);
        for (quint32 n = 1; n <= count; ++n)
            for (int f = 0; f < table.structure().fields.size(); ++f) table.value(n, f);
    } catch (const Error&) {
    }
    try {
        dbf::FolderConnection connection(dbf::FolderConnection::connectionString(folder));
        connection.open();
        auto rs = connection.query(QStringLiteral("SELECT * FROM FUZZ"), {});
        sql::Row row;
        // The empty body only drives fetch, which makes the engine decode each row.
        for (int n = 0; n < 64 && rs->fetch(row); ++n) {
        }
        for (const QString& field : {QStringLiteral("CODIG"), QStringLiteral("NUM"), QStringLiteral("ID"), QStringLiteral("VALOR")}) {
            // Each lookup has its own try, so a field the seed lacks (no ID in the plain seeds, no
            // CODIG or NUM in the Visual FoxPro one) stops only that lookup.
            try {
                // The IN list mixes an integer, a string and a huge float, so each field type must
                // compare against all three.
                auto lookup = connection.query(QStringLiteral("SELECT COUNT(*) FROM FUZZ WHERE %1 IN (1, '1', 1e30)").arg(field), {});
                lookup->fetch(row);
            } catch (const Error&) {
            }
        }
    } catch (const Error&) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() < 2) {
        err << "usage: fuzz_dbf_header WORK [SECONDS] [SEED]\n";
        return 2;
    }
    const QString work = args[1];
    // Runs 60 seconds unless SECONDS is given.
    const int seconds = args.size() > 2 ? args[2].toInt() : 60;
    // The seed is printed in both outcomes, so a finding can be replayed by passing it back as
    // SEED.
    const quint32 seed = args.size() > 3 ? args[3].toUInt() : quint32(QDateTime::currentMSecsSinceEpoch());
    const QString folder = work + QStringLiteral("/case");
    try {
        const QList<Seed> seeds = makeSeeds(folder);
        Mutator mutator(seed);
        // A separate generator picks the seed table, so the choice of table does not shift the
        // mutator's stream.
        QRandomGenerator pick(seed ^ 0x5bd1e995u);
        QElapsedTimer timer;
        timer.start();
        qint64 cases = 0;
        while (timer.elapsed() < qint64(seconds) * 1000) {
            const Seed& s = seeds[pick.bounded(int(seeds.size()))];
            QByteArray table = s.table;
            QByteArray memo = s.memo;
            mutator.mutate(table, memo);
            // The folder is cleared each case, so only this case's files are present when it is
            // read.
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            writeAll(folder + QStringLiteral("/FUZZ.DBF"), table);
            if (!s.memoSuffix.isEmpty()) writeAll(folder + QStringLiteral("/FUZZ.") + s.memoSuffix, memo);
            readCase(folder);
            ++cases;
        }
        QTextStream(stdout) << cases << " cases (seed " << seed << "), no finding\n";
        return 0;
    } catch (const Error& e) {
        err << "finding (seed " << seed << "): " << e.message() << "\n";
    } catch (const std::exception& e) {
        err << "finding (seed " << seed << "): " << e.what() << "\n";
    }
    return 1;
}
