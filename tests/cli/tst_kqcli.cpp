/*
 * Runs the built kqcli as a child process against a temporary folder that holds one dBase III
 * table, CLIENTES, with the single record (7, ANA). The cases give database folders relative to
 * different working folders, write through one, and check command-line errors and the usage text
 * by exit code and by the text on standard output or standard error. Test functions run in the
 * order they are declared, so the write test puts NOME back to ANA before the later functions run.
 */
#include "DbfFixtures.h"
#include "KqcliRun.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using kq::test::KqcliRun;

// kqcli's command line as support staff type it: every command reads its options the same way, a folder may be
// given relative to the current folder ("." included), and a password never comes from the command line.
class TestKqcli : public QObject {
    Q_OBJECT

    QTemporaryDir root_;

    // Runs kqcli in `workingDir`, a folder under the temporary root.
    KqcliRun kqcli(const QStringList& args, const QString& workingDir = QStringLiteral("dados")) {
        // The variable is removed from the child's copy of the environment so that the "password
        // variable not set" row always finds it undefined, even when the shell running the tests
        // defines it.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("KQ_TEST_UNSET_PASSWORD"));
        // The working folder is resolved under the temporary root. The default, "dados", is the
        // folder that holds CLIENTES.DBF, so there "." names the table's own folder.
        return kq::test::runKqcli(args, env, root_.filePath(workingDir));
    }

private Q_SLOTS:
    void initTestCase() {
        // QSKIP in initTestCase skips every test function of the class, not just this one.
        if (!QFileInfo(kq::test::kqcliPath()).isExecutable()) QSKIP("kqcli is not built");
        QVERIFY(root_.isValid());
        // Creates both dados and the empty dados/sub. The "parent" row runs from sub, and
        // verify-xml needs a folder with nothing in it.
        QVERIFY(QDir(root_.path()).mkpath(QStringLiteral("dados/sub")));
        const QString table = root_.filePath(QStringLiteral("dados/CLIENTES.DBF"));
        kq::dbf::createTable(table, kq::dbf::TableFormat::DBase3,
                             {{QStringLiteral("CODIGO"), 'N', 6}, {QStringLiteral("NOME"), 'C', 20}}, 0x03);
        // The table gets one record, and every SELECT below expects exactly that record back.
        kq::test::appendRecord(table, {kq::sql::Value(7), kq::sql::Value(QStringLiteral("ANA"))});
    }

    void dbfFolderRelativeToCurrentFolder_data() {
        QTest::addColumn<QString>("workingDir");
        QTest::addColumn<QString>("folder");
        // Every row's working folder and folder argument resolve to dados. For example,
        // "dados/sub" with ".." climbs back to dados, and ".\dados\sub\.." run from the root lands
        // there too, so backslash separators must be accepted.
        QTest::newRow("current folder") << "dados" << ".";
        QTest::newRow("current folder with a slash") << "dados" << "./";
        QTest::newRow("subfolder") << "." << "dados";
        QTest::newRow("parent") << "dados/sub" << "..";
        QTest::newRow("backslashes") << "." << ".\\dados\\sub\\..";
    }
    void dbfFolderRelativeToCurrentFolder() {
        QFETCH(QString, workingDir);
        QFETCH(QString, folder);
        const KqcliRun run = kqcli({"sql", "--dbf", folder, "SELECT CODIGO, NOME FROM CLIENTES"}, workingDir);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // arg with width -20 pads "ANA" on the right to the 20-character width of NOME: "ANA" plus
        // 17 spaces. Each row of the result ends in CR LF.
        QCOMPARE(run.out, QStringLiteral("CODIGO,NOME\r\n7,%1\r\n").arg(QStringLiteral("ANA"), -20));
    }

    void writesThroughTheCurrentFolder() {
        // -p binds the text BIA to the :NOME placeholder in the statement.
        KqcliRun run = kqcli({"sql", "--dbf", ".", "-p", "NOME=BIA", "UPDATE CLIENTES SET NOME = :NOME WHERE CODIGO = 7"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The count of changed rows ends in a bare LF, unlike the CR LF rows of a SELECT.
        QCOMPARE(run.out, QStringLiteral("1 registro(s) afetado(s)\n"));
        run = kqcli({"sql", "--dbf", ".", "SELECT NOME FROM CLIENTES"});
        QCOMPARE(run.out, QStringLiteral("NOME\r\n%1\r\n").arg(QStringLiteral("BIA"), -20));
        // Puts the original name back so the table matches what initTestCase built.
        run = kqcli({"sql", "--dbf", ".", "UPDATE CLIENTES SET NOME = 'ANA'"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    }

    // A folder operand is read from the current folder too: an empty folder has nothing to verify.
    void folderOperandRelativeToCurrentFolder() {
        // Run from dados/sub, "." is that empty folder, so the report starts with a zero count and
        // a zero amount.
        const KqcliRun run = kqcli({"verify-xml", ".", "--from", "01/01/2024", "--to", "31/01/2024"}, QStringLiteral("dados/sub"));
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.startsWith(QStringLiteral("AUTORIZADAS 0000 0,00\n")), qPrintable(run.out));
    }

    void commandLineErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");  // a part of standard error
        const QString select = QStringLiteral("SELECT * FROM CLIENTES");
        QTest::newRow("folder that does not exist")
            << QStringList{"sql", "--dbf", "nada", select} << 1
            << QStringLiteral("A pasta DBF \"%1\" não existe").arg(root_.filePath(QStringLiteral("dados/nada")));
        // An empty value gets its own message, apart from the case where --dbf is missing
        // altogether.
        QTest::newRow("empty folder name") << QStringList{"sql", "--dbf", "", select} << 1 << "nenhum banco de dados indicado para abrir";
        QTest::newRow("no database") << QStringList{"sql", select} << 1 << "indique um de --dbf, --fdb";
        QTest::newRow("two databases") << QStringList{"sql", "--dbf", ".", "--fdb", "x.fdb", select} << 1
                                       << "indique um de --dbf, --fdb";
        QTest::newRow("option given twice") << QStringList{"sql", "--dbf", ".", "--dbf", ".", select} << 1
                                            << "--dbf aparece duas vezes";
        // The option is the last word, so nothing is left to take as its value.
        QTest::newRow("option without its value") << QStringList{"sql", select, "--dbf"} << 1 << "--dbf precisa de um valor";
        QTest::newRow("two statements") << QStringList{"sql", "--dbf", ".", select, select} << 1 << "informe um \"STATEMENT\"";
        QTest::newRow("parameter without a name") << QStringList{"sql", "--dbf", ".", "-p", "=X", select} << 1
                                                  << "-p pede NOME=VALOR, não \"=X\"";
        // No --password option exists, so the parser rejects it as unknown. A password can only
        // arrive through --password-env.
        QTest::newRow("password on the command line")
            << QStringList{"sql", "--fdb", "x.fdb", "--password", "segredo", select} << 1 << "opção desconhecida --password";
        // This depends on the removal in kqcli() above.
        QTest::newRow("password variable not set")
            << QStringList{"sql", "--fdb", "x.fdb", "--password-env", "KQ_TEST_UNSET_PASSWORD", select} << 1
            << "a variável de ambiente KQ_TEST_UNSET_PASSWORD (--password-env) não está definida";
        QTest::newRow("no file") << QStringList{"nfe", "--tree"} << 1 << "informe ao menos um FILE";
        QTest::newRow("required option") << QStringList{"dfe", "sign", "--cert", "a.pfx", "a.xml"} << 1
                                         << "--id é obrigatório";
        // Unknown commands exit with 2, while the errors above exit with 1.
        QTest::newRow("unknown command") << QStringList{"nada"} << 2 << "comando desconhecido 'nada'";
        QTest::newRow("unknown subcommand") << QStringList{"dfe", "nada"} << 2 << "comando desconhecido 'dfe nada'";
    }
    void commandLineErrors() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const KqcliRun run = kqcli(args);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // On every error, standard output stays empty.
        QVERIFY(run.out.isEmpty());
    }

    // Every usage line comes from the command's own option table, and no command offers a password option.
    void usageListsEveryCommand() {
        // With no arguments, kqcli prints its usage to standard error and exits with 2.
        const KqcliRun run = kqcli({});
        QCOMPARE(run.exitCode, 2);
        for (const char* line : {"kqcli demo [--settings INI] [--if-missing] FOLDER\n",
                                 "kqcli dfe sign --cert FILE [--password-env VAR] --id ID FILE\n",
                                 "kqcli import-xml --fdb DATABASE [--user USER] [--password-env VAR] [--charset CHARSET] "
                                 "[--dir-sistema TEXT] FOLDER\n",
                                 "kqcli nfe [--verify] [--tree] FILE...\n",
                                 "kqcli sql (--dbf FOLDER | --fdb DATABASE) [--user USER] [--password-env VAR] "
                                 "[--charset CHARSET] [-p NAME=TEXT]... [-n NAME=NUMBER]... [-d NAME=YYYY-MM-DD]... "
                                 "\"STATEMENT\"\n",
                                 "kqcli verify-xml --from DD/MM/YYYY --to DD/MM/YYYY [--pdf FILE] FOLDER\n"})
            QVERIFY2(run.err.contains(QLatin1String(line)), line);
        // This usage line is matched without its newline, so anything after "--env 1|2" on that
        // line passes.
        const QLatin1String status("kqcli dfe status --doc nfe|nfce|cte|mdfe --uf UF --env 1|2");
        QVERIFY2(run.err.contains(status), qPrintable(run.err));
        // The trailing space keeps "--password-env" from matching.
        QVERIFY(!run.err.contains(QLatin1String("--password ")));
    }
};

QTEST_GUILESS_MAIN(TestKqcli)
#include "tst_kqcli.moc"
