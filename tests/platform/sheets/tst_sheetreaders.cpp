// The readers on real files of each kind: files made by the spreadsheet libraries and files whose parts are
// written by hand for what those libraries never write (see make_sheets.py).
#include "SheetFixtures.h"

#include "sheets/Grid.h"
#include "sheets/SheetError.h"
#include "sheets/SheetFile.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

using kq::sheets::Grid;
using kq::sheets::Refusal;
using kq::sheets::SheetError;

// Lets Refusal be a column type for QTest::addColumn and QFETCH in refusals.
Q_DECLARE_METATYPE(Refusal)

class TestSheetReaders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        bool missing = false;
        // The fixtures are generated once into folder_ for every test below; exit code 2 from the
        // script means a Python library is missing, which skips the whole suite.
        const QString problem = kq::test::makeSheetFixtures(folder_.path(), missing);
        if (missing) QSKIP("python3-openpyxl or python3-xlwt is not installed");
        // Any other failure stops the suite with Python's error output.
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // Cells by their spreadsheet address ("B2"), as the grid texts them.
    void cells_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("text");
        // Written by openpyxl.
        QTest::newRow("xlsx heading with accent") << "producer.xlsx" << "A1" << "CÓDIGO";
        QTest::newRow("xlsx whole number") << "producer.xlsx" << "A2" << "12";
        QTest::newRow("xlsx date") << "producer.xlsx" << "B2" << "05/03/2024";
        // The number's value is given without the grouping its format shows.
        QTest::newRow("xlsx grouped number shows no grouping") << "producer.xlsx" << "D2" << "1234,5";
        QTest::newRow("xlsx shared text") << "producer.xlsx" << "E2" << "São Paulo";
        QTest::newRow("xlsx decimal comma") << "producer.xlsx" << "A3" << "2,346";
        QTest::newRow("xlsx date and time") << "producer.xlsx" << "B3" << "05/03/2024 10:20:30";
        QTest::newRow("xlsx fifteen digits") << "producer.xlsx" << "D3" << "0,3";
        // Booleans become VERDADEIRO and FALSO.
        QTest::newRow("xlsx boolean") << "producer.xlsx" << "E3" << "VERDADEIRO";
        QTest::newRow("xlsx time alone") << "producer.xlsx" << "A4" << "12:30:00";
        QTest::newRow("xlsx negative") << "producer.xlsx" << "B4" << "-7";
        // A gap in the middle of a row reads as an empty text, not as a shorter row.
        QTest::newRow("xlsx empty column in the middle") << "producer.xlsx" << "C2" << "";
        QTest::newRow("xlsx column P") << "producer.xlsx" << "P5" << "fim";
        // Absolute relationship targets, the first sheet listed (not the first relationship), cached results.
        QTest::newRow("shared text through an absolute target") << "handmade.xlsx" << "A1" << "NOTA";
        QTest::newRow("inline string") << "handmade.xlsx" << "B1" << "EM LINHA";
        QTest::newRow("rich shared text") << "handmade.xlsx" << "C1" << "Rico ";
        // Runs of rich text are joined with their blanks kept, leading ones included.
        QTest::newRow("inline rich text, blanks kept") << "handmade.xlsx" << "D4" << " duas partes";
        QTest::newRow("formula number") << "handmade.xlsx" << "B2" << "9";
        QTest::newRow("formula text") << "handmade.xlsx" << "C2" << "ab";
        QTest::newRow("formula boolean") << "handmade.xlsx" << "D2" << "VERDADEIRO";
        // Formula cells give their cached result of every type, an error code included, as its
        // text.
        QTest::newRow("formula error") << "handmade.xlsx" << "E2" << "#DIV/0!";
        QTest::newRow("custom date format") << "handmade.xlsx" << "A3" << "05/03/2024";
        QTest::newRow("formula date") << "handmade.xlsx" << "B3" << "06/03/2024";
        // A quoted d in the format is literal text, so 30 stays a number.
        QTest::newRow("quoted d is no date") << "handmade.xlsx" << "C3" << "30";
        QTest::newRow("built-in date with half a day") << "handmade.xlsx" << "D3" << "05/03/2024 12:00:00";
        QTest::newRow("plain boolean false") << "handmade.xlsx" << "E3" << "FALSO";
        // OpenDocument.
        QTest::newRow("ods text") << "sheet.ods" << "A1" << "CÓDIGO";
        // For OpenDocument the stored value counts, not the text the file displays; a percentage
        // comes back as its fraction, 0,25.
        QTest::newRow("ods number, not its shown text") << "sheet.ods" << "A2" << "1234,5";
        QTest::newRow("ods empty column in the middle") << "sheet.ods" << "B2" << "";
        QTest::newRow("ods percentage") << "sheet.ods" << "C2" << "0,25";
        QTest::newRow("ods currency") << "sheet.ods" << "D2" << "10,5";
        QTest::newRow("ods date") << "sheet.ods" << "A3" << "05/03/2024";
        QTest::newRow("ods date and time") << "sheet.ods" << "B3" << "05/03/2024 10:20:30";
        QTest::newRow("ods time") << "sheet.ods" << "C3" << "12:30:00";
        QTest::newRow("ods boolean") << "sheet.ods" << "D3" << "VERDADEIRO";
        // Leading and repeated blanks come back exactly as written.
        QTest::newRow("ods leading and repeated blanks") << "sheet.ods" << "A4" << " um   dois";
        QTest::newRow("ods formula's value") << "sheet.ods" << "B4" << "6";
        QTest::newRow("ods tab and line break") << "sheet.ods" << "C4" << "a\tb\nc";
        QTest::newRow("ods after repeated empty rows, column P") << "sheet.ods" << "P8" << "P";
        // Repeated empty rows and repeated cells are expanded, so P8 lies after a run of blank
        // rows and C9 is the last of several copies.
        QTest::newRow("ods repeated cell, last copy") << "sheet.ods" << "C9" << "7";
        // Excel 97-2003.
        QTest::newRow("xls text") << "sheet.xls" << "A1" << "CÓDIGO";
        QTest::newRow("xls number") << "sheet.xls" << "A2" << "12";
        QTest::newRow("xls date") << "sheet.xls" << "B2" << "05/03/2024";
        QTest::newRow("xls empty column in the middle") << "sheet.xls" << "C2" << "";
        QTest::newRow("xls decimal comma") << "sheet.xls" << "D2" << "2,346";
        QTest::newRow("xls accented text") << "sheet.xls" << "E2" << "São Paulo";
        QTest::newRow("xls formula number") << "sheet.xls" << "A3" << "36";
        QTest::newRow("xls formula date") << "sheet.xls" << "B3" << "06/03/2024";
        QTest::newRow("xls formula boolean") << "sheet.xls" << "D3" << "VERDADEIRO";
        QTest::newRow("xls boolean, not a number") << "sheet.xls" << "E3" << "VERDADEIRO";
        QTest::newRow("xls column P") << "sheet.xls" << "P4" << "fim";
        // Separated values.
        QTest::newRow("csv mark left out") << "semicolon.csv" << "A1" << "CÓDIGO";
        QTest::newRow("csv quoted separator") << "semicolon.csv" << "B2" << "Ponto; e vírgula";
        // Separated values are kept as text, so 1.234,56 is left unconverted.
        QTest::newRow("csv kept as written") << "semicolon.csv" << "D2" << "1.234,56";
        QTest::newRow("csv doubled quotes") << "semicolon.csv" << "B3" << "Aspas \"duplas\"";
        QTest::newRow("csv quoted line break") << "semicolon.csv" << "D3" << "linha\nquebrada";
        // This file is in Windows-1252, so José must be decoded from that code page, not from
        // UTF-8.
        QTest::newRow("csv comma separator, Windows 1252") << "comma.csv" << "B2" << "José";
    }
    void cells() {
        QFETCH(QString, file);
        QFETCH(QString, cell);
        QFETCH(QString, text);
        const Grid& grid = read(file);
        // Only one-letter columns, A to P, occur in the rows above, so the column is the letter's
        // distance from A and the row is the number less one.
        const int column = cell.at(0).unicode() - 'A';
        const int row = cell.mid(1).toInt() - 1;
        QCOMPARE(grid.at(row, column), text);
    }

    // The used range from A1: the last row and column that hold a value, whatever follows or was formatted.
    void ranges_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        // Column P is the 16th, so these ranges have a column count of 16.
        QTest::newRow("xlsx to P5") << "producer.xlsx" << 5 << 16;
        QTest::newRow("xlsx by hand") << "handmade.xlsx" << 4 << 5;
        // The million trailing empty rows must not widen the range past row 9.
        QTest::newRow("ods, a million empty rows after") << "sheet.ods" << 9 << 16;
        QTest::newRow("xls to P4") << "sheet.xls" << 4 << 16;
        QTest::newRow("csv") << "semicolon.csv" << 3 << 4;
    }
    void ranges() {
        QFETCH(QString, file);
        QFETCH(int, rows);
        QFETCH(int, columns);
        const Grid& grid = read(file);
        QCOMPARE(grid.rowCount(), rows);
        QCOMPARE(grid.columnCount, columns);
        // Every row is padded to the full column count, however short it was in the file.
        for (const QStringList& cells : grid.rows) QCOMPARE(cells.size(), columns);
    }

    // Only the first worksheet is read: the second sheets all hold "não".
    void firstSheetOnly_data() {
        QTest::addColumn<QString>("file");
        // Each file name is also the row name.
        for (const char* file : {"producer.xlsx", "handmade.xlsx", "sheet.ods", "sheet.xls"}) QTest::newRow(file) << file;
    }
    void firstSheetOnly() {
        QFETCH(QString, file);
        // Any cell holding não would mean a later sheet leaked into the grid.
        for (const QStringList& cells : read(file).rows) QVERIFY(!cells.contains(QStringLiteral("não")));
    }

    void refusals_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Refusal>("reason");
        QTest::addColumn<QString>("words");
        // Each reason comes with Portuguese words the message must hold, and the message must also
        // name the file by its native path.
        QTest::newRow("missing") << "nenhum.xlsx" << Refusal::Missing << "não existe";
        QTest::newRow("text named .xlsx") << "text.xlsx" << Refusal::NotASpreadsheet << "não é uma planilha";
        QTest::newRow("picture named .csv") << "picture.csv" << Refusal::NotASpreadsheet << "não é uma planilha";
        QTest::newRow("zip of something else") << "archive.xlsx" << Refusal::NotASpreadsheet << "não é uma planilha";
        QTest::newRow("word document") << "document.doc" << Refusal::NotASpreadsheet << "não é uma planilha";
        QTest::newRow("protected xlsx") << "protected.xlsx" << Refusal::Protected << "protegida por senha";
        QTest::newRow("protected xls") << "protected.xls" << Refusal::Protected << "protegida por senha";
        QTest::newRow("protected ods") << "encrypted.ods" << Refusal::Protected << "protegida por senha";
        QTest::newRow("cut short") << "truncated.xlsx" << Refusal::Damaged << "danificada";
        // A cell that is only formatted does not count as content.
        QTest::newRow("formatted cell only") << "empty.xlsx" << Refusal::Empty << "está vazia";
        QTest::newRow("ods of empty rows") << "empty.ods" << Refusal::Empty << "está vazia";
        QTest::newRow("empty csv") << "empty.csv" << Refusal::Empty << "está vazia";
    }
    void refusals() {
        QFETCH(QString, file);
        QFETCH(Refusal, reason);
        QFETCH(QString, words);
        const QString path = QDir(folder_.path()).filePath(file);
        try {
            // readSheet is called directly here, outside the cache, because every one of these
            // files must throw.
            kq::sheets::readSheet(path);
            QFAIL("the file was read");
        } catch (const SheetError& e) {
            QCOMPARE(e.reason(), reason);
            QVERIFY2(e.message().contains(words), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
        }
    }

private:
    const Grid& read(const QString& file) {
        // Each fixture is parsed once and kept by name, so the many data rows on one file share a
        // single Grid.
        if (!grids_.contains(file)) grids_.insert(file, kq::sheets::readSheet(QDir(folder_.path()).filePath(file)));
        // QHash may move its items when another is inserted, so a returned reference is used
        // before the next read.
        return grids_[file];
    }

    QTemporaryDir folder_;
    // Lives as long as the test object, so grids stay cached across cells, ranges and
    // firstSheetOnly.
    QHash<QString, Grid> grids_;
};

QTEST_GUILESS_MAIN(TestSheetReaders)
#include "tst_sheetreaders.moc"
