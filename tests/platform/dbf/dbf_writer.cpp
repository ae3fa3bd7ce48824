// A second program writing to a DBF folder, for the concurrency tests: appends rows to LOG and adds one to
// a shared counter of COUNTERS every tenth row, running statements again that another writer disturbed.
#include "base/Error.h"
#include "dbf/FolderConnection.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        QTextStream(stderr) << "usage: dbf_writer FOLDER WRITER COUNT\n";
        return 2;
    }
    kq::dbf::FolderOptions options;
    options.lockWaitMs = 20000;
    kq::dbf::FolderConnection connection(kq::dbf::FolderConnection::connectionString(args[1]), options);
    const int writer = args[2].toInt();
    const int count = args[3].toInt();
    int retries = 0;
    try {
        connection.open();
        for (int i = 1; i <= count; ++i) {
            kq::sql::Params p;
            p.set(QStringLiteral("W"), writer);
            p.set(QStringLiteral("S"), i);
            p.set(QStringLiteral("P"), QStringLiteral("W%1-S%2-").arg(writer).arg(i).repeated(3));
            connection.execute(QStringLiteral("INSERT INTO LOG (WRITER, SEQ, PAYLOAD) VALUES (:W, :S, :P)"), p);
            if (i % 10 != 0) continue;
            kq::sql::Params c;
            c.set(QStringLiteral("R"), 1 + (i / 10) % 5);
            for (;;) {
                try {
                    connection.execute(QStringLiteral("UPDATE COUNTERS SET N = N + 1 WHERE rowid = :R"), c);
                    break;
                } catch (const kq::Error& e) {
                    if (!e.message().contains(QStringLiteral("alterado por outro programa"))) throw;
                    ++retries;
                }
            }
        }
    } catch (const kq::Error& e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
    QTextStream(stdout) << "retries " << retries << '\n';
    return 0;
}
