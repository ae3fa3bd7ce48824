/*
 * Runs the CEST update command on an embedded Firebird database. The test creates the CEST and
 * ITENS tables, scripts every input dialog, runs pAtualizaCEST, then checks the dialog texts
 * shown, that every answer was used, and the rows left in both tables.
 */
#include "ScriptedDialogs.h"

#include "FbTestDatabase.h"
#include "firebird/FbConnection.h"
#include "maintenance/MainCommands.h"
#include "settings/IniFile.h"
#include "ui/ToolContext.h"

#include <QTemporaryDir>
#include <QtTest>

using kq::test::ScriptedDialogs;

namespace {

// Rows are joined with "|" and cells with ",", and each cell is trimmed so CHAR padding does not
// show. An example result is "P1,0100100|P2,2801300".
QString queryText(kq::sql::Connection& db, const QString& statement) {
    auto rows = db.query(statement, {});
    QStringList lines;
    kq::sql::Row row;
    while (rows->fetch(row)) {
        QStringList cells;
        for (const auto& value : row) cells << value.toText().trimmed();
        lines << cells.join(u',');
    }
    return lines.join(u'|');
}

// The expected notice for a product whose NCM has no CEST, with its lines separated by "\r" and
// the wording kept as the command shows it.
QString notFound(const char* code, const char* ncm) {
    return QStringLiteral("PROD.: %1\rNCM.: %2\rNÃO ENCONTARDO CEST PARA O PRODUTO!\rINFORME CEST DO PRODUTO!")
        .arg(QString::fromLatin1(code), QString::fromLatin1(ncm));
}

}  // namespace

// "AT. CEST PELO NCM (FDB)" on an embedded Firebird database, answered by a script.
class TestMaintenanceCest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { kq::test::usePrivateFirebirdLock(); }

    // A missing NCM is asked once (code with dots, an empty description asked again) and found by the next
    // product of that NCM; a cancelled code keeps the previous answer.
    void asksOncePerNcmAndRemembers() {
        kq::test::FbTestDatabases databases;
        const auto settings = databases.create(QStringLiteral("embedded"));
        QVERIFY(settings);
        auto db = kq::test::FbTestDatabases::open(*settings);
        db->execute(QStringLiteral("CREATE TABLE CEST (CEST VARCHAR(9), NCM VARCHAR(10), DESCRICAO VARCHAR(300))"), {});
        db->execute(QStringLiteral("CREATE TABLE ITENS (CODIG CHAR(13) NOT NULL PRIMARY KEY, CLFISCAL VARCHAR(10), CEST VARCHAR(9))"), {});
        db->execute(QStringLiteral("INSERT INTO CEST VALUES ('0100100', '1111', 'CONHECIDO')"), {});
        // P1's NCM 1111 is already in CEST, while 2222 and 3333 are not. P3 shares NCM 2222 with
        // P2 and already carries the CEST 'X'.
        for (const char* values : {"('P1', '1111', NULL)", "('P2', '2222', NULL)", "('P3', '2222', 'X')", "('P4', '3333', NULL)"})
            db->execute(QStringLiteral("INSERT INTO ITENS VALUES %1").arg(QString::fromLatin1(values)), {});

        QTemporaryDir dir;
        kq::settings::IniFile ini(dir.filePath(QStringLiteral("zeZuzurivedaz.ini")));
        ScriptedDialogs dialogs;
        // For P2 the code " 28.013.00 " is stored as 2801300, and the empty description is asked
        // again before "DESC A" is given. For P4 the code is cancelled, so the earlier 2801300 is
        // kept, and then "DESC B" is given.
        dialogs.answerInput(QStringLiteral(" 28.013.00 ")).answerInput(QString()).answerInput(QStringLiteral("DESC A"));
        dialogs.cancelInput().answerInput(QStringLiteral("DESC B"));
        kq::ui::ToolContext context{*db, *db, *db, ini, dialogs, [] {}};
        kq::maintenance::pAtualizaCEST(nullptr, context);

        // Every scripted answer must have been used up, with no extra question asked.
        QCOMPARE(dialogs.pendingAnswers(), 0);
        QCOMPARE(dialogs.texts(ScriptedDialogs::Kind::Information),
                 (QStringList{notFound("P2", "2222"), notFound("P4", "3333"), QStringLiteral("ATUALIZADO CEST DOS PRODUTOS!")}));
        QCOMPARE(dialogs.texts(ScriptedDialogs::Kind::Input),
                 (QStringList{"INFORME CODIGO CEST", "INFORME DESCRIÇÃO", "INFORME DESCRIÇÃO", "INFORME CODIGO CEST",
                              "INFORME DESCRIÇÃO"}));
        // P3 had 'X' and now gets P2's answer for NCM 2222 without any dialog.
        QCOMPARE(queryText(*db, QStringLiteral("SELECT CODIG, CEST FROM ITENS ORDER BY CODIG")),
                 QStringLiteral("P1,0100100|P2,2801300|P3,2801300|P4,2801300"));
        QCOMPARE(queryText(*db, QStringLiteral("SELECT CEST, NCM, DESCRICAO FROM CEST ORDER BY NCM")),
                 QStringLiteral("0100100,1111,CONHECIDO|2801300,2222,DESC A|2801300,3333,DESC B"));
    }
};

QTEST_MAIN(TestMaintenanceCest)
#include "tst_maintenance_cest.moc"
