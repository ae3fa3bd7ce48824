// The two spreadsheet import windows on real DBF tables: a sheet loaded into the grid and saved, a refused
// file that leaves the grid empty, the windows' messages.
#include "ScriptedDialogs.h"
#include "TestFiles.h"
#include "WindowControls.h"

#include "dbf/FolderConnection.h"
#include "demo/DemoStockLayouts.h"
#include "demo/DemoTableWriter.h"
#include "settings/IniFile.h"
#include "ui/ToolContext.h"
#include "xml/fXlsPaise.h"
#include "xml/fXlsPlnCusto.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using kq::test::click;
using kq::test::control;
using kq::test::ScriptedDialogs;
using kq::test::writeFile;

namespace {

// Row 0 of the grid holds the sheet's header line, so the first data line is row 1.
QString cell(QWidget& window, int row, int column) {
    const QAbstractItemModel* model = control<QTableView>(window, "StringGrid1")->model();
    return model->data(model->index(row, column)).toString();
}

// These counts include the header row: a sheet with one data line gives 2.
int rows(QWidget& window) { return control<QTableView>(window, "StringGrid1")->model()->rowCount(); }
int columns(QWidget& window) { return control<QTableView>(window, "StringGrid1")->model()->columnCount(); }

}  // namespace

// Drives the countries window and the cost import window against DBF tables written afresh for
// each test. File pickers and message boxes are answered by ScriptedDialogs.
class TestXlsImportWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    // context_ is built from db_, ini_ and dialogs_. Members are destroyed in reverse order of
    // declaration, so context_ goes before them and dir_ goes last.
    std::unique_ptr<kq::dbf::FolderConnection> db_;
    std::unique_ptr<kq::settings::IniFile> ini_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<kq::ui::ToolContext> context_;

    // Reads the first column of the first fetched row, through the same connection the windows
    // write with.
    QString count(const QString& table) {
        auto rows = db_->query(QStringLiteral("SELECT COUNT(*) FROM ") + table, {});
        kq::sql::Row row;
        rows->fetch(row);
        return row.front().toText();
    }

private Q_SLOTS:
    // Qt runs init before each test function, so every test gets new PAISES and PLNCUSTO tables, a
    // new settings file and an empty queue of scripted answers.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        kq::demo::TableWriter(dir_->path(), QStringLiteral("PAISES"), kq::demo::stock::countries()).write();
        kq::demo::TableWriter(dir_->path(), QStringLiteral("PLNCUSTO"), kq::demo::stock::costs()).write();
        db_ = std::make_unique<kq::dbf::FolderConnection>(kq::dbf::FolderConnection::connectionString(dir_->path()));
        db_->open();
        ini_ = std::make_unique<kq::settings::IniFile>(dir_->filePath(QStringLiteral("zeZuzurivedaz.ini")));
        dialogs_ = std::make_unique<ScriptedDialogs>();
        // The same connection fills all three connection places of the context, and the final
        // callback does nothing.
        context_ = std::make_unique<kq::ui::ToolContext>(kq::ui::ToolContext{*db_, *db_, *db_, *ini_, *dialogs_, [] {}});
    }

    // Checks titles and button texts as the constructors set them, without showing either window.
    void captions() {
        kq::xml::TfrmXlsPaise countries(*context_);
        QCOMPARE(control<QLabel>(countries, "pnlTitulo")->text(), QStringLiteral("XLS - PAISES.DBF"));
        QCOMPARE(control<QPushButton>(countries, "Button1")->text(), QStringLiteral("LER EXCEL PAISES"));
        QCOMPARE(control<QPushButton>(countries, "Button2")->text(), QStringLiteral("SALVAR DADOS EM BANCO DE DADOS"));
        kq::xml::TfrmXlsPlnCusto costs(*context_);
        QCOMPARE(control<QLabel>(costs, "pnlTitulo")->text(), QStringLiteral("XLS P/ PNLCUSTO.DBF"));
        QCOMPARE(control<QPushButton>(costs, "Button1")->text(), QStringLiteral("LER EXCEL CUSTO NF"));
    }

    // A cost sheet reaching column P shows 16 grid columns; N to P are not saved; the closing message.
    void costSheetLoadedAndSaved() {
        const QString sheet = dir_->filePath(QStringLiteral("custos.csv"));
        // The header has 16 fields, FORN to P. Of the three data lines, the first fills P, the
        // second has only three fields and the third has a non-numeric FORN.
        QVERIFY(writeFile(sheet, "FORN;DATA;NOTA;PROD;QTDE;F;G;FRETE;DESP;UNIT;TOTAL;MEDIO;CUSTO;N;O;P\n"
                                 "1;05/03/2024;10;123;2;;;;1.234;2,346;4,69;2,34;2,35;;;extra\n"
                                 ";;sem fornecedor\n"
                                 "x;05/03/2024;11;9;1;;;;;1;1;1;1\n"));
        kq::xml::TfrmXlsPlnCusto w(*context_);
        w.show();
        dialogs_->answerOpenFile(sheet);
        click(w, "Button1");
        // Four rows: the header and the three data lines.
        QCOMPARE(rows(w), 4);
        QCOMPARE(columns(w), 16);
        // Column index 15 is P, the sixteenth field, in the first data line.
        QCOMPARE(cell(w, 1, 15), QStringLiteral("extra"));
        click(w, "Button2");
        // Of the three data lines only one reaches PLNCUSTO. Exactly one warning starting with
        // "Erro: " is raised while saving, followed by the information box.
        QCOMPARE(dialogs_->texts(ScriptedDialogs::Kind::Warning).size(), 1);
        QVERIFY(dialogs_->texts(ScriptedDialogs::Kind::Warning).first().startsWith(QStringLiteral("Erro: ")));
        QCOMPARE(dialogs_->texts(ScriptedDialogs::Kind::Information), QStringList{QStringLiteral("FINALIZADO IMPORTAÇÃO DOS CUSTOS")});
        QCOMPARE(count(QStringLiteral("PLNCUSTO")), QStringLiteral("1"));
    }

    // A refused file: its message names it, the grid of the sheet read before is gone and nothing is saved.
    void refusedFileSavesNothing() {
        const QString good = dir_->filePath(QStringLiteral("paises.csv"));
        QVERIFY(writeFile(good, "CODIGO;NOME\n1058;BRASIL\n"));
        const QString bad = dir_->filePath(QStringLiteral("paises.xlsx"));
        QVERIFY(writeFile(bad, "não é planilha"));
        kq::xml::TfrmXlsPaise w(*context_);
        w.show();
        // Answers are consumed in order: the first click gets the good CSV, the second gets the
        // file that is not a spreadsheet.
        dialogs_->answerOpenFile(good).answerOpenFile(bad);
        click(w, "Button1");
        QCOMPARE(rows(w), 2);
        click(w, "Button1");
        QCOMPARE(dialogs_->errors().size(), 1);
        QVERIFY(dialogs_->errors().first().contains(QStringLiteral("não é uma planilha")));
        QVERIFY(dialogs_->errors().first().contains(QStringLiteral("paises.xlsx")));
        QCOMPARE(rows(w), 0);
        // With the grid emptied, the save button has no rows to write, so PAISES stays at 0.
        click(w, "Button2");
        QCOMPARE(count(QStringLiteral("PAISES")), QStringLiteral("0"));
    }

    void countriesSaved() {
        const QString sheet = dir_->filePath(QStringLiteral("paises.csv"));
        // Three data lines, of which 9999 has an empty name. Only two rows reach PAISES, so that
        // line is not saved.
        QVERIFY(writeFile(sheet, "CODIGO;NOME\n1058;BRASIL\n9999;\n0639;ARGENTINA\n"));
        kq::xml::TfrmXlsPaise w(*context_);
        w.show();
        dialogs_->answerOpenFile(sheet);
        click(w, "Button1");
        click(w, "Button2");
        QCOMPARE(count(QStringLiteral("PAISES")), QStringLiteral("2"));
        QVERIFY(dialogs_->messages().isEmpty());  // no message at the end
    }

    // A failing insert ends the countries' saving with the error box.
    void countriesWithoutTheirTable() {
        // The table file is removed after init opened the connection, so the insert made by
        // Button2 fails.
        QFile::remove(dir_->filePath(QStringLiteral("PAISES.dbf")));
        const QString sheet = dir_->filePath(QStringLiteral("paises.csv"));
        QVERIFY(writeFile(sheet, "CODIGO;NOME\n1058;BRASIL\n0639;ARGENTINA\n"));
        kq::xml::TfrmXlsPaise w(*context_);
        w.show();
        dialogs_->answerOpenFile(sheet);
        click(w, "Button1");
        click(w, "Button2");
        // One error box even though two lines were loaded.
        QCOMPARE(dialogs_->errors().size(), 1);
    }

    void cancelledPickerKeepsTheGrid() {
        const QString sheet = dir_->filePath(QStringLiteral("paises.csv"));
        QVERIFY(writeFile(sheet, "CODIGO;NOME\n1058;BRASIL\n"));
        kq::xml::TfrmXlsPaise w(*context_);
        w.show();
        // The second picker call is cancelled, so the second click leaves the two rows loaded by
        // the first.
        dialogs_->answerOpenFile(sheet).cancelPicker(ScriptedDialogs::Kind::OpenFile);
        click(w, "Button1");
        click(w, "Button1");
        QCOMPARE(rows(w), 2);
    }
};

// QTEST_MAIN creates a full application object, which the windows need.
QTEST_MAIN(TestXlsImportWindows)
#include "tst_xlsimportwindows.moc"
