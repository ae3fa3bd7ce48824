// One long transaction over a folder made by tst_dbf_crash: updates and inserts on ITENS (with a memo field)
// and MOVS, then a commit. The test kills it at random points; it prints "commit" once the commit returned.
#include "base/Error.h"
#include "dbf/FolderConnection.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (app.arguments().size() < 2) {
        QTextStream(stderr) << "uso: dbf_crash_writer PASTA\n";
        return 2;
    }
    kq::dbf::FolderConnection connection(kq::dbf::FolderConnection::connectionString(app.arguments().at(1)));
    kq::sql::Params memo;
    memo.set(QStringLiteral("OBS"), QStringLiteral("observação gravada pela transação longa ").repeated(4));
    const QStringList statements{
        QStringLiteral("UPDATE ITENS SET PRECO = PRECO + 1.5"),
        QStringLiteral("INSERT INTO MOVS (CODIG, QUANT, HIST) SELECT CODIG, PRECO, DESCR FROM ITENS WHERE CODIG <= 1500"),
        QStringLiteral("UPDATE ITENS SET OBS = :OBS WHERE CODIG > 1000"),
        QStringLiteral("UPDATE MOVS SET QUANT = QUANT * 2, HIST = 'dobrado'"),
        QStringLiteral("DELETE FROM MOVS WHERE CODIG > 2500"),
        QStringLiteral("INSERT INTO ITENS (CODIG, DESCR, PRECO, OBS) SELECT CODIG + 100000, HIST, QUANT, :OBS FROM MOVS "
                       "WHERE CODIG <= 800"),
        QStringLiteral("UPDATE ITENS SET PRECO = PRECO * 2, DESCR = 'revisto'"),
        QStringLiteral("UPDATE MOVS SET QUANT = QUANT + 1"),
    };
    try {
        connection.open();
        connection.beginTransaction();
        for (const QString& statement : statements) connection.execute(statement, memo);
        connection.commit();
    } catch (const kq::Error& e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
    QTextStream(stdout) << "commit\n";
    return 0;
}
