/*
 * Builds a temporary drive-C tree on construction, so each test starts from the same data: the
 * payroll tables of company 001, a company list and an empty copy of the demo's working table next
 * to the program. The constructor writes the employees through writeEmployees, then their
 * documents, then pay rows in mixed month order. importCompany reads the payroll folder into a
 * working connection the caller has opened, and completeTwoRows then edits two of the imported
 * rows through confirmRow. The folder paths are members initialised from dir, so they must stay
 * declared after it.
 */
#pragma once

#include "demo/DemoDbf.h"
#include "demo/DemoTableWriter.h"
#include "dbf/FolderConnection.h"
#include "taxpayroll/BemImport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A payroll folder of company "001" and an empty working table, in a temporary folder that stands for drive C
// (C:\kq\rhx\001, C:\kq\rhx\TAB, the program in "programa"):
//   ANA PAULA SOUZA (00020): branch without digit, one pay row;
//   BRUNO LIMA (00030): dismissed; a row without a code;
//   CARLA DIAS (00040): no documents, no pay;
//   ZULEICA MARTINS (00010): "1234-5" / "12345678-9", four pay rows, the newest 1100,5.
namespace kq::test {

struct BemFixture {
    // Declared first because the path members below are initialised from it in declaration order;
    // when the fixture is destroyed, QTemporaryDir removes the folder with every table written
    // into it.
    QTemporaryDir dir;
    QString payroll = dir.filePath(QStringLiteral("kq/rhx/001"));
    QString companies = dir.filePath(QStringLiteral("kq/rhx/TAB"));
    QString program = dir.filePath(QStringLiteral("programa"));

    BemFixture() {
        // mkpath also creates the kq and kq/rhx parents, so the tables written below have their
        // folders.
        for (const QString& folder : {payroll, companies, program}) QDir().mkpath(folder);
        // The demo's working table, empty.
        kq::demo::writeDbfTables(dir.filePath(QStringLiteral("demo")));
        // Only the working table is taken from the demo's tables, and it goes into the program
        // folder, which is where the tests open their working connection.
        QFile::copy(dir.filePath(QStringLiteral("demo/KQ/bem_lancamentos.dbf")), program + QStringLiteral("/bem_lancamentos.dbf"));
        // Company 001 gets a 14-digit registration and company 002 a 12-digit one; tst_bem checks
        // that the import derives inscription type 1 from the first and type 2 from the second.
        kq::demo::TableWriter list(companies, QStringLiteral("fptabemp"), QStringLiteral("CODIGO C3, CGC C14"));
        list.add({{"CODIGO", "001"}, {"CGC", "11222333000181"}});
        list.add({{"CODIGO", "002"}, {"CGC", "123456789012"}});
        list.write();
        // Dates are yyyymmdd text, and an empty dismissal marks an active employee; tst_bem
        // expects three of these five rows to be imported, without the dismissed BRUNO and the row
        // with no code.
        writeEmployees({{"00010", "ZULEICA MARTINS", "20150302", "19880714", ""},
                        {"00020", "ANA PAULA SOUZA", "20120110", "19790521", ""},
                        {"00030", "BRUNO LIMA", "20100405", "19700101", "20200131"},
                        {"", "SEM CODIGO", "20100405", "19700101", ""},
                        {"00040", "CARLA DIAS", "20180901", "19990228", ""}});
        // Only 00010 and 00020 get documents, so CARLA (00040) is imported with empty document and
        // bank columns; ZULEICA's "1234-5" and "12345678-9" are split by the import into number
        // and digit.
        kq::demo::TableWriter documents(payroll, QStringLiteral("fpfuc002"),
                                        QStringLiteral("CODIGO C5, CPF C11, PIS C11, BCPGTO C3, AGPGTO C6, CTPGTO C14"));
        documents.add({{"CODIGO", "00010"}, {"CPF", "12345678909"}, {"PIS", "12056412547"}, {"BCPGTO", "001"},
                       {"AGPGTO", "1234-5"}, {"CTPGTO", "12345678-9"}});
        documents.add({{"CODIGO", "00020"}, {"CPF", "98765432100"}, {"PIS", "17033259504"}, {"BCPGTO", "104"},
                       {"AGPGTO", "0987"}, {"CTPGTO", "00012345"}});
        documents.write();
        kq::demo::TableWriter pay(payroll, QStringLiteral("fpfucsal"), QStringLiteral("CODIGO C5, MESREF C6, TOTPRO N12.2"));
        // The months are out of order on purpose; for 00010 the import keeps the newest three,
        // 202003 (1100.5), 202002 (1045.5) and 202001 (1045), and drops 201912 (999).
        const char* rows[][3] = {{"00010", "202001", "1045"}, {"00010", "202003", "1100.5"}, {"00010", "202002", "1045.5"},
                                 {"00010", "201912", "999"},  {"00020", "202003", "2350.75"}};
        for (const auto& row : rows) {
            // TOTPRO is a numeric N12.2 column, so the text is turned into a Decimal rather than
            // written as a string.
            pay.add({{"CODIGO", row[0]}, {"MESREF", row[1]}, {"TOTPRO", Decimal::fromText(QString::fromLatin1(row[2]))}});
        }
        pay.write();
    }

    // Imports company 001 into the working table.
    void importCompany(sql::Connection& working) {
        // Opens a connection of its own on each call, and it closes when the method returns; the
        // registration passed is company 001's.
        dbf::FolderConnection payrollFolder(dbf::FolderConnection::connectionString(payroll));
        payrollFolder.open();
        taxpayroll::bem::importEmployees(payrollFolder, working, QStringLiteral("11222333000181"));
    }

    // Completes and selects ANA (reduction of hours) and ZULEICA (suspension, a salary typed with its mask),
    // the rows of the hand-written LAYOUT_BEM_two_selected.CSV.
    static void completeTwoRows(sql::Connection& working) {
        using taxpayroll::bem::BemRow;
        // Rows are taken by value in the loop, so each edit goes to a copy that only confirmRow
        // writes back.
        const QList<BemRow> imported = taxpayroll::bem::readWorkTable(working);
        for (BemRow row : imported) {
            if (row.cod_fun == QLatin1String("00020")) {
                row.nome_mae = QStringLiteral("MARIA SOUZA");
                row.t_adesao = QStringLiteral("1");
                row.d_acordo = QDate(2020, 4, 1);
                row.perc_redu = QStringLiteral("50");
                row.t_conta = QStringLiteral("1");
            } else if (row.cod_fun == QLatin1String("00010")) {
                row.nome_mae = QStringLiteral("CONCEIÇÃO MARTINS");
                row.t_adesao = QStringLiteral("2");
                row.d_acordo = QDate(2020, 4, 15);
                row.t_conta = QStringLiteral("2");
                // Typed with its mask, as a user would enter it in the window, to check that the
                // layout file still gets the plain value.
                row.ult_sal = QStringLiteral("001.045,00");
            } else {
                // Every other row is left as imported, unselected, so only these two rows reach
                // the layout file.
                continue;
            }
            row.dias_dur = QStringLiteral("60");
            row.selecao = QStringLiteral("S");
            // The code is passed as a number: "00020".toInt() gives 20 and "00010" gives 10.
            taxpayroll::bem::confirmRow(working, row.cod_fun.toInt(), row);
        }
    }

    struct Employee {
        // Plain char pointers: each must stay alive until write() is called;
        // badDateLeavesTheWorkTable passes the data of a QByteArray it keeps for that long.
        const char *code, *name, *admission, *birth, *dismissal;
    };
    // Writes fpfuc001 anew each time; a caller replacing the employees must first close any
    // connection to the folder and remove the old file.
    void writeEmployees(std::initializer_list<Employee> employees) {
        kq::demo::TableWriter table(payroll, QStringLiteral("fpfuc001"),
                                    QStringLiteral("CODIGO C5, NOME C40, DTADIM C8, DTNASC C8, DTDEMI C8"));
        for (const Employee& e : employees) {
            table.add({{"CODIGO", e.code}, {"NOME", e.name}, {"DTADIM", e.admission}, {"DTNASC", e.birth}, {"DTDEMI", e.dismissal}});
        }
        table.write();
    }
};

}  // namespace kq::test
